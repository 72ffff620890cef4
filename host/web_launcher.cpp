#include "host/web_launcher.h"

#include <initializer_list>

#include "protocol/dotted_quad.h"
#include "protocol/message.h"

namespace quenby {
namespace {

// `text` when it fits `room` bytes with its terminating zero and holds no zero of its own (a C
// text would end there, cut).
std::optional<std::string> Fitting(std::string text, std::size_t room) {
  if (text.size() >= room || text.find('\0') != std::string::npos) return std::nullopt;
  return text;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

bool IsFailedStart(unsigned result) {
  return result == kStartFileNotFound || result == kStartPathNotFound || result == kStartBadFormat;
}

// The command that opens the page in the default browser; nothing when there is none to build.
std::optional<std::string> DefaultBrowserCommand(std::string_view ip,
                                                 const ReadDefaultValue& read) {
  const std::string browser = read(kBrowserNameKey);
  if (browser.empty()) return std::nullopt;
  if (IsInternetExplorer(browser)) return ExplorerCommand(ip);
  const std::optional<std::string> key = BrowserCommandKey(browser);
  if (!key) return std::nullopt;
  const std::string registered = read(*key);
  if (registered.empty()) return std::nullopt;
  return BrowserCommand(registered, ip);
}

}  // namespace

bool IsPlainDottedQuad(std::string_view text) {
  const auto bytes = DottedQuadBytes(text);
  return bytes && AddressText(*bytes) == text;
}

std::optional<std::string> CheckUrl(std::string_view ip) {
  return Fitting(Joined({"http://", ip}), kCheckUrlRoom);
}

std::optional<std::string> ExplorerCommand(std::string_view ip) {
  return Fitting(Joined({"explorer http://", ip}), kCommandLineRoom);
}

std::optional<std::string> BrowserCommandKey(std::string_view browser) {
  return Fitting(Joined({kBrowserNameKey, "\\", browser, "\\shell\\open\\command"}),
                 kCommandKeyRoom);
}

std::optional<std::string> BrowserCommand(std::string_view registered, std::string_view ip) {
  return Fitting(Joined({registered, " http://", ip}), kCommandLineRoom);
}

bool IsInternetExplorer(std::string_view browser) {
  return browser.find("IE") != std::string_view::npos;
}

std::string RegistryValueText(bool is_text, std::string_view data) {
  if (!is_text) return {};
  const std::string_view text = data.substr(0, data.find('\0'));
  if (text.size() >= kRegistryTextRoom) return {};
  return std::string(text);
}

void OpenInDefaultBrowser(std::string_view ip, const ReadDefaultValue& read,
                          const StartCommand& start) {
  if (const std::optional<std::string> command = DefaultBrowserCommand(ip, read)) {
    if (!IsFailedStart(start(*command))) return;
  }
  if (const std::optional<std::string> fallback = ExplorerCommand(ip)) start(*fallback);
}

void ReachResult::BeginCheck() {
  const std::lock_guard lock(mutex_);
  ++check_;
  waiting_ = true;
  value_ = 0;
}

std::optional<std::uint64_t> ReachResult::JoinCheck(const std::function<void()>& read_address) {
  const std::lock_guard lock(mutex_);
  if (!waiting_) return std::nullopt;
  read_address();
  return check_;
}

void ReachResult::Store(std::uint64_t check, bool answered) {
  const std::lock_guard lock(mutex_);
  if (waiting_ && check == check_) value_ = answered ? 1 : -1;
}

int ReachResult::value() const {
  const std::lock_guard lock(mutex_);
  return value_;
}

void ReachResult::EndCheck() {
  const std::lock_guard lock(mutex_);
  waiting_ = false;
  value_ = 0;
}

bool AwaitReachVerdict(ReachResult& result, const std::function<void()>& sleep_step) {
  constexpr int kLooks = 3;
  for (int look = 1;; ++look) {
    const int verdict = result.value();
    if (verdict == 1 || verdict == -1 || look == kLooks) {
      result.EndCheck();
      return verdict == 1;
    }
    sleep_step();
  }
}

}  // namespace quenby
