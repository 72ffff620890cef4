// Discovery end to end: quenbyctl against emulated devices on namespace LANs.
#include <cstdio>
#include <set>
#include <sstream>

#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

// Discover requests in a device's log of received datagrams (one hex line each).
int DiscoverRequestsIn(const std::string& log) {
  std::istringstream lines(log);
  int count = 0;
  for (std::string line; std::getline(lines, line);) count += line.rfind("01", 0) == 0;
  return count;
}

// The rows as a set: the devices of one LAN answer at the same moment, so their order within
// an interface is the network's, in either kind of discovery.
std::set<std::string> Rows(const json& devices) {
  std::set<std::string> rows;
  for (const json& device : devices) rows.insert(device.dump());
  return rows;
}

// discover --fast lists the rows that discover listed (`devices`), interface by interface.
void ExpectFastListsTheSame(const lanbed::LanBed& bed, const json& devices,
                            std::vector<std::string> arguments = {"discover"}) {
  arguments.push_back("--fast");
  const json fast = DiscoverJson(bed, arguments);
  EXPECT_EQ(Rows(fast), Rows(devices)) << ::testing::PrintToString(arguments);
  ASSERT_EQ(fast.size(), devices.size());
  for (std::size_t i = 0; i < fast.size(); ++i) EXPECT_EQ(fast[i]["iface"], devices[i]["iface"]);
}

TEST(Discovery, DevicesOnTwoLansLandOnTheirInterfaces) {
  lanbed::LanBed bed(Bed("twolans", 2, {PcInterface(0), PcInterface(1)},
                         {Device(0, 10, "A"), Device(0, 11, "B", {{"discovery", {"extended"}}}),
                          Device(1, 20, "C", {{"gateway", ""}})}));
  const json devices = DiscoverJson(bed);
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(InterfacesByName(devices),
            (std::map<std::string, std::string>{
                {"A", "10.77.1.2"}, {"B", "10.77.1.2"}, {"C", "10.77.2.2"}}));
  for (const json& device : devices) {
    const bool first_lan = device["local_ip"] == "10.77.1.2";
    EXPECT_EQ(device["iface"], first_lan ? 0 : 1);
  }
  const json& c = devices[2];
  EXPECT_EQ(c["name"], "C");
  EXPECT_EQ(c["ip"], "10.77.2.20");
  EXPECT_EQ(c["netmask"], "255.255.255.0");
  EXPECT_EQ(c["gateway"], "");
  EXPECT_EQ(c["device_id"], "00d0b8010114");
  ExpectFastListsTheSame(bed, devices);
}

TEST(Discovery, TheMachinesOwnInterfacesInCardOrderWhateverTheHostNameSays) {
  // A stock machine: the host name resolves to 127.0.1.1 only. The interfaces are the cards',
  // in their order, and the host name's order does not matter.
  json description =
      Bed("stock", 2, {PcInterface(0), PcInterface(1)},
          {Device(0, 10, "first-lan"), Device(1, 10, "second-lan", {{"codepage", "437"}})});
  description["pc"]["host_addresses"] = {"127.0.1.1"};
  lanbed::LanBed bed(description);
  const json devices = DiscoverJson(bed);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0]["name"], "first-lan");
  EXPECT_EQ(devices[0]["iface"], 0);
  EXPECT_EQ(devices[1]["name"], "second-lan");
  EXPECT_EQ(devices[1]["iface"], 1);
  ExpectFastListsTheSame(bed, devices);
  const auto query = bed.RunInPc({Program("quenbyctl"), "codepage", "--device", "10.77.2.10"});
  EXPECT_EQ(query.exit_code, 0) << query.err;
  EXPECT_EQ(query.out, "codepage=437\n");
}

TEST(Discovery, DeviceAnsweringBothKindsOnTwoInterfacesIsListedOnce) {
  // Both PC interfaces sit on the same LAN: the device hears four Discovers and answers each
  // with two replies.
  json interfaces = {PcInterface(0), {{"lan", 0}, {"addresses", {"10.77.1.3/24"}}}};
  lanbed::LanBed bed(
      Bed("bothkinds", 1, interfaces,
          {Device(0, 10, "Twice", {{"discovery", {"plain", "extended"}}, {"dhcp", true}})}));
  const json devices = DiscoverJson(bed);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0]["iface"], 0);
  EXPECT_EQ(devices[0]["dhcp"], true);
  EXPECT_EQ(DiscoverRequestsIn(bed.DeviceLog(0)), 4);
  ExpectFastListsTheSame(bed, devices);
  EXPECT_EQ(DiscoverRequestsIn(bed.DeviceLog(0)), 4 + 12);  // six on each interface here
}

