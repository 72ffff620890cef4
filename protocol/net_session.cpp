#include "protocol/net_session.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "protocol/dotted_quad.h"

namespace quenby {

ClientId MakeClientId(unsigned seed) {
  ClientId id{};
  std::srand(seed);
  for (int i = 0; i < 6; ++i) id[i] = static_cast<std::uint8_t>(std::rand() & 0xFF);
  return id;
}

namespace {

// An index as the command line shows it: decimal digits, no leading zero, within the list.
std::optional<int> IndexIn(std::string_view text, std::size_t count) {
  if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0') ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int index = std::stoi(std::string(text));
  if (static_cast<std::size_t>(index) >= count) return std::nullopt;
  return index;
}

}  // namespace

InterfaceChoice ChooseInterfaces(const std::vector<LocalInterface>& listed, std::string_view only) {
  InterfaceChoice choice;
  if (only.empty()) {
    for (int i = 0; i < static_cast<int>(listed.size()) && i < kMaxInterfaces; ++i)
      choice.indexes.push_back(i);
    return choice;
  }
  if (const auto index = IndexIn(only, listed.size())) {
    choice.indexes.push_back(*index);
    return choice;
  }
  std::string named;
  for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
    if (listed[i].address != only && listed[i].name != only) continue;
    choice.indexes.push_back(i);
    named += (named.empty() ? "" : ", ") + std::to_string(i) + " (" + listed[i].address + ")";
  }
  if (choice.indexes.empty()) {
    // Listed, so that the user can pick one without another command.
    std::string there;
    for (int i = 0; i < static_cast<int>(listed.size()); ++i)
      there += (i == 0 ? ": " : ", ") + std::to_string(i) + " " + listed[i].name + " (" +
               listed[i].address + ")";
    choice.error = "no interface '" + std::string(only) + "' among the " +
                   std::to_string(listed.size()) + " listed" + there;
  } else if (choice.indexes.size() > 1) {
    choice.error = "the interface '" + std::string(only) + "' has several addresses: " + named +
                   "; name one by index or address";
    choice.indexes.clear();
  }
  return choice;
}

bool StartNetwork(NetSession& session, SocketLayer& sockets, Clock& clock, std::string_view group) {
  return StartNetwork(session, sockets, clock, group, InterfaceSource::HostName, {});
}

bool StartNetwork(NetSession& session, SocketLayer& sockets, Clock& clock, std::string_view group,
                  InterfaceSource source, std::string_view only) {
  if (!sockets.Startup()) return false;
  session = NetSession{};
  session.sockets = &sockets;
  session.clock = &clock;

  if (source == InterfaceSource::HostName) {
    for (std::string& address : sockets.HostAddresses())
      session.listed.push_back({{}, std::move(address), LinkKind::Unknown});
  } else {
    // Numbered by address: each system lists its interfaces in an order of its own (Wine's
    // host-name lookup the other way round from Linux's cards), and --iface 1 must be one
    // interface whichever build runs.
    session.listed = sockets.OwnInterfaces();
    std::stable_sort(session.listed.begin(), session.listed.end(),
                     [](const LocalInterface& a, const LocalInterface& b) {
                       return HostOrder(a.address) < HostOrder(b.address);
                     });
  }
  const InterfaceChoice choice = ChooseInterfaces(session.listed, only);
  session.choice_error = choice.error;
  for (int index : choice.indexes) {
    session.iface_number[session.iface_count] = index;
    session.local_ip[session.iface_count++] = session.listed[index].address;
  }
  session.client_id = MakeClientId(static_cast<unsigned>(clock.NowSeconds()));
  session.group_addr = {std::string(group), kDevicePort};

  // All send sockets first, then all receive sockets.
  for (int i = 0; i < session.iface_count; ++i) session.send_socket[i] = sockets.OpenSendSocket();
  for (int i = 0; i < session.iface_count; ++i)
    session.recv_socket[i] =
        sockets.OpenReceiveSocket(session.local_ip[i], session.group_addr.address, kDevicePort);
  session.state = NetSession::State::Running;
  return true;
}

void StopNetwork(NetSession& session) {
  if (session.state != NetSession::State::Running) return;
  for (int i = 0; i < session.iface_count; ++i) {
    session.sockets->Close(session.send_socket[i]);
    session.sockets->Close(session.recv_socket[i]);
    session.send_socket[i] = session.recv_socket[i] = kNoSocket;
  }
  session.sockets->Cleanup();
  session.state = NetSession::State::Stopped;
}

}  // namespace quenby
