// GetAdaptersAddresses, read only for each unicast IPv4 address's adapter type and state, with
// the interface table and stack (where the system has them) for the adapters below a bridge.
#include <winsock2.h>
#include <ws2tcpip.h>
// After the socket headers, which it needs first.
#include <iphlpapi.h>
#include <netioapi.h>

#include <set>
#include <vector>

#include "protocol/adapter_links.h"

namespace quenby {
namespace {

// The interface table and stack as the system gives them; empty before Windows Vista, whose
// iphlpapi first has them (looked up at run time, so that the program still starts without).
struct InterfaceStack {
  std::map<NET_IFINDEX, MIB_IF_ROW2> rows;
  std::multimap<NET_IFINDEX, NET_IFINDEX> below;  // higher -> lower
};

InterfaceStack ReadInterfaceStack() {
  InterfaceStack stack;
  const HMODULE library = GetModuleHandleA("iphlpapi.dll");
  if (library == nullptr) return stack;
  using GetIfTable2Call = NETIO_STATUS(WINAPI*)(PMIB_IF_TABLE2*);
  using GetIfStackTableCall = NETIO_STATUS(WINAPI*)(PMIB_IFSTACK_TABLE*);
  using FreeMibTableCall = VOID(WINAPI*)(PVOID);
  const auto get_table = reinterpret_cast<GetIfTable2Call>(
      reinterpret_cast<void*>(GetProcAddress(library, "GetIfTable2")));
  const auto get_stack = reinterpret_cast<GetIfStackTableCall>(
      reinterpret_cast<void*>(GetProcAddress(library, "GetIfStackTable")));
  const auto free_table = reinterpret_cast<FreeMibTableCall>(
      reinterpret_cast<void*>(GetProcAddress(library, "FreeMibTable")));
  if (get_table == nullptr || get_stack == nullptr || free_table == nullptr) return stack;
  PMIB_IF_TABLE2 table = nullptr;
  if (get_table(&table) == NO_ERROR && table != nullptr) {
    for (ULONG i = 0; i < table->NumEntries; ++i)
      stack.rows.emplace(table->Table[i].InterfaceIndex, table->Table[i]);
    free_table(table);
  }
  PMIB_IFSTACK_TABLE layers = nullptr;
  if (get_stack(&layers) == NO_ERROR && layers != nullptr) {
    for (ULONG i = 0; i < layers->NumEntries; ++i) {
      const MIB_IFSTACK_ROW& row = layers->Table[i];
      if (row.HigherLayerInterfaceIndex != 0 && row.LowerLayerInterfaceIndex != 0)
        stack.below.emplace(row.HigherLayerInterfaceIndex, row.LowerLayerInterfaceIndex);
    }
    free_table(layers);
  }
  return stack;
}

// The adapters below `index`, through the filter layers that stand between, each once and to a
// bounded depth.
void AddLower(const InterfaceStack& stack, NET_IFINDEX index, int depth,
              std::set<NET_IFINDEX>& seen, std::vector<AdapterFacts>& lower);

AdapterFacts FactsOf(const InterfaceStack& stack, const MIB_IF_ROW2& row, int depth,
                     std::set<NET_IFINDEX>& seen) {
  AdapterFacts facts{static_cast<std::uint32_t>(row.Type),
                     row.OperStatus == IfOperStatusUp,
                     static_cast<std::uint32_t>(row.PhysicalMediumType),
                     row.InterfaceAndOperStatusFlags.HardwareInterface != 0,
                     {}};
  AddLower(stack, row.InterfaceIndex, depth + 1, seen, facts.lower);
  return facts;
}

void AddLower(const InterfaceStack& stack, NET_IFINDEX index, int depth,
              std::set<NET_IFINDEX>& seen, std::vector<AdapterFacts>& lower) {
  constexpr int kDeepest = 8;
  if (depth > kDeepest) return;
  const auto [first, last] = stack.below.equal_range(index);
  for (auto it = first; it != last; ++it) {
    const auto row = stack.rows.find(it->second);
    if (row == stack.rows.end() || !seen.insert(it->second).second) continue;
    if (row->second.InterfaceAndOperStatusFlags.FilterInterface)
      AddLower(stack, it->second, depth + 1, seen, lower);
    else
      lower.push_back(FactsOf(stack, row->second, depth, seen));
  }
}

}  // namespace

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
  const InterfaceStack stack = ReadInterfaceStack();
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    AdapterFacts facts{static_cast<std::uint32_t>(adapter->IfType),
                       adapter->OperStatus == IfOperStatusUp,
                       0,
                       true,
                       {}};
    if (const auto row = stack.rows.find(adapter->IfIndex); row != stack.rows.end()) {
      std::set<NET_IFINDEX> seen{adapter->IfIndex};
      facts = FactsOf(stack, row->second, 0, seen);
      facts.up = adapter->OperStatus == IfOperStatusUp;
    }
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
