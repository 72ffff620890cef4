// A stand-in for the programs the window starts (a browser, explorer): appends one line, its own
// file name, a tab and its whole command line, to the file that QUENBY_LAUNCH_LOG names, and
// ends. Copied under the names of the programs it stands for, so the line tells which one ran.
// Exit status 2 when the variable is not set or the line cannot be written; 1, after the line,
// when the command line holds the text that QUENBY_LAUNCH_REFUSE names (a command that fails).
#include <windows.h>

#include <cstdlib>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const char* log = std::getenv("QUENBY_LAUNCH_LOG");
  if (!log || !*log) return 2;
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string self(path, length < sizeof path ? length : 0);
  self.erase(0, self.find_last_of("\\/") + 1);
  const std::string line = self + "\t" + GetCommandLineA() + "\n";

  // One write of the whole line, appended, so that lines of programs started one after the
  // other never mix.
  HANDLE file = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  const bool whole =
      WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
      written == line.size();
  CloseHandle(file);
  if (!whole) return 2;
  const char* refuse = std::getenv("QUENBY_LAUNCH_REFUSE");
  const bool refused =
      refuse && *refuse && std::string(GetCommandLineA()).find(refuse) != std::string::npos;
  return refused ? 1 : 0;
}
