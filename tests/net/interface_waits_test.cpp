// quenbyctl on a PC with an idle second interface, beside late devices, late twins and a late
// holder of an address, after a lost answer, and behind a host that forges answers from ever new
// addresses.
#include <set>

#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

lanbed::CommandResult Ctl(const lanbed::LanBed& bed, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), Program("quenbyctl"));
  return bed.RunInPc(arguments);
}

TEST(InterfaceWaits, AnIdleSecondInterfaceWaitsOnlyWhenItIsWiFi) {
  // LAN 0 is wired: "prompt" answers at once, "late" 400 ms late, after the 30 ms that a wired
  // LAN's listing gives its last request. An idle second cable keeps that; an idle Wi-Fi card
  // may hear late answers, so the listing waits for them, and hears "late" too.
  struct Case {
    const char* name;
    json interfaces;
    std::set<std::string> listed;
  };
  json wireless = PcInterface(1);
  wireless["wireless"] = true;
  const Case cases[] = {
      {"one interface", {PcInterface(0)}, {"prompt"}},
      {"an idle second cable", {PcInterface(0), PcInterface(1)}, {"prompt"}},
      {"an idle Wi-Fi card", {PcInterface(0), wireless}, {"prompt", "late"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lanbed::LanBed bed(Bed("idleiface", 2, c.interfaces,
                           {Device(0, 10, "prompt", {{"codepage", "437"}}),
                            Device(0, 11, "late", {{"reply_delay_ms", 400}})}));
    EXPECT_EQ(Names(DiscoverJson(bed, {"discover", "--fast"})), c.listed);
    const auto query = Ctl(bed, {"codepage", "--device", "10.77.1.10"});
    EXPECT_EQ(query.exit_code, 0) << query.err;
    EXPECT_EQ(query.out, "codepage=437\n");
  }
}

TEST(InterfaceWaits, AChangeNeverReachesATwinThatDiscoverDoesNotList) {
  // Twin A answers 50 ms late on LAN 0, where a neighbour answers at once; twin B, at A's
  // address, answers at once on LAN 1. discover lists A; a change refuses (two ids) or, when
  // both are one device, reaches it on interface 0; never B.
  struct Case {
    const char* name;
    const char* b_id;
    int exit_code;
    bool a_changed;
  };
  const Case cases[] = {
      {"twins of two ids", "00d0b801010a", 2, false},
      {"one device on both LANs", "00d0b801000a", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json b = Device(1, 10, "B", {{"ip", "10.77.1.10"}, {"device_id", c.b_id}});
    lanbed::LanBed bed(
        Bed("latetwin", 2, {PcInterface(0), PcInterface(1)},
            {Device(0, 10, "A", {{"reply_delay_ms", 50}}), b, Device(0, 11, "neighbour")}));
    const json listed = DiscoverJson(bed);
    ASSERT_EQ(InterfacesByName(listed),
              (std::map<std::string, std::string>{{"A", "10.77.1.2"}, {"neighbour", "10.77.1.2"}}));
    const auto changed = Ctl(bed, {"set-workgroup", "--device", "10.77.1.10", "OFFICE"});
    EXPECT_EQ(changed.exit_code, c.exit_code) << changed.out << changed.err;
    if (c.exit_code == 2) {
      EXPECT_NE(changed.err.find("devices of different ids answer for 10.77.1.10"),
                std::string::npos)
          << changed.err;
    }
    // A late answer may cost a re-send of the same Set: A takes it once or twice.
    const json a_sets = bed.DeviceSets(0);
    EXPECT_EQ(!a_sets.empty(), c.a_changed) << a_sets.dump();
    for (const json& set : a_sets) EXPECT_EQ(set["value"], "OFFICE");
    EXPECT_TRUE(bed.DeviceSets(1).empty()) << bed.DeviceSets(1).dump();
  }
}

TEST(InterfaceWaits, LateDevicesOnACableAreFoundEveryTime) {
  // Behind a Wi-Fi bridge or a powerline adapter, or busy with their disks: three devices
  // answer 200 to 300 ms late on a cable, beside an idle second cable.
  lanbed::LanBed bed(Bed("latecable", 2, {PcInterface(0), PcInterface(1)},
                         {Device(0, 10, "LATE-1", {{"reply_delay_ms", 200}}),
                          Device(0, 11, "LATE-2", {{"reply_delay_ms", 250}, {"codepage", "437"}}),
                          Device(0, 12, "LATE-3", {{"reply_delay_ms", 300}})}));
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(Names(DiscoverJson(bed, {"discover", "--fast"})),
              (std::set<std::string>{"LATE-1", "LATE-2", "LATE-3"}));
    const auto query = Ctl(bed, {"codepage", "--device", "LATE-2"});
    EXPECT_EQ(query.exit_code, 0) << query.err;
    EXPECT_EQ(query.out, "codepage=437\n");
  }
  // A name that nobody has is said so, after as long as a plain discover listens.
  const auto missing = Ctl(bed, {"codepage", "--device", "LATE-9"});
  EXPECT_EQ(missing.exit_code, 3) << missing.err;
  EXPECT_NE(missing.err.find("LATE-9"), std::string::npos) << missing.err;
}

TEST(InterfaceWaits, AChangeHearsLateTwinsAndALateHolderOfTheNewAddress) {
  // Nothing is sent when two devices claim the name (at two addresses of LAN 0) or the address
  // (twins of two ids, on LAN 0 and LAN 1), both answering late, 60 and 90 ms, or when the
  // address a device moves to answers 90 ms late.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* said;
  };
  const Case cases[] = {
      {"a name that two devices claim",
       {"set-workgroup", "--device", "A", "OFFICE"},
       "devices at several addresses are named 'A': 10.77.1.10, 10.77.1.20"},
      {"twins at one address",
       {"set-workgroup", "--device", "10.77.1.10", "OFFICE"},
       "devices of different ids answer for 10.77.1.10"},
      {"a late holder of the new address",
       {"set-static", "--device", "B", "--ip", "10.77.1.50"},
       "another device answers for 10.77.1.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lanbed::LanBed bed(Bed(
        "latetwins", 2, {PcInterface(0), PcInterface(1)},
        {Device(0, 10, "A", {{"reply_delay_ms", 60}}), Device(0, 20, "A", {{"reply_delay_ms", 90}}),
         Device(1, 10, "T", {{"ip", "10.77.1.10"}, {"reply_delay_ms", 90}}), Device(0, 11, "B"),
         Device(0, 50, "holder", {{"reply_delay_ms", 90}})}));
    const auto run = Ctl(bed, c.arguments);
    EXPECT_EQ(run.exit_code, 2) << run.out << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    for (std::size_t device = 0; device < bed.device_count(); ++device)
      EXPECT_TRUE(bed.DeviceSets(device).empty()) << device << bed.DeviceSets(device).dump();
  }
}

