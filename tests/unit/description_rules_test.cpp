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

}  // namespace
}  // namespace lanbed
