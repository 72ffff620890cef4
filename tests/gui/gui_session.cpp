#include "tests/gui/gui_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quenby::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Display numbers tried, starting at one taken from the bed's name so that sessions running
// at once rarely try the same; the X server's lock files settle the rest.
constexpr int kFirstDisplay = 100;
constexpr int kDisplaySpread = 800;
constexpr int kDisplayTries = 20;
// Loose bounds on starting: a loaded 2-core machine is slow, a broken setup never finishes.
constexpr auto kStartLimit = seconds(60);
constexpr auto kDriveLimit = seconds(150);
// A wineserver outlives its last program by 3 s.
constexpr auto kLingerLimit = seconds(15);

bool PollUntil(std::chrono::milliseconds limit, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

// The display number an Xvfb with -displayfd 1 printed once it accepts clients.
std::optional<std::string> ReadyDisplay(const std::string& log) {
  std::istringstream lines(lanbed::ReadFile(log));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() &&
        std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
      return ":" + line;
  return std::nullopt;
}

// Whether a wineserver of the prefix has made its socket since `since`. Wine names the
// server's folder after the prefix's device and inode, inside /tmp/.wine-UID upstream and
// inside a /tmp/wine-XXXXXX folder of its own in Debian's build.
bool WineServerListening(const std::string& prefix, fs::file_time_type since) {
  struct stat status {};
  if (stat(prefix.c_str(), &status) != 0) throw std::runtime_error("no Wine prefix " + prefix);
  char name[64];
  std::snprintf(name, sizeof name, "server-%llx-%llx",
                static_cast<unsigned long long>(status.st_dev),
                static_cast<unsigned long long>(status.st_ino));
  std::error_code error;
  for (const fs::directory_entry& folder : fs::directory_iterator("/tmp", error)) {
    const std::string folder_name = folder.path().filename().string();
    if (folder_name.rfind("wine-", 0) != 0 && folder_name.rfind(".wine-", 0) != 0) continue;
    const fs::path socket = folder.path() / name / "socket";
    std::error_code missing;
    if (fs::exists(socket, missing) && fs::last_write_time(socket, missing) >= since) return true;
  }
  return false;
}

// P6 with 8-bit samples, as ImageMagick writes it; comments are allowed between the fields.
Screenshot ParsePpm(const std::string& data) {
  std::size_t at = 0;
  auto field = [&]() {
    for (;;) {
      while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
      if (at < data.size() && data[at] == '#') {
        at = data.find('\n', at);
        if (at == std::string::npos) at = data.size();
        continue;
      }
      break;
    }
    const std::size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    return data.substr(start, at - start);
  };
  if (field() != "P6") throw std::runtime_error("the screenshot is not a binary PPM");
  Screenshot shot;
  shot.width = std::stoi(field());
  shot.height = std::stoi(field());
  if (field() != "255") throw std::runtime_error("the screenshot does not have 8-bit samples");
  ++at;  // the one blank after the maximum
  const auto size =
      static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height) * 3;
  if (data.size() < at + size) throw std::runtime_error("the screenshot is cut short");
  shot.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                  data.begin() + static_cast<std::ptrdiff_t>(at + size));
  return shot;
}

}  // namespace

std::string WineProgramSettingsKey(const std::string& program) {
  return "HKCU\\Software\\Wine\\AppDefaults\\" + program;
}

bool IsWineWindowsVersion(const std::string& version) {
  // Wine 8's names, in a 32-bit prefix too; it ignores any other and reports its default.
  static const std::set<std::string> known = {
      "win10",  "win81",   "win8",     "win2008r2", "win2k8r2", "win7",    "win2008",
      "win2k8", "vista",   "winvista", "win2003",   "win2k3",   "winxp64", "winxp",
      "win2k",  "win2000", "nt2000",   "winme",     "win98",    "win95",   "nt40",
      "nt351",  "win31",   "win30",    "win20"};
  return known.contains(version);
}

std::array<std::uint8_t, 3> Screenshot::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height)
    throw std::out_of_range("no pixel " + std::to_string(x) + "," + std::to_string(y));
  const auto index = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     3;
  return {rgb[index], rgb[index + 1], rgb[index + 2]};
}

