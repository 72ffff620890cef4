// A device from a small config, and the requests one utility sends it, for the emulated
// device's tests.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "emulator/config.h"
#include "emulator/responder.h"
#include "tests/unit/reply_bytes.h"

namespace nasemu::testing {

using nlohmann::json;
using quenby::SubCode;
using quenby::testing::Bytes;

inline const json kMinimal = {{"device_id", "0014fd2a3b4c"},
                              {"ip", "10.0.0.5"},
                              {"netmask", "255.0.0.0"},
                              {"name", "Archive"}};

inline json With(json config, const std::string& field, json value) {
  config[field] = std::move(value);
  return config;
}
inline json Without(json config, const std::string& field) {
  config.erase(field);
  return config;
}

inline quenby::DeviceKey KeyAt(std::array<std::uint8_t, 4> addr) {
  return {{0x00, 0x14, 0xfd, 0x2a, 0x3b, 0x4c}, addr};
}

class ResponderTest : public ::testing::Test {
 protected:
  // The minimal config plus `extra` fields.
  static Responder Device(const json& extra = json::object()) {
    json config = kMinimal;
    config.update(extra);
    return Responder(ParseConfig(config.dump()));
  }
  Bytes Sent(std::size_t length) const { return {request.begin(), request.begin() + length}; }
  Bytes Discover() { return Sent(quenby::BuildDiscover(request, client)); }
  Bytes Query(const quenby::DeviceKey& to, SubCode subcode) {
    return Sent(quenby::BuildQuery(request, client, to, subcode));
  }
  Bytes Login(const quenby::DeviceKey& to, std::string_view user, std::string_view password) {
    return Sent(quenby::BuildLogin(request, client, to, user, password));
  }
  Bytes Set(const quenby::DeviceKey& to, SubCode subcode, std::string_view value,
            std::string_view netmask = "", std::string_view gateway = "") {
    return Sent(quenby::BuildSet(request, client, to, subcode, netmask, gateway, value));
  }

  // The value a query gets, or nothing when it gets no answer.
  std::optional<std::string> Answer(Responder& device, const quenby::DeviceKey& to,
                                    SubCode subcode) {
    const auto out = device.Handle(Query(to, subcode), from).datagrams;
    if (out.empty()) return std::nullopt;
    return quenby::ReplyValueText(quenby::testing::AsDatagram(out.back().bytes));
  }
  // The device as its discovery reply shows it.
  quenby::DiscoveryReply Discovered(Responder& device) {
    const auto out = device.Handle(Discover(), from).datagrams;
    EXPECT_EQ(out.size(), 1u);
    if (out.empty()) return {};
    return quenby::ReadDiscoveryReply(quenby::testing::AsDatagram(out[0].bytes)).value();
  }

  quenby::ClientId client{0x5a, 0x17, 0xc3, 0x08, 0x9e, 0x41, 0, 0, 0, 0};
  quenby::RequestBuffer request{};
  const Endpoint from{"10.0.0.9", 40000};
  const quenby::DeviceKey own_key = KeyAt({10, 0, 0, 5});
};

// The message a config is refused with, or "(accepted)".
inline std::string ConfigErrorOf(const std::string& text) {
  try {
    ParseConfig(text);
  } catch (const ConfigError& error) {
    return error.what();
  }
  return "(accepted)";
}

}  // namespace nasemu::testing
