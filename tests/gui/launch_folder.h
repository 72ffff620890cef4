// The window run from a folder of its own beside recording stand-ins for the programs it starts,
// so that no command line with a URL ever reaches Wine's explorer or a real browser.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/process.h"
#include "tests/gui/driver_output.h"

namespace quenby::test {

// A Linux path as the program sees it, through Wine's drive Z:.
inline std::string WindowsPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

// The window run from a folder of its own that also holds a recording stand-in named
// explorer.exe: the program finds "explorer" in its own folder first, so no command line with a
// URL ever reaches Wine's explorer. A stand-in browser sits in a folder whose name has blanks.
// Every stand-in that runs adds a line "NAME.exe<TAB>COMMAND LINE" to one log.
class LaunchFolder {
 public:
  explicit LaunchFolder(const lanbed::LanBed& bed)
      : app_(bed.folder() + "/app"),
        browser_(bed.folder() + "/Stand In Browser/browser.exe"),
        log_(bed.folder() + "/launches.log") {
    namespace fs = std::filesystem;
    const std::string built = lanbed::ProgramFolder() + "/../win32/";
    fs::create_directories(app_);
    fs::create_directories(fs::path(browser_).parent_path());
    fs::copy_file(built + "quenby_fake_drives.exe", program());
    fs::copy_file(built + "quenby_launch_recorder.exe", app_ + "/explorer.exe");
    fs::copy_file(built + "quenby_launch_recorder.exe", browser_);
    lanbed::WriteFile(app_ + "/not-a-program.exe", "a text, not a program\n");
  }

  std::string program() const { return app_ + "/quenby_fake_drives.exe"; }
  std::string LogSetting() const { return "QUENBY_LAUNCH_LOG=" + WindowsPath(log_); }
  std::string browser() const { return WindowsPath(browser_); }
  std::string app() const { return WindowsPath(app_); }

  std::vector<std::string> Launches() const {
    return std::filesystem::exists(log_) ? Lines(lanbed::ReadFile(log_))
                                         : std::vector<std::string>{};
  }
  // The launches once there are `count` of them, or all there are after half a minute.
  std::vector<std::string> WaitLaunches(std::size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> launches = Launches();
    while (launches.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      launches = Launches();
    }
    return launches;
  }

 private:
  std::string app_;
  std::string browser_;
  std::string log_;
};

}  // namespace quenby::test
