// WritePayload on the system's resource, file and network calls.
#include <shlwapi.h>
#include <windows.h>
#include <winnetwk.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "install/carried_payloads.h"
#include "install/write_payload.h"

namespace quenby {

int g_bLastCopyFailed = 0;

namespace {

// The network layer is asked again at once while it refuses, this many times in all; whether
// it connected is not needed, since the open tells whether the share can be written.
constexpr int kConnectionRequests = 6;

unsigned long SystemConnectionRequest(const char* remoteName) {
  std::string name = remoteName;  // the call takes the name as a writable text
  NETRESOURCEA resource{};
  resource.dwType = RESOURCETYPE_ANY;
  resource.lpLocalName = nullptr;
  resource.lpRemoteName = name.data();
  resource.lpProvider = nullptr;
  return WNetAddConnection2A(&resource, "", "", 0);
}

NetworkConnectionRequest connectionRequest = SystemConnectionRequest;

// What LastPayloadWriteError gives: the failed file call's error and the last connection answer.
unsigned long fileError = 0;
unsigned long connectionError = 0;

// The failed call's error, taken before anything else can change it.
bool Failed() {
  if (fileError == 0) fileError = GetLastError();
  return false;
}

using Payload = std::span<const std::uint8_t>;

// Creates or truncates the file and writes the payload; true only when every byte was
// written and the file closed without error.
bool WriteWhole(const std::string& path, const Payload& payload) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Failed();
  const bool written = std::fwrite(payload.data(), 1, payload.size(), file) == payload.size();
  if (!written) Failed();
  const bool closed = std::fclose(file) == 0;
  if (!closed) Failed();
  return written && closed;
}

int Outcome(bool success) {
  g_bLastCopyFailed = success ? 0 : 1;
  return success ? 1 : 0;
}

}  // namespace

int WritePayload(std::string type, int id, std::string writePath, std::string finalPath) {
  fileError = 0;
  connectionError = 0;
  const std::optional<Payload> payload = CarriedPayload(type, static_cast<std::uint16_t>(id));
  // Written as an empty file, a missing payload would look installed.
  if (!payload) return Outcome(false);

  for (int request = 0; request < kConnectionRequests; ++request) {
    connectionError = connectionRequest(writePath.c_str());
    if (connectionError == NO_ERROR) break;
  }

  bool holdsPayload = WriteWhole(writePath, *payload);
  const std::string* destination = &writePath;
  // A staging file names drive C in capitals; a path with "c:\" is written where it names.
  if (writePath.find("C:\\") != std::string::npos) {
    std::remove(finalPath.c_str());
    // An old destination that could not be deleted stays: the copy then fails rather than
    // pass it off as the payload.
    const bool copied = CopyFileA(writePath.c_str(), finalPath.c_str(), TRUE) != 0 || Failed();
    std::remove(writePath.c_str());
    holdsPayload = holdsPayload && copied;
    destination = &finalPath;
  }
  return Outcome(holdsPayload && PathFileExistsA(destination->c_str()));
}

unsigned long LastPayloadWriteError() {
  if (g_bLastCopyFailed == 0) return 0;
  return fileError != 0 ? fileError : connectionError;
}

NetworkConnectionRequest ReplaceNetworkConnectionRequest(NetworkConnectionRequest request) {
  const NetworkConnectionRequest previous = connectionRequest;
  connectionRequest = request != nullptr ? request : SystemConnectionRequest;
  return previous;
}

}  // namespace quenby
