#include "tests/gui/driver/remote_memory_win.h"

#include <vector>

#include "tests/gui/driver/driver_command.h"
#include "tests/gui/driver/window_basics_win.h"

namespace quenby::gui {

RemoteMemory::RemoteMemory(HANDLE process, std::size_t size)
    : process_(process),
      address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)),
      size_(size) {
  if (address_ == nullptr)
    throw CommandFailed("cannot allocate memory in the target process (error " +
                        std::to_string(GetLastError()) + ")");
}

RemoteMemory::~RemoteMemory() {
  VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
}

void RemoteMemory::Write(const void* data, std::size_t size, std::size_t offset) {
  SIZE_T written = 0;
  if (offset + size > size_ || !WriteProcessMemory(process_, At(offset), data, size, &written) ||
      written != size)
    throw CommandFailed("cannot write the target process's memory");
}

void RemoteMemory::Read(void* data, std::size_t size, std::size_t offset) const {
  SIZE_T read = 0;
  if (offset + size > size_ || !ReadProcessMemory(process_, At(offset), data, size, &read) ||
      read != size)
    throw CommandFailed("cannot read the target process's memory");
}

std::string RemoteMemory::ReadText(std::size_t offset, std::size_t limit) const {
  std::vector<wchar_t> text(limit + 1, L'\0');
  Read(text.data(), limit * sizeof(wchar_t), offset);
  return Utf8(text.data());
}

}  // namespace quenby::gui
