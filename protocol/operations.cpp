#include "protocol/operations.h"

#include <optional>
#include <string>

#include "protocol/dotted_quad.h"
#include "protocol/transaction.h"

namespace quenby {
namespace {

std::optional<Datagram> Transact(ProtocolState& state, Operation operation,
                                 const RequestBuilder& build) {
  const RequestContext& context = state.context;
  return RunTransaction(state.session, state.devices, ProfileOf(operation),
                        {context.selected_ip.view(), context.ip.view()}, build,
                        state.resend ? state.resend(operation) : Resend{}, &state.surplus);
}

std::optional<Datagram> TransactQuery(ProtocolState& state, Operation operation, SubCode subcode) {
  return Transact(state, operation, [&](const DeviceKey& key, RequestBuffer& out) {
    return BuildQuery(out, state.session.client_id, key, subcode);
  });
}

// The query's value goes to the console first, as the device sent it, then into its field.
QueryAnswer AskQuery(ProtocolState& state, Operation operation, SubCode subcode, BoundedText& field,
                     std::string_view trace_name) {
  const auto reply = TransactQuery(state, operation, subcode);
  if (!reply) return QueryAnswer::None;
  const std::string value = ReplyValueText(*reply);
  if (state.trace) state.trace(std::string(trace_name) + "=" + value + "\n");
  return field.Set(value) ? QueryAnswer::Written : QueryAnswer::TooLong;
}

std::int32_t RunQuery(ProtocolState& state, Operation operation, SubCode subcode,
                      BoundedText& field, std::string_view trace_name) {
  return AskQuery(state, operation, subcode, field, trace_name) == QueryAnswer::Written ? 1 : 0;
}

std::optional<Datagram> TransactSet(ProtocolState& state, Operation operation, SubCode subcode,
                                    std::string_view value) {
  const RequestContext& context = state.context;
  return Transact(state, operation, [&](const DeviceKey& key, RequestBuffer& out) {
    return BuildSet(out, state.session.client_id, key, subcode, context.netmask.view(),
                    context.gateway.view(), value);
  });
}

std::int32_t RunSet(ProtocolState& state, Operation operation, SubCode subcode,
                    const BoundedText& field) {
  return TransactSet(state, operation, subcode, field.view()) ? 1 : 0;
}

}  // namespace

std::int32_t Login(ProtocolState& state) {
  return LoginAnswer(state).value_or(0);
}

std::optional<std::int32_t> LoginAnswer(ProtocolState& state) {
  const RequestContext& context = state.context;
  const auto reply =
      Transact(state, Operation::Login, [&](const DeviceKey& key, RequestBuffer& out) {
        return BuildLogin(out, state.session.client_id, key, context.user.view(),
                          context.password.view());
      });
  if (!reply) return std::nullopt;
  return static_cast<std::int8_t>(reply->At(28));
}

std::int32_t QueryVolumes(ProtocolState& state) {
  state.volumes.Clear();
  const auto reply = TransactQuery(state, Operation::QueryVolumes, SubCode::QueryVolumes);
  if (!reply) return 0;
  state.volumes.Fill(ReplyValueText(*reply));
  return 1;
}

std::int32_t QueryWorkgroup(ProtocolState& state) {
  return RunQuery(state, Operation::QueryWorkgroup, SubCode::QueryWorkgroup,
                  state.context.workgroup, "workgroup");
}

std::int32_t QueryCodepage(ProtocolState& state) {
  return QueryCodepageAnswer(state) == QueryAnswer::Written ? 1 : 0;
}

QueryAnswer QueryCodepageAnswer(ProtocolState& state) {
  return AskQuery(state, Operation::QueryCodepage, SubCode::QueryCodepage, state.context.codepage,
                  "codepage");
}

std::int32_t QueryIdeok(ProtocolState& state) {
  return QueryIdeokAnswer(state) == QueryAnswer::Written ? 1 : 0;
}

QueryAnswer QueryIdeokAnswer(ProtocolState& state) {
  return AskQuery(state, Operation::QueryIdeok, SubCode::QueryIdeok, state.context.ideok, "ideok");
}

std::int32_t QuerySharename(ProtocolState& state) {
  return QuerySharenameAnswer(state) == QueryAnswer::Written ? 1 : 0;
}

QueryAnswer QuerySharenameAnswer(ProtocolState& state) {
  return AskQuery(state, Operation::QuerySharename, SubCode::QuerySharename,
                  state.context.sharename, "sharename");
}

std::int32_t QueryBtFirmware(ProtocolState& state) {
  return QueryBtFirmwareAnswer(state) == QueryAnswer::Written ? 1 : 0;
}

QueryAnswer QueryBtFirmwareAnswer(ProtocolState& state) {
  return AskQuery(state, Operation::QueryBtFirmware, SubCode::QueryBtFirmware,
                  state.context.bt_firmware, "bt_firmware");
}

std::int32_t QueryDomain(ProtocolState& state) {
  return RunQuery(state, Operation::QueryDomain, SubCode::QueryDomain, state.context.domain,
                  "domain");
}

std::int32_t SetStaticAddress(ProtocolState& state) {
  RequestContext& context = state.context;
  if (!TransactSet(state, Operation::SetStaticAddress, SubCode::SetStaticAddress,
                   context.ip.view()))
    return 0;
  // The answer came from `ip` itself, so it is a well-formed address.
  if (DeviceRecord* record = state.devices.FindByIp(context.selected_ip.view())) {
    record->ip = context.ip.str();
    record->netmask = context.netmask.str();
    record->gateway = context.gateway.str();
    record->key.addr = *DottedQuadBytes(context.ip.view());
  }
  context.selected_ip.Set(context.ip.view());
  return 1;
}

std::int32_t SetDhcp(ProtocolState& state) {
  RequestContext& context = state.context;
  const auto reply = TransactSet(state, Operation::SetDhcp, SubCode::SetDhcp, {});
  if (!reply) return 0;
  const std::string new_ip = ReplyAddressText(*reply);
  if (DeviceRecord* record = state.devices.FindByIp(context.selected_ip.view())) {
    record->ip = new_ip;
    record->key.addr = *DottedQuadBytes(new_ip);  // a reply's own address text
  }
  context.selected_ip.Set(new_ip);
  return 1;
}

std::int32_t SetParam5(ProtocolState& state) {
  return RunSet(state, Operation::SetParam5, SubCode::SetParam5, state.context.param5);
}

std::int32_t SetWorkgroup(ProtocolState& state) {
  return RunSet(state, Operation::SetWorkgroup, SubCode::SetWorkgroup, state.context.workgroup);
}

std::int32_t SetCodepage(ProtocolState& state) {
  return RunSet(state, Operation::SetCodepage, SubCode::SetCodepage, state.context.codepage);
}

std::int32_t SetAccessMode(ProtocolState& state) {
  return RunSet(state, Operation::SetAccessMode, SubCode::SetAccessMode, state.context.access_mode);
}

std::int32_t SendControl(ProtocolState& state) {
  return RunSet(state, Operation::SendControl, SubCode::SendControl, state.context.control);
}

std::int32_t NotifyAddOn(ProtocolState& state) {
  return RunSet(state, Operation::NotifyAddOn, SubCode::NotifyAddOn, state.context.addon);
}

}  // namespace quenby
