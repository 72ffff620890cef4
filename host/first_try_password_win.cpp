#include <windows.h>

#include <dpapi.h>

#include <vector>

#include "host/first_try_password.h"

namespace quenby {
namespace {

constexpr const char* kSettingsKey = "Software\\Veltrow\\Quenby";
constexpr const char* kValueName = "FirstTryPassword";

// Wipes what a text held before its memory goes back.
void Wipe(void* data, std::size_t size) {
  SecureZeroMemory(data, size);
}

std::string SystemError(const char* what, DWORD code) {
  return std::string(what) + " (error " + std::to_string(code) + ")";
}

}  // namespace

std::string LoadFirstTryPassword() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return {};
  DWORD type = 0;
  DWORD size = 0;
  std::vector<BYTE> sealed;
  LSTATUS status = RegQueryValueExA(key, kValueName, nullptr, &type, nullptr, &size);
  if (status == ERROR_SUCCESS && type == REG_BINARY && size > 0) {
    sealed.resize(size);
    status = RegQueryValueExA(key, kValueName, nullptr, &type, sealed.data(), &size);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_BINARY || sealed.empty()) return {};
  DATA_BLOB in{size, sealed.data()};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return {};
  std::string password(reinterpret_cast<const char*>(out.pbData), out.cbData);
  Wipe(out.pbData, out.cbData);
  LocalFree(out.pbData);
  if (password.size() > kFirstTryPasswordLimit || password.find('\0') != std::string::npos) {
    Wipe(password.data(), password.size());
    return {};
  }
  return password;
}

bool StoreFirstTryPassword(std::string_view password, std::string& error) {
  if (password.size() > kFirstTryPasswordLimit) {
    error = "the password is longer than " + std::to_string(kFirstTryPasswordLimit) +
            " characters, which the device does not take";
    return false;
  }
  if (password.find('\0') != std::string_view::npos) {
    error = "the password holds a zero byte";
    return false;
  }
  if (password.empty()) return ClearFirstTryPassword(error);
  std::string plain(password);
  DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(plain.data())};
  DATA_BLOB out{};
  const BOOL sealed = CryptProtectData(&in, L"Quenby first-try password", nullptr, nullptr, nullptr,
                                       CRYPTPROTECT_UI_FORBIDDEN, &out);
  const DWORD seal_error = GetLastError();
  Wipe(plain.data(), plain.size());
  if (!sealed) {
    error = SystemError("the password could not be encrypted", seal_error);
    return false;
  }
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    status = RegSetValueExA(key, kValueName, 0, REG_BINARY, out.pbData, out.cbData);
    RegCloseKey(key);
  }
  LocalFree(out.pbData);
  if (status != ERROR_SUCCESS) {
    error = SystemError("the setting could not be written", static_cast<DWORD>(status));
    return false;
  }
  return true;
}

bool ClearFirstTryPassword(std::string& error) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_SET_VALUE, &key);
  if (status == ERROR_SUCCESS) {
    status = RegDeleteValueA(key, kValueName);
    RegCloseKey(key);
  }
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return true;
  error = SystemError("the setting could not be removed", static_cast<DWORD>(status));
  return false;
}

}  // namespace quenby