std::string TestWinePrefix() {
  const char* named = std::getenv("QUENBY_WINE_PREFIX");
  if (named != nullptr && *named != '\0') return fs::weakly_canonical(named).string();
  return fs::weakly_canonical(lanbed::ProgramFolder() + "/../wine/prefix").string();
}

GuiSession::GuiSession(const lanbed::LanBed& bed, const std::string& program,
                       std::vector<std::string> environment, std::string windows_version,
                       std::string prefix)
    : bed_(bed),
      program_(program),
      windows_version_(std::move(windows_version)),
      prefix_(prefix.empty() ? TestWinePrefix() : std::move(prefix)),
      folder_(bed.folder()) {
  if (!windows_version_.empty() && !IsWineWindowsVersion(windows_version_))
    throw std::invalid_argument("Wine knows no Windows version " + windows_version_);
  try {
    StartScreen();
    StartWineServer();
    StartProgram(program, environment);
  } catch (...) {
    EndAll();
    throw;
  }
}

GuiSession::~GuiSession() {
  EndAll();
}

std::vector<std::string> GuiSession::WineCommand(std::vector<std::string> argv) const {
  std::vector<std::string> command{"env", "WINEPREFIX=" + prefix_, "WINEDEBUG=-all"};
  if (!display_.empty()) command.push_back("DISPLAY=" + display_);
  command.insert(command.end(), argv.begin(), argv.end());
  return bed_.PcCommand(command);
}

void GuiSession::StartScreen() {
  const int first =
      kFirstDisplay + static_cast<int>(std::hash<std::string>{}(bed_.name()) % kDisplaySpread);
  const std::string log = folder_ + "/xvfb.log";
  for (int number = first; number < first + kDisplayTries; ++number) {
    lanbed::WriteFile(log, "");
    // -displayfd 1 prints the number once the server accepts clients; a number in use makes
    // it end at once.
    screen_pid_ = lanbed::Start(
        bed_.PcCommand({"Xvfb", ":" + std::to_string(number), "-screen", "0", "1024x768x24",
                        "-nolisten", "tcp", "-noreset", "-displayfd", "1"}),
        log);
    std::optional<std::string> ready;
    bool ended = false;
    PollUntil(kStartLimit, [&] {
      ready = ReadyDisplay(log);
      int status = 0;
      ended = !ready && waitpid(screen_pid_, &status, WNOHANG) == screen_pid_;
      return ready || ended;
    });
    if (ready) {
      display_ = *ready;
      return;
    }
    if (!ended) lanbed::Stop(screen_pid_);
    screen_pid_ = 0;
  }
  throw std::runtime_error("Xvfb did not start: " + lanbed::ReadFile(log));
}

void GuiSession::StartWineServer() {
  // A server of the prefix still lingering after an earlier Wine run (tests take the prefix
  // one at a time) would take the program into its own network namespace. It ends a few
  // seconds after its last program; one kept alive by a crashed session is ended.
  const std::vector<std::string> server{"env", "WINEPREFIX=" + prefix_, "wineserver"};
  auto with = [&](const char* option) {
    std::vector<std::string> command = server;
    command.push_back(option);
    return command;
  };
  if (lanbed::Run(with("-w"), kLingerLimit).exit_code != 0) lanbed::Run(with("-k"));
  // Socket times are whole seconds on some file systems.
  const auto since = fs::file_time_type::clock::now() - seconds(1);
  const std::string log = folder_ + "/wineserver.log";
  // In the foreground, so that its process id is the one started here.
  wineserver_pid_ = lanbed::Start(WineCommand({"wineserver", "-f", "-p"}), log);
  PollUntil(kStartLimit, [&] {
    return WineServerListening(prefix_, since) || !lanbed::IsRunning(wineserver_pid_);
  });
  if (!lanbed::IsRunning(wineserver_pid_) || !WineServerListening(prefix_, since)) {
    lanbed::Stop(wineserver_pid_);
    wineserver_pid_ = 0;
    throw std::runtime_error("wineserver did not start: " + lanbed::ReadFile(log));
  }
  // Without a window manager Wine waits up to 2 s for one to confirm each window it hides;
  // windows it does not hand to a manager skip that wait.
  const auto managed =
      lanbed::Run(WineCommand({"wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v",
                               "Managed", "/d", "N", "/f"}),
                  kStartLimit);
  if (managed.exit_code != 0)
    throw std::runtime_error("cannot set up the Wine prefix: " + managed.err);
  ReportWindowsVersion();
}

