// How quenbyctl shows device texts: text a terminal and grep take as text, whatever the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/output/device_output.h"

namespace quenby {
namespace {

TEST(ShownText, EscapesEveryByteThatIsNotValidUtf8) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"ascii", "NAS-A", "NAS-A"},
      {"control bytes", "a\x1b[2Jb\x7f", "a?[2Jb?"},
      {"valid two, three and four bytes", "CAF\xC3\x89 \xE2\x82\xAC \xF0\x9F\x92\xBE",
       "CAF\xC3\x89 \xE2\x82\xAC \xF0\x9F\x92\xBE"},
      {"a code-page byte", "caf\xE9", "caf\\xe9"},
      {"a cut sequence at the end", "x\xE2\x82", "x\\xe2\\x82"},
      {"a lead without its follower",
       "\xC3"
       "A",
       "\\xc3A"},
      {"a lone follower", "\x80", "\\x80"},
      {"overlong", "\xC0\x80\xE0\x80\x80", "\\xc0\\x80\\xe0\\x80\\x80"},
      {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"the highest", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"never a lead", "\xF5\xFF", "\\xf5\\xff"},
      // The C1 controls, valid UTF-8 that a terminal obeys: U+009B is CSI.
      {"CSI",
       "NAS\xC2\x9B"
       "31m",
       "NAS\\xc2\\x9b31m"},
      {"the first and last C1", "\xC2\x80\xC2\x9F", "\\xc2\\x80\\xc2\\x9f"},
      {"no-break space, past them",
       "a\xC2\xA0"
       "b",
       "a\xC2\xA0"
       "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.name;
}

DeviceTable Devices(const std::vector<std::string>& names) {
  DeviceTable devices;
  int last = 10;
  for (const std::string& name : names) {
    DeviceRecord record;
    record.name = name;
    record.ip = "10.77.1." + std::to_string(last++);
    record.netmask = "255.255.255.0";
    record.dhcp = "0";
    devices.Append(record);
  }
  return devices;
}

TEST(DevicesAsTable, ColumnsAlignByCharacterAndNoRawByteIsShown) {
  NetSession session;
  session.iface_count = 1;
  session.local_ip[0] = "10.77.1.2";
  const std::string table = DevicesAsTable(Devices({"CAF\xC3\x89", "caf\xE9", "NAS",
                                                    "N\xC2\x9B"
                                                    "1m"}),
                                           session);
  EXPECT_EQ(table,
            "NAME         IP          NETMASK        GATEWAY  DHCP  INTERFACE\n"
            "CAF\xC3\x89         10.77.1.10  255.255.255.0           no    0 (10.77.1.2)\n"
            "caf\\xe9      10.77.1.11  255.255.255.0           no    0 (10.77.1.2)\n"
            "NAS          10.77.1.12  255.255.255.0           no    0 (10.77.1.2)\n"
            "N\\xc2\\x9b1m  10.77.1.13  255.255.255.0           no    0 (10.77.1.2)\n");
}

TEST(DevicesAsJson, OneLineAsEveryJsonOutput) {
  NetSession session;
  const std::string json = DevicesAsJson(Devices({"A", "caf\xE9"}), session);
  EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 1) << json;
  EXPECT_EQ(json.back(), '\n');
  EXPECT_EQ(nlohmann::json::parse(json)[1]["name"], "caf\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quenby
