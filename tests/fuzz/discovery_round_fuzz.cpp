// One discovery round on two interfaces, answered by the datagrams of the input.
#include "protocol/discovery.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/scripted_lan.h"

using namespace quenby;
using namespace std::chrono_literals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::InputReader input(data, size);
  const std::uint8_t filters = input.Byte();
  fuzzing::ScriptedLan lan({"10.0.0.9", "192.168.5.9"});
  lan.Script(input, 0ms, 7ms);

  ProtocolState& state = lan.state;
  DiscoverDevices(state.session, state.devices, filters & 3, (filters >> 2) & 3);
  fuzzing::CheckTable(state.devices, state.session.iface_count);
  // At most 32 datagrams read per interface: a stream of them does not keep the round going.
  for (int i = 0; i < state.session.iface_count; ++i)
    FUZZ_CHECK(lan.sockets.CountedPollsOf(state.session.recv_socket[i]) <= kDiscoveryPolls);
  return 0;
}