TEST(Discovery, TwoAddressesOnOneDeviceOfThePcKeepTheirOwnAnswers) {
  // Both interfaces are addresses of the PC's one card, so their receive sockets share the
  // port there; the second is a plain second address, or an alias with a label (eth0:1), which
  // the kernel does not know as a card. "both" answers every Discover by unicast to the address
  // it came from; "second" loses its answers to the first address's two; "group" answers by
  // multicast.
  for (const bool labelled : {false, true}) {
    SCOPED_TRACE(labelled ? "eth0:1" : "second address");
    json one_device = {{"lan", 0}, {"addresses", {"10.77.1.2/24"}}};
    if (!labelled) one_device["addresses"].push_back("10.77.1.3/24");
    const json host = {{"reply_to", "host"}, {"volumes", "HDD_1"}};
    json second = host;
    second["drop_replies"] = 2;
    lanbed::LanBed bed(Bed(
        "oneeth", 1, {one_device},
        {Device(0, 10, "both", host), Device(0, 11, "second", second), Device(0, 12, "group")}));
    if (labelled) {
      ASSERT_EQ(bed.RunInPc({"ip", "addr", "add", "10.77.1.3/24", "dev", "eth0", "label", "eth0:1"})
                    .exit_code,
                0);
    }
    const json devices = DiscoverJson(bed);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(InterfacesByName(devices),
              (std::map<std::string, std::string>{
                  {"both", "10.77.1.2"}, {"second", "10.77.1.3"}, {"group", "10.77.1.2"}}));
    for (const json& device : devices)
      EXPECT_EQ(device["iface"], device["local_ip"] == "10.77.1.2" ? 0 : 1) << device["name"];
    // A transaction waits on the socket of the device's own interface, and its answer reaches
    // it, behind the drain of the other devices' answers.
    for (const char* ip : {"10.77.1.10", "10.77.1.11"}) {
      const auto volumes = bed.RunInPc({Program("quenbyctl"), "volumes", "--device", ip});
      EXPECT_EQ(volumes.exit_code, 0) << ip << ": " << volumes.err;
      EXPECT_EQ(volumes.out, "HDD_1\n") << ip;
    }
  }
}

