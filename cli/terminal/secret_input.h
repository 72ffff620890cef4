// Reading a password from standard input: without echo when it is a terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quenby {

// One line from standard input without its line end; `prompt` goes to standard error first
// when standard input is a terminal, whose echo is off while the line is typed. None when the
// input ends before a line does (an empty line is the empty password; no line is no password).
// Ctrl-C, SIGTERM or SIGHUP while the line is typed give the terminal its echo back and end the
// prompt's line before the signal ends the program.
std::optional<std::string> ReadSecretLine(std::string_view prompt);

// Puts the terminal's echo back and ends the prompt's line when a ReadSecretLine is under way:
// for a run that ends in the middle of one (the deadline). Call it inside the run's end
// (EndRun), which a ReadSecretLine never straddles while it turns echo off or on.
void RestoreTerminal();

// One line from standard input without its line end ("\n" or "\r\n"); none at the end of input
// before any character.
std::optional<std::string> ReadInputLine();

// What a run says when standard input held no password; `variable` is the one that would have
// given it (QUENBY_PASSWORD, or QUENBY_SMB_PASSWORD for --smb-user).
std::string NoPasswordGiven(std::string_view variable);

}  // namespace quenby
