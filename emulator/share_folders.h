// The device's volumes as folders on this machine, which the test bed makes reachable from Wine
// as \\<device address>\<volume>: one folder per volume under the config's "shares" folder,
// with the folders the device keeps for its add-ons already made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nasemu {

// For each volume of a volumes answer ("HDD_1:HDD_2"): the volume, its "Nas_Prog/BT", and its
// code page folder (".codepages" on HDD_a, ".systemfile/.codepages" on any other).
std::vector<std::string> DefaultShareFolders(std::string_view volumes);

// True when `folder` stays inside the shares folder: relative, with no empty, "." or ".." part.
bool IsShareFolder(std::string_view folder);

// Makes `root` and each folder below it; false with a message on the first that fails. Each
// folder it makes, the folders on the way included, is added to `made` (when given) as its
// path below `root`, a folder before those inside it.
bool MakeShareFolders(const std::string& root, const std::vector<std::string>& folders,
                      std::string& error, std::vector<std::string>* made = nullptr);

}  // namespace nasemu
