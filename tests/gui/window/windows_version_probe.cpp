// Prints the running system's version name, for the test that sets the version Wine reports.
#include <cstdio>
#include <string>

#include "host/windows_version.h"

int main() {
  std::string name;
  quenby::DescribeWindowsVersion(name);
  std::printf("%s\n", name.c_str());
  return 0;
}
