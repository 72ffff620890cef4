// A device's web page on Linux: a TCP connection to port 80, and xdg-open.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "host/web_launcher.h"
#include "host/web_page_access.h"
#include "protocol/socket_layer.h"

namespace quenby {
namespace {

constexpr std::uint16_t kHttpPort = 80;
// xdg-open hands the page to the desktop's browser and ends; when it runs a browser itself it
// lasts as long as that browser, which then counts as started.
constexpr std::chrono::seconds kOpenerWait{5};

// Waits for the opener for at most kOpenerWait; nothing when it ended well or still runs.
std::optional<std::string> OpenerEnd(pid_t opener, const std::string& url) {
  const auto until = std::chrono::steady_clock::now() + kOpenerWait;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(opener, &status, WNOHANG);
    if (ended == opener) break;
    if (ended < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  const std::string how = WIFEXITED(status)
                              ? "ended with status " + std::to_string(WEXITSTATUS(status))
                              : "was ended by signal " + std::to_string(WTERMSIG(status));
  return "xdg-open could not open " + url + ": it " + how;
}

}  // namespace

bool HttpCheckFollowsInterface(const std::string& local_ip) {
  return BindsToCard(local_ip);
}

HttpReach AnswersHttp(const std::string& ip, const std::string& local_ip) {
  switch (TcpConnectWithin({ip, kHttpPort}, 2 * kReachStep, local_ip)) {
    case TcpAttempt::kConnected:
      return HttpReach::kAnswered;
    case TcpAttempt::kRefused:
      return HttpReach::kRefused;
    case TcpAttempt::kUnreachable:
      return HttpReach::kUnreachable;
    case TcpAttempt::kSilent:
      break;
  }
  return HttpReach::kSilent;
}

std::optional<std::string> OpenWebPage(const std::string& ip) {
  // Only a plain address reaches the opener's argument.
  const std::optional<std::string> url = IsPlainDottedQuad(ip) ? CheckUrl(ip) : std::nullopt;
  if (!url) return "not an address to open: " + ip;
  // Made before the fork: the child of a program with threads may not allocate.
  std::string argument = *url;
  char name[] = "xdg-open";
  char* argv[] = {name, argument.data(), nullptr};
  // The child tells through this pipe, closed by a successful exec, why it could not start.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return std::string("xdg-open: ") + std::strerror(errno);
  const pid_t opener = fork();
  if (opener < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return std::string("xdg-open could not be started: ") + std::strerror(error);
  }
  if (opener == 0) {
    // Whatever the opener prints goes to standard error: standard output holds the result.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execvp(name, argv);
    const int error = errno;
    [[maybe_unused]] const ssize_t told = write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  int error = 0;
  ssize_t told = 0;
  do {
    told = read(report[0], &error, sizeof error);
  } while (told < 0 && errno == EINTR);
  close(report[0]);
  if (told == static_cast<ssize_t>(sizeof error)) {
    waitpid(opener, nullptr, 0);
    if (error == ENOENT)
      return "xdg-open was not found (Debian package xdg-utils); open " + *url + " yourself";
    return "xdg-open could not be started: " + std::string(std::strerror(error));
  }
  return OpenerEnd(opener, *url);
}

}  // namespace quenby
