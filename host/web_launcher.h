// The Configuration button's decisions: which address it may open, the command lines that start
// a browser on the device's page, and the verdict of the check that the device still answers.
// Portable, so that they are tested natively; the window supplies the registry and the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quenby {

// Bytes of each text built here, its terminating zero included.
inline constexpr std::size_t kCheckUrlRoom = 64;
inline constexpr std::size_t kCommandLineRoom = 128;
inline constexpr std::size_t kCommandKeyRoom = 512;
inline constexpr std::size_t kRegistryTextRoom = 120;

// Where the name of the default browser's key is kept, under the local machine's root.
inline constexpr const char* kBrowserNameKey = "Software\\Clients\\StartMenuInternet";

// Results of a program start that mean the command named nothing that could run: file not
// found, path not found, not a program.
inline constexpr unsigned kStartFileNotFound = 2;
inline constexpr unsigned kStartPathNotFound = 3;
inline constexpr unsigned kStartBadFormat = 11;

// True for an address in the form the device list shows: four decimal octets, no leading zeros.
bool IsPlainDottedQuad(std::string_view text);

// "http://" and the address: what the reachability check connects to.
std::optional<std::string> CheckUrl(std::string_view ip);
// "explorer http://" and the address: the command for Internet Explorer and the fallback.
std::optional<std::string> ExplorerCommand(std::string_view ip);
// The key whose default value is the start command of the browser with the key name `browser`.
std::optional<std::string> BrowserCommandKey(std::string_view browser);
// The registered command unchanged, a blank and "http://" with the address.
std::optional<std::string> BrowserCommand(std::string_view registered, std::string_view ip);
// Each of the four gives nothing when its text would not fit its room: a cut command line would
// start another program, or the right one on another page.

// Internet Explorer's key names hold "IE" (in capitals) somewhere.
bool IsInternetExplorer(std::string_view browser);

// The text of a registry value read into a kRegistryTextRoom-byte buffer: `data` holds the bytes
// the read gave back. Empty for a value that is no text, or whose text, up to its first zero,
// has more than kRegistryTextRoom - 1 characters: a cut command names another program.
std::string RegistryValueText(bool is_text, std::string_view data);

// The default value of a key under the local machine's root; empty when there is none.
using ReadDefaultValue = std::function<std::string(const std::string& subkey)>;
// Starts a command line hidden and gives the system's result (above 31 when it started).
using StartCommand = std::function<unsigned(const std::string& command_line)>;

// Starts the default browser on the device's page: Internet Explorer through "explorer", another
// browser through its registered command. When that command names nothing that could run, or
// there is none to build (no browser named, nothing registered, too long to start whole),
// "explorer" is started instead and its result ignored.
void OpenInDefaultBrowser(std::string_view ip, const ReadDefaultValue& read,
                          const StartCommand& start);

// The verdict of a reachability check that the window's thread waits for while a worker thread
// tries the device: 0 while there is none (pending), 1 when the device answered, -1 when it did
// not. Every check gets a number; a worker's verdict counts only while its check is the one
// waited for, so a worker that outlives its wait never decides a later click.
class ReachResult {
 public:
  // The window's thread, after it has written the address and before it starts the worker: a
  // new check is waited for, with no verdict yet.
  void BeginCheck();
  // The worker, at its start: the number of the check waited for, with `read_address` run under
  // the same lock so that the address it reads is that check's. Nothing (and `read_address` not
  // run) when no check is waited for any more.
  std::optional<std::uint64_t> JoinCheck(const std::function<void()>& read_address);
  // The worker, at its end: 1 or -1, kept only while `check` is still waited for.
  void Store(std::uint64_t check, bool answered);
  // 0, 1 or -1.
  int value() const;
  // The window's thread, when its wait ends: pending again, and nothing more is taken for the
  // check that ended.
  void EndCheck();

 private:
  mutable std::mutex mutex_;
  std::uint64_t check_ = 0;
  bool waiting_ = false;
  int value_ = 0;
};

// The window's wait for the verdict: looks at most three times, at the start and after each of
// two calls of `sleep_step`. True when the device answered; false for -1, or for nothing after
// the last look. The check has ended either way.
bool AwaitReachVerdict(ReachResult& result, const std::function<void()>& sleep_step);

}  // namespace quenby