TEST(Discovery, FiltersApplyToExtendedRepliesOnly) {
  lanbed::LanBed bed(
      Bed("filters", 1, {PcInterface(0)},
          {Device(0, 10, "plain"), Device(0, 11, "ext33", {{"discovery", {"extended"}}}),
           Device(0, 12, "ext53", {{"discovery", {"extended"}}, {"device_type", 5}}),
           Device(0, 13, "ext34", {{"discovery", {"extended"}}, {"device_subtype", 4}})}));
  struct Case {
    std::vector<std::string> arguments;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {{}, {"plain", "ext33"}},
      {{"--type", "0", "--subtype", "0"}, {"plain", "ext33", "ext53", "ext34"}},
      {{"--type", "5"}, {"plain", "ext53"}},
      {{"--type", "0"}, {"plain", "ext33", "ext53"}},
      {{"--subtype", "4"}, {"plain", "ext34"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"discover"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const json listed = DiscoverJson(bed, arguments);
    EXPECT_EQ(Names(listed), c.expected) << ::testing::PrintToString(c.arguments);
    ExpectFastListsTheSame(bed, listed, arguments);
  }
}

TEST(Discovery, NameLengthsAtTheLimits) {
  const std::string longest(255, 'n');
  lanbed::LanBed bed(Bed("names", 1, {PcInterface(0)},
                         {Device(0, 10, ""), Device(0, 11, longest, {{"discovery", {"extended"}}}),
                          Device(0, 12, std::string(256, 'x')),
                          Device(0, 13, std::string(300, 'y'), {{"discovery", {"extended"}}})}));
  const json devices = DiscoverJson(bed);
  std::set<std::string> ips;
  for (const json& device : devices) ips.insert(device["ip"]);
  // A name too long for the device table makes the reply malformed: that device is not listed.
  EXPECT_EQ(ips, (std::set<std::string>{"10.77.1.10", "10.77.1.11"}));
  EXPECT_EQ(Names(devices), (std::set<std::string>{"", longest}));
  ExpectFastListsTheSame(bed, devices);
}

TEST(Discovery, EightInterfacesAreUsedAndTheRestNamedOrChosen) {
  // Eight addresses on the first LAN's card, the ninth on the second's.
  json first = {{"lan", 0}, {"addresses", json::array()}};
  for (int host = 2; host <= 9; ++host)
    first["addresses"].push_back("10.77.1." + std::to_string(host) + "/24");
  json description =
      Bed("nine", 2, {first, PcInterface(1)}, {Device(0, 50, "near"), Device(1, 50, "far")});
  lanbed::LanBed bed(description);
  const auto table = bed.RunInPc({Program("quenbyctl"), "discover", "--fast"});
  EXPECT_EQ(table.exit_code, 0);
  EXPECT_NE(table.err.find("9 interfaces, 8 used; left out: 8 eth1 (10.77.2.2) (choose one "
                           "with --iface)"),
            std::string::npos)
      << table.err;
  const json devices = DiscoverJson(bed);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0]["name"], "near");
  EXPECT_EQ(devices[0]["local_ip"], "10.77.1.2");
  EXPECT_EQ(DiscoverRequestsIn(bed.DeviceLog(0)), 8 * 6 + 8 * 2);  // --fast's six, then two
  EXPECT_EQ(bed.DeviceLog(1), "");

  // --iface takes the ninth by index, name or address, and shows its index in the list.
  for (const char* iface : {"8", "eth1", "10.77.2.2"}) {
    const json chosen = DiscoverJson(bed, {"--iface", iface, "discover", "--fast"});
    ASSERT_EQ(chosen.size(), 1u) << iface;
    EXPECT_EQ(chosen[0]["name"], "far");
    EXPECT_EQ(chosen[0]["iface"], 8);
    EXPECT_EQ(chosen[0]["local_ip"], "10.77.2.2");
    // Chosen, the others are left out by the user, not by the cap: nothing to say.
    const auto chosen_table =
        bed.RunInPc({Program("quenbyctl"), "discover", "--fast", "--iface", iface});
    EXPECT_EQ(chosen_table.err, "") << iface;
  }
  const auto codepage =
      bed.RunInPc({Program("quenbyctl"), "codepage", "--device", "10.77.2.50", "--iface", "8"});
  EXPECT_NE(codepage.err.find("did not answer QueryCodepage"), std::string::npos) << codepage.err;
  EXPECT_EQ(codepage.err.find("left out"), std::string::npos) << codepage.err;
  // A name with several addresses, or none, is a usage error, and nothing is sent.
  const std::size_t heard = bed.DeviceLog(0).size();
  for (const char* iface : {"eth0", "9", "wlan0"}) {
    const auto refused = bed.RunInPc({Program("quenbyctl"), "discover", "--iface", iface});
    EXPECT_EQ(refused.exit_code, 2) << iface;
    EXPECT_NE(refused.err.find("--iface: "), std::string::npos) << refused.err;
    const auto command =
        bed.RunInPc({Program("quenbyctl"), "volumes", "--device", "10.77.1.50", "--iface", iface});
    EXPECT_EQ(command.exit_code, 2) << iface << ": " << command.err;
  }
  EXPECT_EQ(bed.DeviceLog(0).size(), heard);
}

TEST(Discovery, ReplyModes) {
  // Discovery listens on the receive sockets only: an answer sent back to the request's own
  // source port reaches the send socket and is not seen.
  lanbed::LanBed bed(Bed("modes", 1, {PcInterface(0)},
                         {Device(0, 10, "group", {{"reply_to", "group"}}),
                          Device(0, 11, "host", {{"reply_to", "host"}}),
                          Device(0, 12, "source", {{"reply_to", "source"}})}));
  const json devices = DiscoverJson(bed);
  EXPECT_EQ(Names(devices), (std::set<std::string>{"group", "host"}));
  ExpectFastListsTheSame(bed, devices);
}

TEST(Discovery, AnotherGroupNeedsTheMembershipOnEachInterface) {
  // 224.0.0.1 reaches every host whether it joined or not; another group proves the joins.
  const json group = {{"group", "239.77.0.1"}};
  lanbed::LanBed bed(
      Bed("group", 2, {PcInterface(0), PcInterface(1)},
          {Device(0, 10, "A", group), Device(1, 10, "B", group), Device(1, 11, "deaf")}));
  const json devices = DiscoverJson(bed, {"--group", "239.77.0.1", "discover"});
  EXPECT_EQ(InterfacesByName(devices),
            (std::map<std::string, std::string>{{"A", "10.77.1.2"}, {"B", "10.77.2.2"}}));
  ExpectFastListsTheSame(bed, devices, {"--group", "239.77.0.1", "discover"});
}

