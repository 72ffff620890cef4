// Reading a password from standard input: without echo when it is a terminal.
#pragma once

#include <string>
#include <string_view>

namespace quenby {

// One line from standard input without its line end; `prompt` goes to standard error first
// when standard input is a terminal, whose echo is off while the line is typed. An empty
// text at the end of input.
std::string ReadSecretLine(std::string_view prompt);

// Puts the terminal's echo back when a ReadSecretLine is under way: for a run that ends in the
// middle of one (the deadline). Call it inside the run's end (EndRun), which a ReadSecretLine
// never straddles while it turns echo off or on.
void RestoreTerminal();

// One line from standard input without its line end ("\n" or "\r\n").
std::string ReadInputLine();

}  // namespace quenby
