// The connection seam on the system's calls.
#include <windows.h>
#include <winnetwk.h>

#include <cstring>
#include <vector>

#include "host/network_connections.h"

namespace quenby {
namespace {

const char* OrNull(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

class SystemNetworkConnections final : public NetworkConnections {
 public:
  unsigned long AddConnection(const std::string& local, const std::string& remote,
                              const std::optional<std::string>& password,
                              const std::optional<std::string>& user, unsigned flags) override {
    // The record's texts are not const in the system's declaration; it does not write them.
    std::string local_name = local;
    std::string remote_name = remote;
    NETRESOURCEA resource{};
    resource.dwType = RESOURCETYPE_DISK;
    resource.lpLocalName = local_name.data();
    resource.lpRemoteName = remote_name.data();
    resource.lpProvider = nullptr;
    return WNetAddConnection2A(&resource, OrNull(password), OrNull(user), flags);
  }

  unsigned long CancelConnection(const std::string& name, unsigned flags, bool force) override {
    return WNetCancelConnection2A(name.c_str(), flags, force ? TRUE : FALSE);
  }

  std::optional<std::string> CurrentUser() override {
    std::vector<char> buffer(MAX_PATH);
    for (int tries = 0; tries < 2; ++tries) {
      DWORD size = static_cast<DWORD>(buffer.size());
      const DWORD result = WNetGetUserA(nullptr, buffer.data(), &size);
      if (result == NO_ERROR)
        return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
      // A longer name: the call said how much room it needs; the whole name or none.
      if (result != ERROR_MORE_DATA || size <= buffer.size()) return std::nullopt;
      buffer.assign(size, '\0');
    }
    return std::nullopt;
  }
};

}  // namespace

NetworkConnections& WindowsNetworkConnections() {
  static SystemNetworkConnections connections;
  return connections;
}

}  // namespace quenby