TEST(Discovery, LateAndLostReplies) {
  // A reply late within the listening time is taken; a device whose first reply is lost is
  // found through the second Discover.
  lanbed::LanBed bed(Bed("late", 1, {PcInterface(0)},
                         {Device(0, 10, "late", {{"reply_delay_ms", 400}}),
                          Device(0, 11, "lost", {{"drop_replies", 1}}),
                          Device(0, 12, "silent", {{"drop_replies", 2}})}));
  EXPECT_EQ(Names(DiscoverJson(bed)), (std::set<std::string>{"late", "lost"}));
  // On a LAN that answers at once, --fast gives the last request 30 ms: the answer 400 ms late
  // comes after that. ("silent" has dropped its two replies by now.)
  EXPECT_EQ(Names(DiscoverJson(bed, {"discover", "--fast"})),
            (std::set<std::string>{"lost", "silent"}));
}

TEST(Discovery, FastSurvivesLossAndLateAnswers) {
  // Deterministic faults: the first N answers of a device lost, its answers late.
  struct Case {
    std::string name;
    json devices;
    double at_most_seconds;  // a generous ceiling; the figures are the bench's
    bool wireless = false;   // the PC's card is a Wi-Fi one
  };
  const Case cases[] = {
      // Wired: "p2" answers at once; the others lose the answers to four and five requests.
      {"wired with loss",
       {Device(0, 10, "p1", {{"drop_replies", 4}}), Device(0, 11, "p2"),
        Device(0, 12, "p3", {{"drop_replies", 5}})},
       1.0},
      // Wi-Fi: every answer 50 to 300 ms late, some lost as well.
      {"wi-fi",
       {Device(0, 10, "w1", {{"reply_delay_ms", 50}, {"drop_replies", 3}}),
        Device(0, 11, "w2", {{"reply_delay_ms", 300}}),
        Device(0, 12, "w3", {{"reply_delay_ms", 200}, {"drop_replies", 1}})},
       1.5,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json card = PcInterface(0);
    card["wireless"] = c.wireless;
    lanbed::LanBed bed(Bed("lossy", 1, {card}, c.devices));
    json devices;
    const double seconds = SecondsOf([&] { devices = DiscoverJson(bed, {"discover", "--fast"}); });
    EXPECT_EQ(devices.size(), 3u) << devices.dump();
    EXPECT_LT(seconds, c.at_most_seconds);
  }
}

TEST(Discovery, DeviceCommandsFindALossyOrLateDevice) {
  // The answers to its first eight Discovers lost, or every answer 300 ms late.
  lanbed::LanBed bed(Bed("lossycmd", 1, {PcInterface(0)},
                         {Device(0, 10, "lossy", {{"drop_replies", 8}, {"codepage", "437"}}),
                          Device(0, 11, "late", {{"reply_delay_ms", 300}, {"codepage", "850"}})}));
  for (const auto& [ip, codepage] : {std::pair{"10.77.1.10", "437"}, {"10.77.1.11", "850"}}) {
    const auto query = bed.RunInPc({Program("quenbyctl"), "codepage", "--device", ip});
    EXPECT_EQ(query.exit_code, 0) << ip << ": " << query.err;
    EXPECT_EQ(query.out, std::string("codepage=") + codepage + "\n");
  }
}

TEST(Discovery, AllListsEveryDeviceOfACrowd) {
  // One device and 300 more in its process, all on one LAN.
  lanbed::LanBed bed(
      Bed("crowd", 1, {PcInterface(0)}, {Device(0, 10, "Crowd", {{"hostile", {{"crowd", 300}}}})}));
  EXPECT_EQ(DiscoverJson(bed, {"discover", "--fast"}).size(), 32u);
  // The listings that read 32 answers say that more answered, and how to list them.
  for (const char* form : {"--fast", "--json"}) {
    const auto listed = bed.RunInPc({Program("quenbyctl"), "discover", form});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    int more = 0;
    const std::size_t at = listed.err.find("quenbyctl: ");
    ASSERT_NE(at, std::string::npos) << form << ": " << listed.err;
    EXPECT_EQ(std::sscanf(listed.err.c_str() + at, "quenbyctl: %d more devices answered", &more), 1)
        << listed.err;
    // Each of the others at most once; a queue that overflowed may have lost some.
    EXPECT_GT(more, 0) << listed.err;
    EXPECT_LE(more, 301 - 32) << listed.err;
    EXPECT_NE(listed.err.find("discover --all lists every one"), std::string::npos);
  }
  const json all = DiscoverJson(bed, {"discover", "--all"});
  std::set<std::string> ips;
  for (const json& device : all) ips.insert(device["ip"].get<std::string>());
  EXPECT_EQ(ips.size(), 301u);
  EXPECT_EQ(all.size(), 301u);
  EXPECT_EQ(bed.RunInPc({Program("quenbyctl"), "discover", "--all"}).err, "");
}

TEST(Discovery, AtMostThirtyTwoDatagramsAreReadPerInterface) {
  // Each Discover is answered by `count` other datagrams and then the reply.
  struct Case {
    int count;
    bool found;
  };
  for (const Case c : {Case{10, true}, Case{40, false}}) {
    const json extra = {
        {"extra_datagrams", {{{"hex", "01aabbccddeeff00000000"}, {"count", c.count}}}}};
    lanbed::LanBed bed(Bed("crowded", 1, {PcInterface(0)}, {Device(0, 10, "crowded", extra)}));
    const json devices = DiscoverJson(bed);
    EXPECT_EQ(devices.size(), c.found ? 1u : 0u) << c.count << " other datagrams";
    ExpectFastListsTheSame(bed, devices);
  }
}

TEST(Discovery, NothingFoundIsNoError) {
  lanbed::LanBed bed(Bed("empty", 1, {PcInterface(0)}, json::array()));
  const auto table = bed.RunInPc({Program("quenbyctl"), "discover"});
  EXPECT_EQ(table.exit_code, 0);
  EXPECT_EQ(table.out.substr(0, 4), "NAME");
  EXPECT_EQ(table.err.rfind("quenbyctl: no device answered; a firewall on this PC may drop", 0), 0u)
      << table.err;
  EXPECT_EQ(DiscoverJson(bed), json::array());
  ExpectFastListsTheSame(bed, json::array());
}

// The PC's own firewall drops the devices' answers, as a default host firewall does: every
// search says what to allow, and the rule it names for nftables lets them in.
TEST(Discovery, AFirewallThatDropsTheAnswersIsNamed) {
  lanbed::LanBed bed(Bed("firewall", 1, {PcInterface(0)}, {Device(0, 10, "NAS-A")}));
  const auto nft = [&](const std::vector<std::string>& words) {
    std::vector<std::string> command{"ip", "netns", "exec", bed.pc_namespace(), "nft"};
    command.insert(command.end(), words.begin(), words.end());
    return lanbed::Run(command);
  };
  ASSERT_EQ(nft({"add table inet filter"}).exit_code, 0);
  ASSERT_EQ(nft({"add chain inet filter input { type filter hook input priority 0; policy drop; }"})
                .exit_code,
            0);
  ASSERT_EQ(nft({"add rule inet filter input ct state established,related accept"}).exit_code, 0);
  const auto quenbyctl = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), Program("quenbyctl"));
    return bed.RunInPc(arguments);
  };
  const std::string hint =
      "a firewall on this PC may drop the devices' answers (inbound UDP to port 13579); allow "
      "them, for nftables: nft insert rule inet filter input udp dport 13579 accept; for ufw: "
      "ufw allow 13579/udp; for firewalld: firewall-cmd --add-port=13579/udp (each as root)\n";
  const auto listed = quenbyctl({"discover"});
  EXPECT_EQ(listed.exit_code, 0);
  EXPECT_EQ(listed.err, "quenbyctl: no device answered; " + hint);
  const auto by_address = quenbyctl({"codepage", "--device", "10.77.1.10"});
  EXPECT_EQ(by_address.exit_code, 3);
  EXPECT_EQ(by_address.err,
            "quenbyctl: no device at 10.77.1.10 answered discovery, nor did any other: " + hint);
  const auto by_name = quenbyctl({"codepage", "--device", "NAS-A"});
  EXPECT_EQ(by_name.exit_code, 3);
  EXPECT_EQ(by_name.err,
            "quenbyctl: no device named 'NAS-A' answered discovery, nor did any other: " + hint);

  ASSERT_EQ(nft({"insert rule inet filter input udp dport 13579 accept"}).exit_code, 0);
  const auto allowed = quenbyctl({"discover", "--json"});
  EXPECT_EQ(allowed.err, "");
  EXPECT_EQ(json::parse(allowed.out, nullptr, false).size(), 1u) << allowed.out;
  // A device that is not there, beside one that answers, is no firewall's doing.
  const auto absent = quenbyctl({"codepage", "--device", "10.77.1.99"});
  EXPECT_EQ(absent.exit_code, 3);
  EXPECT_EQ(absent.err, "quenbyctl: no device at 10.77.1.99 answered discovery\n");
}

