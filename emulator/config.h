// What one emulated storage device is: read from its JSON config file.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "emulator/hostile.h"
#include "emulator/smb_config.h"
#include "protocol/message.h"

namespace nasemu {

// A config file that cannot be used; the message names the field.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ReplyTo {
  Group,   // multicast to the group
  Host,    // unicast to port 13579 of the requesting host
  Source,  // unicast to the request's source address and port
};

struct ExtraDatagram {
  std::vector<std::uint8_t> bytes;
  bool echo = false;  // bytes 1 to 10 replaced by the request's ClientId
  int count = 1;
};

enum class ReplyMode {
  Now,
  Late,   // after delay_ms
  Never,  // received and logged, not answered
  Stale,  // the previous query answer's value, with the current request's echo
};

struct ReplyTiming {
  ReplyMode mode = ReplyMode::Now;
  int delay_ms = 0;  // Late only
};

struct QueryAnswer {
  std::string value = {};
  ReplyTiming reply = {};
  int times = -1;         // answers that give `value` before `then` is given; -1: every one
  std::string then = {};  // the value of every answer after those
};

struct LoginConfig {
  std::string user = "admin";
  std::string password;
  std::uint8_t result = 1;  // the answer to a login that matches; 0 for one that does not
  ReplyTiming reply;        // never Stale
};

// What a SetStaticAddress does to the device.
enum class StaticMove {
  New,     // takes the new address and answers from it
  Old,     // stays and answers from its old address
  Silent,  // takes the new address and does not answer
};

struct DeviceConfig {
  std::array<std::uint8_t, 6> device_id{};
  std::string ip;
  std::string netmask;
  std::string gateway;
  bool dhcp = false;
  std::string name;

  bool plain_reply = true;      // answers Discover with a DiscoverReply
  bool extended_reply = false;  // and/or with a DiscoverReplyEx
  std::uint8_t device_type = 3;
  std::uint8_t device_subtype = 3;

  ReplyTo reply_to = ReplyTo::Group;
  ReplyTo set_reply_to = ReplyTo::Group;  // where Set answers go; reply_to unless given
  std::string group = std::string(quenby::kGroupAddress);
  int reply_delay_ms = 0;
  int drop_replies = 0;  // this many of the first replies are not sent
  int drop_answers = 0;  // nor this many of the first answers to logins, queries and Sets
  std::vector<ExtraDatagram> extra_datagrams;  // sent before every reply
  std::string log_path;                        // every datagram received, as hex
  std::string sets_log_path;                   // every Set accepted, as a JSON line
  std::string shares_path;                     // one folder per volume; none when empty
  std::vector<std::string> share_folders;      // made below it, relative

  LoginConfig login;
  // What the queries are answered, by sub-code.
  std::map<quenby::SubCode, QueryAnswer> answers;

  StaticMove static_move = StaticMove::New;
  std::vector<std::string> dhcp_pool;     // addresses a SetDhcp hands out, in order
  std::set<quenby::SubCode> silent_sets;  // Sets recorded and carried out, not answered

  bool web_page = true;  // an HTTP server on port 80 answers GET with a page naming the device
  std::optional<SmbConfig> smb;  // smbd serves the volumes' folders as shares; none when absent

  HostileConfig hostile;  // what a broken or malicious device does besides
};

DeviceConfig ParseConfig(const std::string& json_text);
DeviceConfig LoadConfig(const std::string& path);

// The volumes a device with an smb block serves: those of its volumes answer's first value.
std::vector<std::string> ServedVolumes(const DeviceConfig& config);
}  // namespace nasemu
