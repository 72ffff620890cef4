// Memory inside the target process: common-control messages carry pointers that are not
// copied between processes, so their structures and text buffers must live there.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace quenby::gui {

class RemoteMemory {
 public:
  RemoteMemory(HANDLE process, std::size_t size);
  ~RemoteMemory();
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  // The address as the target sees it, at `offset` bytes in.
  void* At(std::size_t offset = 0) const { return static_cast<char*>(address_) + offset; }
  LPARAM Param(std::size_t offset = 0) const { return reinterpret_cast<LPARAM>(At(offset)); }
  void Write(const void* data, std::size_t size, std::size_t offset = 0);
  void Read(void* data, std::size_t size, std::size_t offset = 0) const;
  // A zero-ended UTF-16 text at `offset`, at most `limit` characters, in UTF-8.
  std::string ReadText(std::size_t offset, std::size_t limit) const;

 private:
  HANDLE process_;
  void* address_;
  std::size_t size_;
};

}  // namespace quenby::gui
