#include "emulator/share_folders.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace nasemu {
namespace {

std::vector<std::string_view> Parts(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

bool IsHddA(std::string_view volume) {
  return volume.size() == 5 && std::tolower(static_cast<unsigned char>(volume[0])) == 'h' &&
         std::tolower(static_cast<unsigned char>(volume[1])) == 'd' &&
         std::tolower(static_cast<unsigned char>(volume[2])) == 'd' && volume[3] == '_' &&
         std::tolower(static_cast<unsigned char>(volume[4])) == 'a';
}

}  // namespace

std::vector<std::string> DefaultShareFolders(std::string_view volumes) {
  std::vector<std::string> folders;
  if (volumes.empty()) return folders;
  for (std::string_view volume : Parts(volumes, ':')) {
    if (!IsShareFolder(volume)) continue;
    const std::string name(volume);
    folders.push_back(name);
    folders.push_back(name + "/Nas_Prog/BT");
    folders.push_back(name + (IsHddA(volume) ? "/.codepages" : "/.systemfile/.codepages"));
  }
  return folders;
}

bool IsShareFolder(std::string_view folder) {
  if (folder.empty() || folder.front() == '/') return false;
  for (std::string_view part : Parts(folder, '/')) {
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos)
      return false;
  }
  return true;
}

bool MakeShareFolders(const std::string& root, const std::vector<std::string>& folders,
                      std::string& error, std::vector<std::string>* made) {
  namespace fs = std::filesystem;
  std::error_code failed;
  fs::create_directories(root, failed);
  if (failed) {
    error = "cannot make " + root + ": " + failed.message();
    return false;
  }
  for (const std::string& folder : folders) {
    // One part at a time, so that every folder made on the way is known.
    std::string below;
    for (std::string_view part : Parts(folder, '/')) {
      below += (below.empty() ? "" : "/") + std::string(part);
      if (fs::create_directory(fs::path(root) / below, failed) && made != nullptr)
        made->push_back(below);
      if (failed) {
        error = "cannot make " + root + "/" + below + ": " + failed.message();
        return false;
      }
    }
  }
  return true;
}

}  // namespace nasemu
