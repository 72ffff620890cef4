// A text value of the registry, read as the window reads its browser settings.
#pragma once

#include <windows.h>

#include <string>

namespace quenby {

// The value `valueName` (empty: the key's default value) of `subkey` under `root`, read into a
// kRegistryTextRoom-byte buffer; empty when the key or the value is missing, is no text or does
// not fit (see RegistryValueText).
std::string ReadRegistryText(HKEY root, const char* subkey, const char* valueName);

}  // namespace quenby