void GuiSession::ReportWindowsVersion() {
  const std::string key = WineProgramSettingsKey(program_);
  if (windows_version_.empty()) {
    // Fails, harmlessly, when there is nothing to remove.
    lanbed::Run(WineCommand({"wine", "reg", "delete", key, "/v", "Version", "/f"}), kStartLimit);
    return;
  }
  const auto set = lanbed::Run(
      WineCommand({"wine", "reg", "add", key, "/v", "Version", "/d", windows_version_, "/f"}),
      kStartLimit);
  if (set.exit_code != 0)
    throw std::runtime_error("cannot set the Windows version " + windows_version_ + ": " + set.err);
}

void GuiSession::StartProgram(const std::string& program,
                              const std::vector<std::string>& environment) {
  std::vector<std::string> argv = environment;
  argv.push_back("wine");
  const bool path = program.find_first_of("/\\") != std::string::npos;
  argv.push_back(path ? program : lanbed::ProgramFolder() + "/../win32/" + program);
  program_started_ = std::chrono::system_clock::now();
  program_pid_ = lanbed::Start(WineCommand(argv), folder_ + "/program.out");
}

std::string GuiSession::ProgramOutput() const {
  return lanbed::ReadFile(folder_ + "/program.out");
}

lanbed::CommandResult GuiSession::RunInPrefix(std::vector<std::string> argv) {
  return lanbed::Run(WineCommand(std::move(argv)), kStartLimit);
}

lanbed::CommandResult GuiSession::Drive(std::vector<std::string> commands) {
  std::vector<std::string> argv{"wine",
                                lanbed::ProgramFolder() + "/../win32/quenby_gui_driver.exe"};
  argv.insert(argv.end(), commands.begin(), commands.end());
  return lanbed::Run(WineCommand(argv), kDriveLimit);
}

std::string GuiSession::DriveOrFail(std::vector<std::string> commands) {
  lanbed::CommandResult result = Drive(std::move(commands));
  std::erase(result.out, '\r');
  if (result.exit_code != 0)
    ADD_FAILURE() << "the driver failed (" << result.exit_code << "): " << result.err
                  << "output so far:\n"
                  << result.out;
  return result.out;
}

std::optional<int> GuiSession::WaitExit(std::chrono::milliseconds limit) {
  if (exit_status_ || program_pid_ == 0) return exit_status_;
  PollUntil(limit, [&] {
    int status = 0;
    if (waitpid(program_pid_, &status, WNOHANG) != program_pid_) return false;
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    program_pid_ = 0;
    return true;
  });
  return exit_status_;
}

Screenshot GuiSession::Capture(const std::string& path) {
  // One capture, written both ways, so the saved picture is the one read back.
  const std::string pixels = path + ".ppm";
  const auto captured = lanbed::Run(
      WineCommand({"/usr/bin/import", "-window", "root", "-depth", "8", "ppm:" + pixels}),
      kStartLimit);
  if (captured.exit_code != 0) throw std::runtime_error("import failed: " + captured.err);
  const auto saved = lanbed::Run({"/usr/bin/convert", "ppm:" + pixels, "png:" + path}, kStartLimit);
  Screenshot shot = ParsePpm(lanbed::ReadFile(pixels));
  fs::remove(pixels);
  if (saved.exit_code != 0) throw std::runtime_error("convert failed: " + saved.err);
  return shot;
}

void GuiSession::EndAll() {
  if (program_pid_ != 0 && !WaitExit(milliseconds(0))) {
    lanbed::Stop(program_pid_);
    program_pid_ = 0;
  }
  if (wineserver_pid_ != 0) {
    if (!windows_version_.empty())
      lanbed::Run(WineCommand(
          {"wine", "reg", "delete", WineProgramSettingsKey(program_), "/v", "Version", "/f"}));
    // Ends whatever else still runs under this prefix, then the server itself.
    lanbed::Run(WineCommand({"wineserver", "-k"}));
    lanbed::Stop(wineserver_pid_, seconds(5));
    wineserver_pid_ = 0;
  }
  if (screen_pid_ != 0) {
    lanbed::Stop(screen_pid_, seconds(5));
    screen_pid_ = 0;
  }
}

}  // namespace quenby::test
