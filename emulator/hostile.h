// What a broken or malicious device does on top of answering: streams of stray datagrams,
// spoiled copies of its replies, a crowd of devices in one process. All of it comes from the
// "hostile" block of the config; none of it is on unless asked for.
#pragma once

#include <chrono>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <vector>

namespace nasemu {

struct DeviceConfig;

enum class StrayKind {
  Other,      // datagrams of kinds that are neither requests nor replies, and other requests
  Oversized,  // longer than the 4096 bytes any reader keeps
  Foreign,    // replies of every kind to a ClientId that never asked
};

// Datagrams sent to the group at a steady rate from the start, until `seconds` have passed or
// `count` went out, whichever comes first.
struct StrayStream {
  int rate = 0;  // per second; 0: no stream
  int seconds = 0;
  long count = 0;
  std::vector<StrayKind> kinds;  // taken in turn
  bool from_query = false;       // starts with the first Query or Set received, not at once
};

struct HostileConfig {
  StrayStream stream;
  bool truncated_replies = false;  // every reply comes after copies of it cut short
  std::string wrong_address;       // Query and Set replies come after a copy from this address
  bool overlong_name = false;      // discovery replies give a name length past their end
  int crowd = 0;                   // more devices answering from the addresses after "ip"
};

// Reads the "hostile" block of the config, when there is one, and "name_hex", the device's name
// as raw bytes; throws ConfigError.
void ReadHostile(const nlohmann::json& root, DeviceConfig& config);

// The datagrams to send in place of one reply of the device.
std::vector<std::vector<std::uint8_t>> HostileReplies(const std::vector<std::uint8_t>& reply,
                                                      const HostileConfig& hostile);

// The configs of the crowd's devices: the device's own, each at the next address, with its own
// id and a name that ends in its number, answering only.
std::vector<DeviceConfig> CrowdOf(const DeviceConfig& device);

class StrayStreamSender {
 public:
  using Clock = std::chrono::steady_clock;
  StrayStreamSender(StrayStream stream, Clock::time_point start)
      : stream_(std::move(stream)), start_(start), started_(!stream_.from_query) {}

  // A datagram came in: the first Query or Set starts a stream that waits for one.
  void Received(std::span<const std::uint8_t> datagram, Clock::time_point now);

  bool Running(Clock::time_point now) const;
  // The datagrams due by `now` that have not gone out yet.
  std::vector<std::vector<std::uint8_t>> TakeDue(Clock::time_point now);
  long sent() const { return sent_; }

 private:
  std::vector<std::uint8_t> Stray(long index) const;

  StrayStream stream_;
  Clock::time_point start_;
  bool started_;
  long sent_ = 0;
};

}  // namespace nasemu
