#include "host/registry_text.h"

#include "host/web_launcher.h"

namespace quenby {

std::string ReadRegistryText(HKEY root, const char* subkey, const char* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  char buffer[kRegistryTextRoom] = {};
  DWORD type = REG_NONE;
  DWORD size = sizeof buffer;
  // A value too long for the buffer fails the read (more data), and is no text of ours.
  const LONG read =
      RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return {};
  const bool is_text = type == REG_SZ || type == REG_EXPAND_SZ;
  return RegistryValueText(is_text,
                           std::string_view(buffer, size < sizeof buffer ? size : sizeof buffer));
}

}  // namespace quenby
