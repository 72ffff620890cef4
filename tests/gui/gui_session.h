// A Windows window program running under Wine on an emulated LAN's PC, with a screen of its
// own, driven by quenby_gui_driver.exe. Everything runs in the PC's network namespace: an X
// server without a screen (Xvfb), a wineserver kept alive for the session (each driver call
// then starts in a fraction of a second) and the program. The destructor ends all of it.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/process.h"

namespace quenby::test {

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row by row, three bytes a pixel
  std::array<std::uint8_t, 3> At(int x, int y) const;
};

// The registry key of Wine's settings for one program (an exe file name). Its value "Version"
// is the Windows version the program is told, in Wine's names: nt40, win2k, winxp, vista,
// win98, winme and the others that IsWineWindowsVersion takes.
std::string WineProgramSettingsKey(const std::string& program);

// The Wine prefix the window's sessions run in: out/wine/prefix, shared by the tests that take
// turns in it, or the one QUENBY_WINE_PREFIX names. The add-on tests, which sit through the real
// restart wait, have one of their own (see tests/gui/CMakeLists.txt), so that the wait runs
// beside the other tests instead of holding the shared prefix.
std::string TestWinePrefix();
bool IsWineWindowsVersion(const std::string& version);

class GuiSession {
 public:
  // `program` is a file name in out/win32; `environment` adds NAME=VALUE entries to its
  // environment; `windows_version` (a Wine name, see above) is the Windows version the program
  // is told for this session, empty for the prefix's own. A `program` with a '/' is a path to one
  // elsewhere. Throws std::runtime_error, having ended what it started, when the screen, the
  // wineserver or the program does not start, and std::invalid_argument for a version Wine does
  // not know. A `program` with a '\\' is a Windows path inside the prefix. `prefix` is the Wine
  // prefix, empty for TestWinePrefix().
  GuiSession(const lanbed::LanBed& bed, const std::string& program,
             std::vector<std::string> environment = {}, std::string windows_version = {},
             std::string prefix = {});
  ~GuiSession();
  GuiSession(const GuiSession&) = delete;
  GuiSession& operator=(const GuiSession&) = delete;

  // A command in the PC namespace with the session's prefix and display, for instance
  // `wine reg add ...` against the session's wineserver.
  lanbed::CommandResult RunInPrefix(std::vector<std::string> argv);

  // One driver call with these commands (see tests/gui/driver/driver_command.h).
  lanbed::CommandResult Drive(std::vector<std::string> commands);
  // The same, adding a test failure with the driver's error output unless it succeeded; the
  // output without carriage returns.
  std::string DriveOrFail(std::vector<std::string> commands);

  // The program's exit status once it has ended, waiting at most `limit`.
  std::optional<int> WaitExit(std::chrono::milliseconds limit);

  // The whole screen, saved as PNG at `path` and read back.
  Screenshot Capture(const std::string& path);

  const std::string& display() const { return display_; }
  // The wall-clock moment the program was started, for measuring how long it takes to show
  // something.
  std::chrono::system_clock::time_point program_started() const { return program_started_; }
  // What the program printed, for failure messages.
  std::string ProgramOutput() const;

 private:
  void StartScreen();
  void StartWineServer();
  // Sets the version the program is told, or removes one that a session which could not end
  // left behind: the prefix is shared by every session.
  void ReportWindowsVersion();
  void StartProgram(const std::string& program, const std::vector<std::string>& environment);
  void EndAll();
  // A command in the PC namespace with the session's prefix and display.
  std::vector<std::string> WineCommand(std::vector<std::string> argv) const;

  const lanbed::LanBed& bed_;
  std::string program_;
  std::string windows_version_;
  std::string prefix_;
  std::string display_;
  std::string folder_;
  pid_t screen_pid_ = 0;
  pid_t wineserver_pid_ = 0;
  pid_t program_pid_ = 0;
  std::chrono::system_clock::time_point program_started_;
  std::optional<int> exit_status_;
};

}  // namespace quenby::test
