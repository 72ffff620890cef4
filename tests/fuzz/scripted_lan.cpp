#include "tests/fuzz/scripted_lan.h"

#include <set>

#include "protocol/dotted_quad.h"
#include "tests/fuzz/fuzz_check.h"

namespace quenby::fuzzing {

ScriptedLan::ScriptedLan(std::vector<std::string> host_addresses) {
  sockets.host_addresses = std::move(host_addresses);
  FUZZ_CHECK(StartNetwork(state.session, sockets, clock));
}

void ScriptedLan::Script(InputReader& input, std::chrono::milliseconds first,
                         std::chrono::milliseconds gap) {
  const NetSession& session = state.session;
  for (auto at = first; !input.empty(); at += gap) {
    const std::uint8_t how = input.Byte();
    const SocketHandle socket = session.recv_socket[(how & 7) % session.iface_count];
    const auto piece = input.Piece(kBufferSize);
    if (how & 8) {
      sockets.DeliverError(socket, at);
      continue;
    }
    std::vector<std::uint8_t> bytes(piece.begin(), piece.end());
    if (!(how & 16) && bytes.size() >= 7)
      std::copy_n(session.client_id.begin(), 6, bytes.begin() + 1);
    sockets.Deliver(socket, std::move(bytes), at);
  }
}

void CheckTable(const DeviceTable& devices, int iface_count) {
  std::set<std::string> addresses;
  for (const DeviceRecord& record : devices.records()) {
    FUZZ_CHECK(record.name.size() <= kNameMax);
    for (const std::string* text : {&record.ip, &record.netmask, &record.gateway})
      FUZZ_CHECK(text->size() <= kAddressTextMax);
    FUZZ_CHECK(record.dhcp.size() <= 1);
    FUZZ_CHECK(addresses.insert(record.ip).second);
    FUZZ_CHECK(DottedQuadBytes(record.ip) == record.key.addr);
    FUZZ_CHECK(record.iface >= 0 && record.iface < iface_count);
  }
}

void CheckVolumes(const VolumeList& volumes) {
  std::set<std::string> names;
  for (const VolumeEntry& entry : volumes.entries()) {
    FUZZ_CHECK(!entry.name.empty() && entry.name.size() <= kVolumeNameMax);
    FUZZ_CHECK(names.insert(entry.name).second);
  }
}

}  // namespace quenby::fuzzing
