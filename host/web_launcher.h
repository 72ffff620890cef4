// The Configuration button's decisions: which address it may open and the command lines that
// start a browser on the device's page. Portable, so that they are tested natively; the window
// supplies the registry and the start.
#pragma once

#include <cstddef>
#include <functional>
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

}  // namespace quenby
