#include "host/windows_version.h"

namespace quenby {

std::string WindowsVersionName(unsigned platform, unsigned major, unsigned minor, unsigned build) {
  const unsigned b = build & 0xFFFF;
  switch (platform) {
    case kPlatformWindows9x:
      if (major != 4) break;
      if (minor < 10) {
        if (b == 950) return "Windows 95";
        if (b > 950 && b <= 1080) return "Windows 95 SP1";
        if (b > 1080) return "Windows 95 OSR2";
      } else if (minor == 10) {
        if (b == 1998) return "Windows 98";
        if (b > 1998 && b < 2183) return "Windows 98 SP1";
        if (b >= 2183) return "Windows 98 SE";
      } else if (minor == 90) {
        return "Windows ME";
      }
      break;
    case kPlatformWindowsNt:
      if (major == 3 && minor == 51) return "Windows NT 3.51";
      if (major == 4 && minor == 0) return "Windows NT 4";
      if (major == 5 && minor == 0) return "Windows 2000";
      if (major == 5 && minor == 1) return "Windows XP";
      if (major == 6) return "Vista";  // the bare word, as callers look for it
      break;
    case kPlatformWindowsCe:
      return "Windows CE";
    default:
      break;
  }
  return kUnknownWindowsVersion;
}

}  // namespace quenby
