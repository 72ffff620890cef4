// The rules a LAN description must keep before a bed runs ip(8) with its texts.
#include "testbed/description_rules.h"

#include <gtest/gtest.h>

#include "testbed/lan_description.h"

namespace lanbed {
namespace {

using nlohmann::json;

json Good() {
  json description =
      Bed("rules", 2, {PcInterface(0), PcInterface(1)}, {Device(0, 10, "A"), Device(1, 20, "B")});
  description["name"] = "rules";
  return description;
}

std::string ErrorOf(const json& description) {
  try {
    CheckDescription(description);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(LanDescription, TakesTheDescriptionsOfTheTests) {
  EXPECT_EQ(ErrorOf(Good()), "(accepted)");
  json parsed = json::parse(Good().dump());  // numbers read from text are unsigned
  parsed["pc"]["hostname"] = "office-pc";
  parsed["pc"]["host_addresses"] = {"10.77.2.2", "10.77.1.2"};
  EXPECT_EQ(ErrorOf(parsed), "(accepted)");
}

TEST(LanDescription, RefusesWhatTheBedWouldCarryOutWrongly) {
  const std::string zero("10.77.1.10\0x", 12);
  const std::pair<json::json_pointer, json> cases[] = {
      {json::json_pointer("/name"), "Demo"},
      {json::json_pointer("/name"), 5},
      {json::json_pointer("/lans"), 0},
      {json::json_pointer("/lans"), 100000},
      {json::json_pointer("/lans"), "2"},
      {json::json_pointer("/pc/hostname"), "pc\n10.0.0.1 other"},
      {json::json_pointer("/pc/interfaces/0/lan"), 2},
      {json::json_pointer("/pc/interfaces/0/lan"), -1},
      {json::json_pointer("/pc/interfaces/0/addresses/0"), "-n/24"},
      {json::json_pointer("/pc/interfaces/0/addresses/0"), "10.77.1.2"},
      {json::json_pointer("/pc/interfaces/0/addresses/0"), "10.77.1.2/33"},
      {json::json_pointer("/pc/interfaces/0/wireless"), "yes"},
      {json::json_pointer("/pc/host_addresses"), {"pc"}},
      {json::json_pointer("/devices/1/lan"), 5},
      {json::json_pointer("/devices/0/nasemu/ip"), zero},
      {json::json_pointer("/devices/0/nasemu/netmask"), 24},
      {json::json_pointer("/devices/0"), "device"},
  };
  for (const auto& [where, value] : cases) {
    json description = Good();
    description[where] = value;
    SCOPED_TRACE(where.to_string());
    EXPECT_NE(ErrorOf(description), "(accepted)");
  }
  EXPECT_NE(ErrorOf(json::array()), "(accepted)");
}

// Each refusal names its field as nasemu's messages do, and says why.
TEST(LanDescription, RefusesUnknownFieldsAndDevicesThatWouldAnswerAsOne) {
  const json crowd = {{"crowd", 3}};
  struct Case {
    const char* where;
    json value;
    std::string says;
  } cases[] = {
      {"/colour", "blue", "'colour': unknown field"},
      {"/pc/colour", "blue", "'pc.colour': unknown field"},
      {"/pc/interfaces/1/mtu", 9000, "'pc.interfaces[1].mtu': unknown field"},
      {"/devices/1/netns", "x", "'devices[1].netns': unknown field"},
      {"/devices/1/nasemu/netmask", "255.0.255.0", "'devices[1].nasemu.netmask': must be ones"},
      // Two devices at one address of one LAN, a device at the PC's address on any LAN.
      {"/devices/2/lan", 1,
       "'devices[2].nasemu.ip': 10.77.2.20 is also the address of devices[1] on LAN 1"},
      {"/devices/0/nasemu/ip", "10.77.1.2",
       "'devices[0].nasemu.ip': 10.77.1.2 is an address of the PC"},
      {"/devices/1/nasemu/ip", "10.77.1.2",
       "'devices[1].nasemu.ip': 10.77.1.2 is an address of the PC"},
      // A crowd takes the addresses after its device's: 10.77.1.11 to .13.
      {"/devices/3/nasemu/ip", "10.77.1.12",
       "'devices[0].nasemu.hostile.crowd': member 2: 10.77.1.12 is also the address of devices[3]"},
      {"/devices/1/nasemu/hostile", crowd,
       "'devices[1].nasemu.hostile.crowd': member 2: its id is also the id of devices[0]'s "
       "member 1"},
      {"/devices/3/nasemu/device_id", "02d0b801000b",
       "'devices[0].nasemu.hostile.crowd': member 1: its id is also the id of devices[3]"},
      {"/devices/0/nasemu/ip", "223.255.255.253",
       "'devices[0].nasemu.hostile.crowd': its members pass the last unicast address"},
  };
  for (const Case& c : cases) {
    // A crowd at LAN 0's .10, twins at LAN 1's and 2's .20, one more device at LAN 0's .30.
    json description = Bed("rules", 3, {PcInterface(0), PcInterface(1)},
                           {Device(0, 10, "A", {{"hostile", crowd}}), Device(1, 20, "B"),
                            Device(2, 20, "B"), Device(0, 30, "C")});
    description["devices"][1]["nasemu"]["device_id"] = "00d0b801aaaa";
    description["devices"][2]["nasemu"]["device_id"] = "00d0b801aaaa";
    description["devices"][2]["nasemu"]["ip"] = "10.77.2.20";
    EXPECT_EQ(ErrorOf(description), "(accepted)");
    if (std::string(c.where) == "/devices/1/nasemu/hostile")
      description["devices"][1]["nasemu"]["device_id"] = "00d0b8010009";  // one below A's
    description[json::json_pointer(c.where)] = c.value;
    SCOPED_TRACE(c.where);
    EXPECT_NE(ErrorOf(description).find(c.says), std::string::npos) << ErrorOf(description);
  }
}

}  // namespace
}  // namespace lanbed
