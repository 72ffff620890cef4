// What a Windows shortcut (.lnk) file points at, read from its bytes: the target's path as the
// link's location part records it, and the icon it names.
#pragma once

#include <optional>
#include <string>

namespace quenby::test {

struct ShellLink {
  std::string target;         // e.g. C:\Program Files\Veltrow\Quenby\quenby.exe
  std::string icon_location;  // the file the icon comes from; empty when the link names none
  int icon_index = 0;         // negative: a resource id
};

// nullopt when the bytes are no shell link or are cut short. Text outside ASCII reads as '?'.
std::optional<ShellLink> ReadShellLink(const std::string& bytes);

}  // namespace quenby::test