TEST(Discovery, ACommandActsOnlyOnTheDeviceDiscoverLists) {
  // Twins fresh from the factory: one address, one on each LAN of the PC, different ids.
  json twin = Device(1, 10, "twin", {{"codepage", "850"}});
  twin["nasemu"]["ip"] = "10.77.1.10";
  lanbed::LanBed bed(
      Bed("twins", 2, {PcInterface(0), PcInterface(1)},
          {Device(0, 10, "first", {{"codepage", "437"}}), twin, Device(0, 11, "neighbour")}));
  const auto quenbyctl = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), Program("quenbyctl"));
    return bed.RunInPc(arguments);
  };
  // The table keeps the first answer for the address, as the window's does, and names the other.
  for (const char* form : {"--fast", "--json"}) {
    const auto listed = quenbyctl({"discover", form});
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_EQ(listed.err,
              "quenbyctl: left out twin at 10.77.1.10 (device 00d0b801010a, interface 1 "
              "(10.77.2.2)): first (device 00d0b801000a, interface 0 (10.77.1.2)) answered for "
              "that address first\n")
        << form;
  }
  const auto refused = quenbyctl({"set-workgroup", "--device", "10.77.1.10", "OFFICE"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("devices of different ids answer for 10.77.1.10; choose one with "
                             "--iface INDEX:\n"
                             "  first  interface 0 (10.77.1.2)  device 00d0b801000a\n"
                             "  twin  interface 1 (10.77.2.2)  device 00d0b801010a\n"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(bed.DeviceSets(0).empty());
  EXPECT_TRUE(bed.DeviceSets(1).empty());
  // --iface chooses.
  for (const auto& [iface, codepage] : {std::pair{"0", "437"}, {"1", "850"}}) {
    const auto chosen = quenbyctl({"codepage", "--device", "10.77.1.10", "--iface", iface});
    EXPECT_EQ(chosen.exit_code, 0) << chosen.err;
    EXPECT_EQ(chosen.out, std::string("codepage=") + codepage + "\n");
  }
  // A move onto an address another device answers for is refused, unless forced.
  const std::vector<std::string> move = {"set-static", "--device", "10.77.1.10", "--iface",
                                         "0",          "--ip",     "10.77.1.11", "--dry-run"};
  const auto onto = quenbyctl(move);
  EXPECT_EQ(onto.exit_code, 2);
  EXPECT_NE(onto.err.find("another device answers for 10.77.1.11, and two devices at one "
                          "address are lost to both (--force sends it all the same):\n"
                          "  neighbour  interface 0 (10.77.1.2)  device 00d0b801000b"),
            std::string::npos)
      << onto.err;
  std::vector<std::string> forced = move;
  forced.push_back("--force");
  EXPECT_EQ(quenbyctl(forced).exit_code, 0);
  // Its own address is no conflict.
  EXPECT_EQ(quenbyctl({"set-static", "--device", "10.77.1.11", "--ip", "10.77.1.11", "--dry-run"})
                .exit_code,
            0);
}

TEST(Discovery, NoUsableInterfaceIsSaid) {
  // The PC's one card is down: loopback is all there is.
  lanbed::LanBed bed(Bed("nocard", 1, {PcInterface(0)}, {Device(0, 10, "A")}));
  ASSERT_EQ(bed.RunInPc({"ip", "link", "set", "eth0", "down"}).exit_code, 0);
  const auto listed = bed.RunInPc({Program("quenbyctl"), "discover", "--fast"});
  EXPECT_EQ(listed.exit_code, 0);
  EXPECT_NE(listed.err.find("no interface is up with an IPv4 address and multicast"),
            std::string::npos)
      << listed.err;
  const auto query = bed.RunInPc({Program("quenbyctl"), "codepage", "--device", "10.77.1.10"});
  EXPECT_EQ(query.exit_code, 3);
  EXPECT_NE(query.err.find("no device at 10.77.1.10 answered discovery: no interface"),
            std::string::npos)
      << query.err;
}

}  // namespace
}  // namespace quenby::test
