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

// "exit status N", "signal N": how a process ended.
std::string StatusText(int status);

}  // namespace nasemu
