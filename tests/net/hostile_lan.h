// The hostile LAN of the end-to-end tests: devices that send malformed and stray datagrams, and
// a device behind a stream, as nasemu's hostile block makes them. Shared by the native, Wine and
// window tests.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/net/net_fixture.h"

namespace quenby::test {

// ESC [ 2 J, an OSC title sequence ended by BEL, CR LF, then two bytes that are not UTF-8.
inline constexpr const char* kEscapeNameHex = "1b5b324a1b5d303b6f776e6564070d0afffe";
// As quenbyctl's table shows it: control bytes masked, the bytes that are not UTF-8 escaped.
inline const std::string kEscapeNameShown = "?[2J?]0;owned???\\xff\\xfe";
inline const std::string kLongName(255, 'L');

// LAN 0 (10.77.1.0/24): a well-formed device that sends cut and wrong-address copies of every
// reply, the escape-sequence name, the 255-byte name, and one whose discovery replies give a
// name length past their end. LAN 1 (10.77.2.0/24): a crowd of 300 devices in one process.
inline json HostileLan(const std::string& stem) {
  const json common = {{"web_page", false},
                       {"login", {{"user", "admin"}, {"password", "pw-1"}}},
                       {"volumes", "HDD_1"}};
  const auto with = [&](json extra) {
    json config = common;
    config.update(extra);
    return config;
  };
  return Bed(
      stem, 2, {PcInterface(0), PcInterface(1)},
      {Device(0, 10, "Spoiler",
              with({{"hostile", {{"truncated_replies", true}, {"wrong_address", "10.77.1.99"}}}})),
       Device(0, 11, "Escapes", with({{"name_hex", kEscapeNameHex}})),
       Device(0, 12, kLongName, with(json::object())),
       Device(0, 13, "Overlong", with({{"hostile", {{"overlong_name", true}}}})),
       Device(1, 10, "Crowd", with({{"hostile", {{"crowd", 300}}}}))});
}

// A device at 10.77.1.10 that starts a stream of 5,000 datagrams of other kinds a second, for
// eight seconds, with the first Query or Set it receives; `extra` says how it answers.
inline json StreamLan(const std::string& stem, json extra) {
  json config = {{"web_page", false},
                 {"hostile", {{"stream", {{"rate", 5000}, {"seconds", 8}, {"from", "query"}}}}}};
  config.update(extra);
  return Bed(stem, 1, {PcInterface(0)}, {Device(0, 10, "Streamer", config)});
}

// What runs behind the stream, and how it must end.
struct StreamCase {
  std::string name;
  std::vector<std::string> command;  // a quenbyctl command, without --device
  json device;
  int exit_code;
  double bound_seconds;  // discovery, then the transaction's ceiling, then some room
};

inline void PrintTo(const StreamCase& c, std::ostream* out) {
  *out << c.name;
}

inline std::vector<StreamCase> StreamCases() {
  // The room leaves a loaded machine its start-up, well short of what a wait that began again at
  // every stray datagram would take: the stream's 8 s and then its whole ceiling.
  constexpr double kDiscovery = 1.1, kRoom = 3.0;
  const json login = {{"user", "admin"}, {"password", "pw-1"}};
  json late_login = login;
  late_login.update({{"reply", "late"}, {"delay_ms", 300}});
  json mute_login = login;
  mute_login["reply"] = "never";
  return {
      {"LoginUnanswered", {"login"}, {{"login", mute_login}}, 4, kDiscovery + 2.22 + kRoom},
      {"VolumesUnanswered",
       {"volumes"},
       {{"volumes", {{"reply", "never"}}}},
       4,  // silence, its own status
       kDiscovery + 4.64 + kRoom},
      {"LoginAnswered", {"login"}, {{"login", late_login}}, 0, kDiscovery + 2.22 + kRoom},
      {"VolumesAnswered",
       {"volumes"},
       {{"volumes", {{"value", "HDD_1"}, {"reply", "late"}, {"delay_ms", 300}}}},
       0,
       kDiscovery + 4.64 + kRoom},
  };
}

// No byte of the text is a control byte but the line feeds.
inline ::testing::AssertionResult NoControlBytes(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F)
      return ::testing::AssertionFailure() << "control byte " << int{byte} << " in: " << text;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quenby::test
