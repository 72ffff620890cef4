// The route's way out on Windows: the address a connected socket leaves from, for the message,
// and the interface GetBestInterface picks, so that two addresses of one adapter count as one
// way out.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <vector>

#include "cli/route_check.h"

namespace quenby {

namespace {

// The socket library for as long as it lives: the caller may have ended its own use already.
struct SocketLibrary {
  SocketLibrary() { started = WSAStartup(MAKEWORD(2, 2), &data) == 0; }
  ~SocketLibrary() {
    if (started) WSACleanup();
  }
  WSADATA data{};
  bool started = false;
};

}  // namespace

std::optional<RouteWayOut> WayOutTo(const std::string& device) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(445);
  if (inet_pton(AF_INET, device.c_str(), &to.sin_addr) != 1) return std::nullopt;
  const SocketLibrary library;
  const SOCKET probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (probe == INVALID_SOCKET) return std::nullopt;
  sockaddr_in from{};
  int length = sizeof from;
  const bool routed = connect(probe, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                      getsockname(probe, reinterpret_cast<sockaddr*>(&from), &length) == 0;
  closesocket(probe);
  char text[INET_ADDRSTRLEN] = {};
  if (!routed || inet_ntop(AF_INET, &from.sin_addr, text, sizeof text) == nullptr)
    return std::nullopt;
  DWORD index = 0;
  if (GetBestInterface(to.sin_addr.s_addr, &index) != NO_ERROR) index = 0;
  return RouteWayOut{text, static_cast<unsigned>(index)};
}

unsigned InterfaceOf(const std::string& local_ip) {
  in_addr address{};
  if (inet_pton(AF_INET, local_ip.c_str(), &address) != 1) return 0;
  ULONG size = 0;
  if (GetIpAddrTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER || size == 0) return 0;
  std::vector<unsigned char> buffer(size);
  auto* table = reinterpret_cast<MIB_IPADDRTABLE*>(buffer.data());
  if (GetIpAddrTable(table, &size, FALSE) != NO_ERROR) return 0;
  for (DWORD row = 0; row < table->dwNumEntries; ++row)
    if (table->table[row].dwAddr == address.s_addr) return table->table[row].dwIndex;
  return 0;
}

}  // namespace quenby
