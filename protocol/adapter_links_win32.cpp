// GetAdaptersAddresses, read only for each unicast IPv4 address's adapter type and state.
#include <winsock2.h>
#include <ws2tcpip.h>
// After the socket headers, which it needs first.
#include <iphlpapi.h>

#include <vector>

#include "protocol/adapter_links.h"

namespace quenby {

std::map<std::string, AdapterFacts> AdapterLinksByAddress() {
  std::map<std::string, AdapterFacts> links;
  constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                           GAA_FLAG_SKIP_DNS_SERVER | GAA_FLAG_SKIP_FRIENDLY_NAME;
  // The list may grow between the call that sizes it and the one that fills it.
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.assign(size, 0);
    result = GetAdaptersAddresses(AF_INET, kFlags, nullptr,
                                  reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return links;
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    const AdapterFacts facts{static_cast<std::uint32_t>(adapter->IfType),
                             adapter->OperStatus == IfOperStatusUp};
    for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr;
         unicast = unicast->Next) {
      const sockaddr* address = unicast->Address.lpSockaddr;
      if (address == nullptr || address->sa_family != AF_INET) continue;
      const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
      links.emplace(inet_ntoa(ipv4->sin_addr), facts);
    }
  }
  return links;
}

}  // namespace quenby
