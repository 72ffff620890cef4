#include "host/web_launcher.h"

#include <initializer_list>

#include "protocol/typed_address.h"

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
  return ParseTypedAddress(text).has_value();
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

}  // namespace quenby
