// CarriedPayload over the running program's resources.
#include <windows.h>

#include <string>

#include "install/carried_payloads.h"

namespace quenby {

std::optional<std::span<const std::uint8_t>> CarriedPayload(std::string_view type,
                                                            std::uint16_t id) {
  // Id 0 would be a null name, which names no resource; a zero byte would cut the type's name.
  if (id == 0 || type.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string typeName(type);  // the call takes a zero-terminated text
  HMODULE program = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(id), typeName.c_str());
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(program, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes),
                                       SizeofResource(program, found));
}

}  // namespace quenby
