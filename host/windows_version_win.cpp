#include <windows.h>

#include "host/windows_version.h"

namespace quenby {

void DescribeWindowsVersion(std::string& versionName) {
  versionName = kUnknownWindowsVersion;
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;  // the basic record, 148 bytes
  if (!GetVersionExA(&info)) return;
  versionName = WindowsVersionName(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion,
                                   info.dwBuildNumber);
}

}  // namespace quenby
