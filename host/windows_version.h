// The short name of the Windows version the program runs on. Connect and the Login dialog choose
// how to ask for network credentials by looking for a word in it ("NT", "Vista", "ME", "98").
#pragma once

#include <string>

namespace quenby {

inline constexpr const char* kUnknownWindowsVersion = "unknown Windows version";

// The system's platform ids, as the version record gives them.
inline constexpr unsigned kPlatformWindows9x = 1;
inline constexpr unsigned kPlatformWindowsNt = 2;
inline constexpr unsigned kPlatformWindowsCe = 3;

// The name for a version record's platform, major and minor version and build number (only its
// low 16 bits count); kUnknownWindowsVersion for every version the table does not name.
std::string WindowsVersionName(unsigned platform, unsigned major, unsigned minor, unsigned build);

// Sets `versionName` to the running system's name (windows_version_win.cpp).
void DescribeWindowsVersion(std::string& versionName);

}  // namespace quenby
