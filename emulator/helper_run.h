// Running one of smbd's helper programs (pdbedit) to its end, with what it reads given on its
// standard input rather than on its command line.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace nasemu {

// Runs `argv` (argv[0] a path) with `input` on its standard input and its output and errors in
// the file `log`, for at most `limit` (then it is killed). "" when it exits 0, otherwise why not.
std::string RunWithInput(const std::vector<std::string>& argv, const std::string& input,
                         const std::string& log, std::chrono::milliseconds limit);

// The program's path as execvp would find it: along PATH, or `name` itself when it holds a '/';
// "" when there is no such program or it cannot be run.
std::string FindProgram(const std::string& name);

// "exit status N", "signal N": how a process ended.
std::string StatusText(int status);

}  // namespace nasemu