TEST(InterfaceWaits, ANameStandsForItsDeviceNotForWhoeverHasItsAddress) {
  // N, 50 ms late on LAN 1, shares its address with X, prompt on LAN 0: a listing leaves N out
  // as X's twin. By its name, N is found and asked, never X. Two devices named W share an
  // address on the two LANs, both late: a change by that name is refused as twins, nothing sent.
  lanbed::LanBed bed(
      Bed("namedtwin", 2, {PcInterface(0), PcInterface(1)},
          {Device(0, 10, "X", {{"codepage", "437"}}),
           Device(1, 10, "N", {{"ip", "10.77.1.10"}, {"reply_delay_ms", 50}, {"codepage", "850"}}),
           Device(0, 20, "W", {{"reply_delay_ms", 60}}),
           Device(1, 20, "W", {{"ip", "10.77.1.20"}, {"reply_delay_ms", 90}})}));
  const auto twins = Ctl(bed, {"set-workgroup", "--device", "W", "OFFICE"});
  EXPECT_EQ(twins.exit_code, 2) << twins.out << twins.err;
  EXPECT_NE(twins.err.find("devices of different ids answer for 'W' at 10.77.1.20"),
            std::string::npos)
      << twins.err;
  EXPECT_TRUE(bed.DeviceSets(2).empty() && bed.DeviceSets(3).empty());
  const auto query = Ctl(bed, {"codepage", "--device", "N"});
  EXPECT_EQ(query.exit_code, 0) << query.err;
  EXPECT_EQ(query.out, "codepage=850\n");
  const auto changed = Ctl(bed, {"set-workgroup", "--device", "N", "OFFICE"});
  EXPECT_EQ(changed.exit_code, 0) << changed.err;
  EXPECT_TRUE(bed.DeviceSets(0).empty()) << bed.DeviceSets(0).dump();
  EXPECT_FALSE(bed.DeviceSets(1).empty());
}

TEST(InterfaceWaits, ALostAnswerCostsAResendNotTheCommand) {
  // The device does the Set but its first answer is lost: the re-send is answered.
  lanbed::LanBed bed(Bed("lostanswer", 1, {PcInterface(0)},
                         {Device(0, 10, "D", {{"drop_answers", 1}, {"codepage", "437"}})}));
  const auto changed = Ctl(bed, {"set-workgroup", "--device", "D", "OFFICE"});
  EXPECT_EQ(changed.exit_code, 0) << changed.err;
  EXPECT_EQ(changed.out, "SetWorkgroup acknowledged by 10.77.1.10\n");
  const json sets = bed.DeviceSets(0);
  ASSERT_FALSE(sets.empty());
  for (const json& set : sets) EXPECT_EQ(set["value"], "OFFICE");
}

TEST(InterfaceWaits, TheDeviceIsFoundBehindOverAThousandForgedAnswers) {
  // Two hosts answer every Discover at once from 1,121 addresses in all, more than an
  // interface keeps records for; the device answers 150 ms later.
  json second = Device(0, 1, "Forger", {{"hostile", {{"crowd", 120}}}});
  second["nasemu"]["ip"] = "10.77.6.1";
  second["nasemu"]["gateway"] = "10.77.6.254";
  second["nasemu"]["device_id"] = "00d0b8020601";
  lanbed::LanBed bed(Bed("forged", 1, {PcInterface(0)},
                         {Device(0, 100, "Crowd", {{"hostile", {{"crowd", 999}}}}), second,
                          Device(0, 10, "D", {{"reply_delay_ms", 150}, {"codepage", "437"}})}));
  const auto query = Ctl(bed, {"codepage", "--device", "10.77.1.10"});
  EXPECT_EQ(query.exit_code, 0) << query.err;
  EXPECT_EQ(query.out, "codepage=437\n");
  const auto move =
      Ctl(bed, {"set-static", "--device", "10.77.1.10", "--ip", "10.77.1.50", "--dry-run"});
  EXPECT_EQ(move.exit_code, 0) << move.err;
  EXPECT_NE(move.out.find("would log in as admin and send SetStaticAddress to 10.77.1.10"),
            std::string::npos)
      << move.out;
}

}  // namespace
}  // namespace quenby::test
