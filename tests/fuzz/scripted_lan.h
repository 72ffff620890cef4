// The protocol on the scripted socket layer, fed with datagrams taken from a fuzz input, and
// the rules that the device table keeps whatever the LAN sends.
#pragma once

#include "protocol/operations.h"
#include "tests/fakes/fake_network.h"
#include "tests/fuzz/input_reader.h"

namespace quenby::fuzzing {

struct ScriptedLan {
  // A running session on `host_addresses`, one interface each.
  explicit ScriptedLan(std::vector<std::string> host_addresses);

  // Scripts the rest of the input as datagrams and receive errors, each `gap` after the one
  // before from `first` on. Each piece starts with a byte that picks the interface (bits 0-2),
  // makes a receive error (bit 3) or keeps the piece's own echo (bit 4); without that, bytes 1
  // to 6 are this session's ClientId so that the reply reaches the readers.
  void Script(InputReader& input, std::chrono::milliseconds first, std::chrono::milliseconds gap);

  testing::FakeClock clock;
  testing::FakeSockets sockets{clock};
  ProtocolState state;
};

// No record with a text longer than its field, no two records with one address, every key's
// address the record's own.
void CheckTable(const DeviceTable& devices, int iface_count);
void CheckVolumes(const VolumeList& volumes);

}  // namespace quenby::fuzzing
