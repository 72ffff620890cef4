#include "tests/gui/driver/program_probe_win.h"

#include <cstring>

#include "tests/gui/driver/driver_command.h"
#include "tests/gui/driver/remote_memory_win.h"
#include "tests/gui/driver/window_basics_win.h"

namespace quenby::gui {
namespace {

std::string ProbePath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder = path;
  folder.resize(folder.find_last_of("\\/") + 1);
  return folder + kProbeLibrary;
}

// Runs `routine(argument)` on a new thread of the program and gives its exit code.
DWORD RunRemoteThread(HANDLE process, LPTHREAD_START_ROUTINE routine, void* argument) {
  HANDLE thread = CreateRemoteThread(process, nullptr, 0, routine, argument, 0, nullptr);
  if (thread == nullptr)
    throw CommandFailed("cannot start a thread in the program (error " +
                        std::to_string(GetLastError()) + ")");
  const DWORD waited = WaitForSingleObject(thread, kAnswerLimitMs);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  if (waited != WAIT_OBJECT_0) throw CommandFailed("the probe did not finish in the program");
  return code;
}

// The system libraries sit at the same address in every process of a prefix, so a routine of
// kernel32 found here is there too.
LPTHREAD_START_ROUTINE Kernel32Routine(const char* name) {
  return reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

// The probe loaded into the program, unloaded when done.
class LoadedProbe {
 public:
  explicit LoadedProbe(HANDLE process) : process_(process) {
    const std::string path = ProbePath();
    local_ = LoadLibraryA(path.c_str());
    if (local_ == nullptr) throw CommandFailed("cannot load " + path);
    RemoteMemory name(process, path.size() + 1);
    name.Write(path.c_str(), path.size() + 1);
    remote_ = RunRemoteThread(process, Kernel32Routine("LoadLibraryA"), name.At());
    if (remote_ == 0) {
      FreeLibrary(local_);
      throw CommandFailed("the program cannot load " + path);
    }
  }
  ~LoadedProbe() {
    try {
      RunRemoteThread(process_, Kernel32Routine("FreeLibrary"),
                      reinterpret_cast<void*>(static_cast<UINT_PTR>(remote_)));
    } catch (const CommandFailed&) {
      // Left loaded: harmless for the program, and the command's own result matters more.
    }
    FreeLibrary(local_);
  }
  LoadedProbe(const LoadedProbe&) = delete;
  LoadedProbe& operator=(const LoadedProbe&) = delete;

  // The entry point's address in the program: its offset in the library here, from there.
  LPTHREAD_START_ROUTINE Entry() const {
    const auto here = reinterpret_cast<UINT_PTR>(GetProcAddress(local_, kProbeEntry));
    if (here == 0) throw CommandFailed("the probe has no entry point");
    const UINT_PTR offset = here - reinterpret_cast<UINT_PTR>(local_);
    return reinterpret_cast<LPTHREAD_START_ROUTINE>(static_cast<UINT_PTR>(remote_) + offset);
  }

 private:
  HANDLE process_;
  HMODULE local_ = nullptr;
  DWORD remote_ = 0;  // the module handle in the program, a 32-bit address
};

}  // namespace

std::string AskProbe(HANDLE process, ProbeOperation operation, HWND window) {
  LoadedProbe probe(process);
  ProbeRequest request{};
  request.operation = operation;
  request.window = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(window));
  RemoteMemory memory(process, sizeof request);
  memory.Write(&request, sizeof request);
  RunRemoteThread(process, probe.Entry(), memory.At());
  memory.Read(&request, sizeof request);
  request.reply[sizeof request.reply - 1] = '\0';
  if (!request.ok) throw CommandFailed(std::string("the probe says: ") + request.reply);
  return request.reply;
}

}  // namespace quenby::gui
