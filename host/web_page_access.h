// A device's web page from the PC, as the command line reaches it: an HTTP connection attempt
// to the device and the start of a browser on its page. One file per platform.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace quenby {

// How the device met the HTTP connection attempt, as far as the system tells: it answered; it
// refused (nothing listens on port 80); there was no way to it; nothing was heard within the
// wait; or it did not answer and the system does not say which way (WinINet).
enum class HttpReach { kAnswered, kRefused, kUnreachable, kSilent, kNotAnswered };

// The window's one second between looks at the verdict.
inline constexpr std::chrono::milliseconds kReachStep{1000};

// How the device at `ip` (dotted text) meets a connection to its web server, port 80: WinINet
// on Windows, as the window asks it, by the system's route; a TCP connection elsewhere, out of
// the interface of `local_ip` (where the device answered), given up after the window's whole
// wait.
HttpReach AnswersHttp(const std::string& ip, const std::string& local_ip);

// Whether AnswersHttp leaves by the interface of `local_ip`; where not, a route that leaves by
// another is refused.
bool HttpCheckFollowsInterface(const std::string& local_ip);

// Opens "http://IP" in the user's browser: the window's default browser on Windows, xdg-open
// elsewhere. Nothing when it started; otherwise why not, said for the user.
std::optional<std::string> OpenWebPage(const std::string& ip);

}  // namespace quenby
