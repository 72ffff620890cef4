// One device operation on a table of three devices, answered by the datagrams of the input.
#include "protocol/dotted_quad.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/scripted_lan.h"

using namespace quenby;
using namespace std::chrono_literals;

namespace {

using OperationCall = std::int32_t (*)(ProtocolState&);
constexpr OperationCall kOperations[] = {
    Login,           QueryVolumes,  QueryWorkgroup,   QueryCodepage, QueryIdeok, QuerySharename,
    QueryBtFirmware, QueryDomain,   SetStaticAddress, SetDhcp,       SetParam5,  SetWorkgroup,
    SetCodepage,     SetAccessMode, SendControl,      NotifyAddOn,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::InputReader input(data, size);
  const OperationCall operation = kOperations[input.Byte() % std::size(kOperations)];
  fuzzing::ScriptedLan lan({"10.0.0.9"});
  ProtocolState& state = lan.state;
  for (const char* ip : {"10.0.0.20", "10.0.0.21", "10.0.0.22"}) {
    DeviceRecord record{.ip = ip, .netmask = "255.255.255.0", .gateway = "10.0.0.1"};
    record.key.addr = *DottedQuadBytes(ip);
    state.devices.Append(record);
  }
  RequestContext& context = state.context;
  context.selected_ip.Set("10.0.0.20");
  context.ip.Set("10.0.0.50");
  context.netmask.Set("255.255.255.0");
  lan.Script(input, 1ms, 53ms);

  operation(state);
  fuzzing::CheckTable(state.devices, state.session.iface_count);
  fuzzing::CheckVolumes(state.volumes);
  // The selected device is still one of the table's, under its new address after a move.
  FUZZ_CHECK(state.devices.ContainsIp(context.selected_ip.view()));
  FUZZ_CHECK(state.devices.count() == 3);
  return 0;
}
