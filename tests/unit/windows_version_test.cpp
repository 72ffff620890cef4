// The version name table, row by row, with the edges of its build ranges and the versions it
// leaves unnamed.
#include <gtest/gtest.h>

#include "host/windows_version.h"

namespace quenby {
namespace {

struct VersionCase {
  unsigned platform, major, minor, build;
  const char* name;
};

constexpr unsigned k9x = kPlatformWindows9x, kNt = kPlatformWindowsNt, kCe = kPlatformWindowsCe;

const VersionCase kCases[] = {
    {k9x, 4, 0, 949, kUnknownWindowsVersion},
    {k9x, 4, 0, 950, "Windows 95"},
    {k9x, 4, 3, 951, "Windows 95 SP1"},
    {k9x, 4, 0, 1080, "Windows 95 SP1"},
    {k9x, 4, 9, 1081, "Windows 95 OSR2"},
    {k9x, 4, 0, 0x04000000 | 950, "Windows 95"},  // only the low 16 bits are the build
    {k9x, 4, 10, 1997, kUnknownWindowsVersion},
    {k9x, 4, 10, 1998, "Windows 98"},
    {k9x, 4, 10, 1999, "Windows 98 SP1"},
    {k9x, 4, 10, 2182, "Windows 98 SP1"},
    {k9x, 4, 10, 2183, "Windows 98 SE"},
    {k9x, 4, 10, 0x040A0000 | 2222, "Windows 98 SE"},
    {k9x, 4, 90, 3000, "Windows ME"},
    {k9x, 4, 11, 2222, kUnknownWindowsVersion},
    {k9x, 4, 89, 2222, kUnknownWindowsVersion},
    {k9x, 5, 0, 950, kUnknownWindowsVersion},
    {kNt, 3, 51, 1057, "Windows NT 3.51"},
    {kNt, 3, 50, 807, kUnknownWindowsVersion},
    {kNt, 4, 0, 1381, "Windows NT 4"},
    {kNt, 4, 10, 1381, kUnknownWindowsVersion},
    {kNt, 5, 0, 2195, "Windows 2000"},
    {kNt, 5, 1, 2600, "Windows XP"},
    {kNt, 5, 2, 3790, kUnknownWindowsVersion},
    {kNt, 6, 0, 6000, "Vista"},
    {kNt, 6, 1, 7601, "Vista"},
    {kNt, 6, 3, 9600, "Vista"},
    {kNt, 10, 0, 19045, kUnknownWindowsVersion},
    {kNt, 2, 0, 0, kUnknownWindowsVersion},
    {kCe, 0, 0, 0, "Windows CE"},
    {kCe, 5, 2, 1, "Windows CE"},
    {0, 4, 0, 950, kUnknownWindowsVersion},
    {4, 6, 0, 6000, kUnknownWindowsVersion},
};

TEST(WindowsVersionName, FollowsTheNameTable) {
  for (const VersionCase& c : kCases) {
    EXPECT_EQ(WindowsVersionName(c.platform, c.major, c.minor, c.build), c.name)
        << "platform " << c.platform << " " << c.major << "." << c.minor << " build " << c.build;
  }
}

}  // namespace
}  // namespace quenby
