// The emulated device's config and what it answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <functional>
#include <nlohmann/json.hpp>

#include "emulator/config.h"
#include "emulator/log_lines.h"
#include "emulator/responder.h"
#include "emulator/send_queue.h"
#include "emulator/share_folders.h"
#include "tests/unit/datagram_fixtures.h"
#include "tests/unit/emulator_fixture.h"
#include "tests/unit/reply_bytes.h"

namespace nasemu {
namespace {

using namespace nasemu::testing;
using quenby::testing::FromHex;
using quenby::testing::ToHex;

::testing::AssertionResult Mentions(const std::string& message, const std::string& words) {
  if (message.find(words) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << message << "\" does not mention " << words;
}

TEST(EmulatorConfig, ErrorsNameTheField) {
  const std::pair<json, std::string> cases[] = {
      {Without(kMinimal, "device_id"), "device_id"},
      {With(kMinimal, "device_id", "0014fd"), "device_id"},
      {With(kMinimal, "device_id", "zz14fd2a3b4c"), "device_id"},
      {With(kMinimal, "device_id", "-1-1-1-1-1-1"), "device_id"},
      {With(kMinimal, "device_id", " 1 1 1 1 1 1"), "device_id"},
      {With(kMinimal, "device_id", 12), "device_id"},
      {With(kMinimal, "ip", "10.0.0.256"), "ip"},
      {With(kMinimal, "ip", ""), "ip"},
      {Without(kMinimal, "netmask"), "netmask"},
      {With(kMinimal, "gateway", "router"), "gateway"},
      {With(kMinimal, "dhcp", "yes"), "dhcp"},
      {Without(kMinimal, "name"), "name"},
      {With(kMinimal, "name", 5), "name"},
      {With(kMinimal, "discovery", json::array()), "discovery"},
      {With(kMinimal, "discovery", {"plain", "both"}), "discovery"},
      {With(kMinimal, "discovery", "plain"), "discovery"},
      {With(kMinimal, "device_type", 256), "device_type"},
      {With(kMinimal, "device_subtype", -1), "device_subtype"},
      {With(kMinimal, "device_type", "3"), "device_type"},
      {With(kMinimal, "reply_to", "broadcast"), "reply_to"},
      {With(kMinimal, "set_reply_to", 1), "set_reply_to"},
      {With(kMinimal, "group", "all-devices"), "group"},
      // A group is a multicast address: joining any other fails at the socket.
      {With(kMinimal, "group", "10.0.0.1"), "group"},
      {With(kMinimal, "group", "240.0.0.1"), "group"},
      {With(kMinimal, "group", "223.255.255.255"), "group"},
      {With(kMinimal, "name_hex", 5), "name_hex"},
      {With(kMinimal, "reply_delay_ms", 1.5), "reply_delay_ms"},
      {With(kMinimal, "drop_replies", -1), "drop_replies"},
      {With(kMinimal, "extra_datagrams", json::object()), "extra_datagrams"},
      {With(kMinimal, "extra_datagrams", {{{"hex", "0"}}}), "extra_datagrams.hex"},
      {With(kMinimal, "extra_datagrams", {{{"hex", "04zz"}}}), "extra_datagrams.hex"},
      {With(kMinimal, "extra_datagrams", {{{"hex", "04aa"}, {"echo", true}}}),
       "extra_datagrams.echo"},
      {With(kMinimal, "extra_datagrams", {{{"hex", "04"}, {"count", 10001}}}),
       "extra_datagrams.count"},
      {With(kMinimal, "login", "admin"), "login"},
      {With(kMinimal, "login", {{"result", 256}}), "login.result"},
      {With(kMinimal, "login", {{"user", 1}}), "login.user"},
      {With(kMinimal, "volumes", 3), "volumes"},
      {With(kMinimal, "colour", "blue"), "colour"},
      // Answers as objects, and the login's timing.
      {With(kMinimal, "volumes", {"HDD_1"}), "volumes"},
      {With(kMinimal, "volumes", {{"value", "HDD_1"}, {"reply", "soon"}}), "volumes.reply"},
      {With(kMinimal, "workgroup", {{"value", "HOME"}, {"reply", "late"}}), "workgroup.delay_ms"},
      {With(kMinimal, "codepage", {{"value", "850"}, {"reply", "late"}, {"delay_ms", 0}}),
       "codepage.delay_ms"},
      {With(kMinimal, "codepage", {{"value", "850"}, {"reply", "late"}, {"delay_ms", 60001}}),
       "codepage.delay_ms"},
      {With(kMinimal, "ideok", {{"value", "1"}, {"delay_ms", 5}}), "ideok.delay_ms"},
      {With(kMinimal, "ideok", {{"reply", "never"}, {"delay_ms", 5}}), "ideok.delay_ms"},
      {With(kMinimal, "domain", {{"reply", "now"}}), "domain.value"},
      {With(kMinimal, "domain", {{"reply", "late"}, {"delay_ms", 5}}), "domain.value"},
      {With(kMinimal, "sharename", {{"value", 1}}), "sharename.value"},
      {With(kMinimal, "bt_firmware", {{"value", "1.0"}, {"colour", "blue"}}), "bt_firmware.colour"},
      {With(kMinimal, "login", {{"reply", "stale"}}), "login.reply"},
      {With(kMinimal, "login", {{"reply", "late"}}), "login.delay_ms"},
      {With(kMinimal, "login", {{"delay_ms", 10}}), "login.delay_ms"},
      {With(kMinimal, "login", {{"colour", "blue"}}), "login.colour"},
      {With(kMinimal, "extra_datagrams", {{{"hex", "04"}, {"times", 2}}}), "extra_datagrams.times"},
      // Sets.
      {With(kMinimal, "sets_log", true), "sets_log"},
      {With(kMinimal, "static_move", "stay"), "static_move"},
      {With(kMinimal, "dhcp_pool", "10.0.0.7"), "dhcp_pool"},
      {With(kMinimal, "dhcp_pool", {"10.0.0.7", "10.0.0.256"}), "dhcp_pool"},
      {With(kMinimal, "dhcp_pool", {7}), "dhcp_pool"},
      {With(kMinimal, "dhcp_pool", {""}), "dhcp_pool"},
      {With(kMinimal, "silent_sets", "workgroup"), "silent_sets"},
      {With(kMinimal, "shares", 3), "shares"},
      {With(kMinimal, "ideok", {{"value", "1"}, {"then", "3"}}), "ideok.then"},
      {With(kMinimal, "ideok", {{"value", "1"}, {"times", 2}}), "ideok.then"},
      {With(kMinimal, "ideok", {{"value", "1"}, {"times", -1}, {"then", "3"}}), "ideok.times"},
      {With(kMinimal, "share_folders", "HDD_1"), "share_folders"},
      {With(kMinimal, "share_folders", {"HDD_1/../.."}), "share_folders"},
      {With(kMinimal, "share_folders", {"/etc"}), "share_folders"},
      {With(kMinimal, "share_folders", {"HDD_1//x"}), "share_folders"},
      {With(kMinimal, "silent_sets", {"workgroup", "volumes"}), "silent_sets"},
      {With(kMinimal, "silent_sets", {1}), "silent_sets"},
      {With(kMinimal, "web_page", "off"), "web_page"},
      {With(kMinimal, "web_page", 0), "web_page"},
  };
  for (const auto& [config, field] : cases) {
    SCOPED_TRACE(config.dump());
    EXPECT_TRUE(Mentions(ConfigErrorOf(config.dump()), "'" + field + "'"));
  }
  EXPECT_TRUE(Mentions(ConfigErrorOf("{\"ip\": "), "not JSON"));
  EXPECT_TRUE(Mentions(ConfigErrorOf("[]"), "JSON object"));
}

// Values a config reader must refuse with its own message, not end the program with.
TEST(EmulatorConfig, RefusesNumbersBeyondADoubleAndAddressesWithAZeroByte) {
  EXPECT_TRUE(Mentions(ConfigErrorOf("{\"ip\": 1e999}"), "not JSON"));
  std::string big = kMinimal.dump();
  big.insert(1, "\"reply_delay_ms\": 1e400, ");
  EXPECT_TRUE(Mentions(ConfigErrorOf(big), "not JSON"));

  const std::string cut = std::string("10.0.0.5\0junk", 13);
  for (const char* field : {"ip", "netmask", "gateway", "group"}) {
    SCOPED_TRACE(field);
    EXPECT_TRUE(
        Mentions(ConfigErrorOf(With(kMinimal, field, cut).dump()), std::string("'") + field));
  }
  EXPECT_TRUE(Mentions(ConfigErrorOf(With(kMinimal, "dhcp_pool", {cut}).dump()), "'dhcp_pool'"));
}

// A refused list entry is shown by a bounded excerpt: printing a deeply nested one whole
// overflowed the stack, and a long text would bury the message.
TEST(EmulatorConfig, ShowsABoundedExcerptOfARefusedEntry) {
  const std::string nested = std::string(100000, '[') + std::string(100000, ']');
  for (const char* field : {"dhcp_pool", "silent_sets", "share_folders"}) {
    SCOPED_TRACE(field);
    std::string text = kMinimal.dump();
    text.insert(1, "\"" + std::string(field) + "\": [" + nested + "], ");
    const std::string message = ConfigErrorOf(text);
    EXPECT_TRUE(Mentions(message, std::string("'") + field + "'"));
    EXPECT_LT(message.size(), 400u);
  }
  const std::string message =
      ConfigErrorOf(With(kMinimal, "dhcp_pool", {std::string(100000, 'x')}).dump());
  EXPECT_TRUE(Mentions(message, "\"xxxxxxxxxx"));
  EXPECT_LT(message.size(), 200u);
}

TEST(EmulatorConfig, ReadsEveryField) {
  const DeviceConfig config = ParseConfig(R"({
    "device_id": "0014FD2a3b4c", "ip": "10.0.0.5", "netmask": "255.0.0.0",
    "gateway": "10.0.0.1", "dhcp": true, "name": "Archive",
    "discovery": ["extended"], "device_type": 4, "device_subtype": 5,
    "reply_to": "source", "group": "239.1.2.3", "reply_delay_ms": 20, "drop_replies": 2,
    "extra_datagrams": [{"hex": "0400000000000000000000", "echo": true, "count": 3}],
    "log": "/tmp/device.log",
    "login": {"user": "root", "password": "pw", "result": 7, "reply": "late", "delay_ms": 30},
    "volumes": "HDD_1:HDD_a", "workgroup": "HOME", "domain": "",
    "codepage": {"value": "850", "reply": "late", "delay_ms": 400},
    "ideok": {"reply": "stale"}, "sharename": {"value": "", "reply": "never"},
    "sets_log": "/tmp/device.sets", "static_move": "silent",
    "dhcp_pool": ["10.0.0.7", "10.0.0.8"], "silent_sets": ["control", "addon"],
    "web_page": false
  })");
  EXPECT_EQ(ToHex(config.device_id), "0014fd2a3b4c");
  EXPECT_EQ(config.gateway, "10.0.0.1");
  EXPECT_TRUE(config.dhcp);
  EXPECT_FALSE(config.plain_reply);
  EXPECT_TRUE(config.extended_reply);
  EXPECT_EQ(config.device_type, 4);
  EXPECT_EQ(config.device_subtype, 5);
  EXPECT_EQ(config.reply_to, ReplyTo::Source);
  EXPECT_EQ(config.group, "239.1.2.3");
  EXPECT_EQ(config.reply_delay_ms, 20);
  EXPECT_EQ(config.drop_replies, 2);
  ASSERT_EQ(config.extra_datagrams.size(), 1u);
  EXPECT_EQ(config.extra_datagrams[0].bytes.size(), 11u);
  EXPECT_TRUE(config.extra_datagrams[0].echo);
  EXPECT_EQ(config.extra_datagrams[0].count, 3);
  EXPECT_EQ(config.log_path, "/tmp/device.log");
  EXPECT_EQ(config.login.user, "root");
  EXPECT_EQ(config.login.result, 7);
  EXPECT_EQ(config.answers.at(quenby::SubCode::QueryVolumes).value, "HDD_1:HDD_a");
  EXPECT_EQ(config.answers.at(quenby::SubCode::QueryDomain).value, "");
  EXPECT_EQ(config.answers.at(quenby::SubCode::QueryCodepage).value, "850");
  EXPECT_EQ(config.answers.at(quenby::SubCode::QueryCodepage).reply.mode, ReplyMode::Late);
  EXPECT_EQ(config.answers.at(quenby::SubCode::QueryCodepage).reply.delay_ms, 400);
  EXPECT_EQ(config.answers.at(quenby::SubCode::QueryIdeok).reply.mode, ReplyMode::Stale);
  EXPECT_EQ(config.answers.at(quenby::SubCode::QuerySharename).reply.mode, ReplyMode::Never);
  EXPECT_EQ(config.answers.count(quenby::SubCode::QueryBtFirmware), 0u);
  EXPECT_EQ(config.login.reply.mode, ReplyMode::Late);
  EXPECT_EQ(config.login.reply.delay_ms, 30);
  EXPECT_EQ(config.sets_log_path, "/tmp/device.sets");
  EXPECT_EQ(config.static_move, StaticMove::Silent);
  EXPECT_EQ(config.dhcp_pool, (std::vector<std::string>{"10.0.0.7", "10.0.0.8"}));
  EXPECT_EQ(config.silent_sets,
            (std::set{quenby::SubCode::SendControl, quenby::SubCode::NotifyAddOn}));
  // With no list of its own, each volume gets the folders the add-ons are written to.
  EXPECT_EQ(config.share_folders,
            (std::vector<std::string>{"HDD_1", "HDD_1/Nas_Prog/BT", "HDD_1/.systemfile/.codepages",
                                      "HDD_a", "HDD_a/Nas_Prog/BT", "HDD_a/.codepages"}));
  EXPECT_FALSE(config.web_page);
}

TEST(EmulatorConfig, ShareFoldersAreMadeInsideTheSharesFolder) {
  const DeviceConfig config = ParseConfig(R"({
    "device_id": "0014fd2a3b4c", "ip": "10.0.0.5", "netmask": "255.255.255.0", "name": "A",
    "volumes": "HDD_1", "shares": "/tmp/shares", "share_folders": ["HDD_1", "HDD_1/.systemfile"]
  })");
  EXPECT_EQ(config.shares_path, "/tmp/shares");
  EXPECT_EQ(config.share_folders, (std::vector<std::string>{"HDD_1", "HDD_1/.systemfile"}));

  const std::string root = ::testing::TempDir() + "nasemu-shares-" + std::to_string(getpid());
  std::string error;
  ASSERT_TRUE(MakeShareFolders(root, DefaultShareFolders("hdd_a:HDD_2"), error)) << error;
  for (const char* folder :
       {"hdd_a/.codepages", "hdd_a/Nas_Prog/BT", "HDD_2/.systemfile/.codepages"})
    EXPECT_TRUE(std::filesystem::is_directory(root + "/" + folder)) << folder;
  std::filesystem::remove_all(root);
  EXPECT_TRUE(DefaultShareFolders("").empty());
}

TEST(EmulatorConfig, NameHexTakesThePlaceOfTheName) {
  EXPECT_EQ(ParseConfig(With(Without(kMinimal, "name"), "name_hex", "41ff").dump()).name, "A\xff");
  EXPECT_EQ(ParseConfig(With(kMinimal, "name_hex", "42").dump()).name, "B");
  EXPECT_TRUE(Mentions(ConfigErrorOf(Without(kMinimal, "name").dump()), "name_hex"));
  for (const char* group : {"224.0.0.0", "239.255.255.255"})
    EXPECT_EQ(ParseConfig(With(kMinimal, "group", group).dump()).group, group);
}

TEST(EmulatorConfig, Defaults) {
  const DeviceConfig config = ParseConfig(kMinimal.dump());
  EXPECT_TRUE(config.plain_reply);
  EXPECT_FALSE(config.extended_reply);
  EXPECT_EQ(config.reply_to, ReplyTo::Group);
  EXPECT_EQ(config.group, "224.0.0.1");
  EXPECT_EQ(config.gateway, "");
  EXPECT_EQ(config.login.user, "admin");
  EXPECT_EQ(config.login.password, "");
  EXPECT_EQ(config.login.reply.mode, ReplyMode::Now);
  EXPECT_EQ(config.static_move, StaticMove::New);
  EXPECT_TRUE(config.dhcp_pool.empty());
  EXPECT_TRUE(config.silent_sets.empty());
  EXPECT_TRUE(config.web_page);
}

TEST_F(ResponderTest, DiscoveryRepliesReadBackByTheUtility) {
  using quenby::MessageKind;
  struct Case {
    json extra;
    std::vector<MessageKind> kinds;
    char dhcp;
  };
  const Case cases[] = {
      {json::object(), {MessageKind::DiscoverReply}, '0'},
      {{{"discovery", {"extended"}}, {"dhcp", true}}, {MessageKind::DiscoverReplyEx}, '1'},
      {{{"discovery", {"plain", "extended"}}, {"dhcp", true}},
       {MessageKind::DiscoverReply, MessageKind::DiscoverReplyEx},
       '1'},
  };
  for (const auto& [extra, kinds, dhcp] : cases) {
    SCOPED_TRACE(extra.dump());
    json config = {{"gateway", "10.0.0.1"}, {"device_type", 4}, {"device_subtype", 5}};
    config.update(extra);
    Responder device = Device(config);
    const auto out = device.Handle(Discover(), from).datagrams;
    ASSERT_EQ(out.size(), kinds.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      const quenby::Datagram datagram = quenby::testing::AsDatagram(out[i].bytes);
      EXPECT_EQ(quenby::KindOf(datagram), kinds[i]);
      EXPECT_EQ(ToHex(std::span(out[i].bytes).subspan(1, 10)), ToHex(client));
      const auto read = quenby::ReadDiscoveryReply(datagram);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->name, "Archive");
      EXPECT_EQ(read->ip, "10.0.0.5");
      EXPECT_EQ(read->netmask, "255.0.0.0");
      EXPECT_EQ(read->gateway, "10.0.0.1");
      EXPECT_EQ(read->dhcp, dhcp);
      EXPECT_EQ(read->key, own_key);
      if (kinds[i] == MessageKind::DiscoverReplyEx) {
        EXPECT_EQ(read->device_type, 4);
        EXPECT_EQ(read->device_subtype, 5);
      }
    }
  }
}

TEST_F(ResponderTest, AnswersOnlyRequestsCarryingItsKey) {
  Responder device = Device({{"volumes", "HDD_1"}});
  quenby::DeviceKey other_id = own_key;
  other_id.device_id[5] ^= 1;
  quenby::DeviceKey other_addr = own_key;
  other_addr.addr[3] = 6;
  Bytes truncated = Query(own_key, quenby::SubCode::QueryVolumes);
  truncated.resize(21);
  Bytes reply_kind = Query(own_key, quenby::SubCode::QueryVolumes);
  reply_kind[0] = 4;

  const std::pair<std::string, Bytes> unanswered[] = {
      {"another device id", Query(other_id, quenby::SubCode::QueryVolumes)},
      {"another address", Query(other_addr, quenby::SubCode::QueryVolumes)},
      {"cut before the sub-code", truncated},
      {"a reply, not a request", reply_kind},
      {"a Discover cut short", FromHex("015a17c3089e41000000")},
      {"a query nobody configured", Query(own_key, quenby::SubCode::QueryCodepage)},
  };
  for (const auto& [name, bytes] : unanswered) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(device.Handle(bytes, from).datagrams.empty());
  }
  EXPECT_EQ(device.Handle(Query(own_key, quenby::SubCode::QueryVolumes), from).datagrams.size(),
            1u);
}

TEST_F(ResponderTest, QueryAndSetReplies) {
  Responder device = Device({{"volumes", "HDD_1:HDD_a"}});
  const auto volumes = device.Handle(Query(own_key, quenby::SubCode::QueryVolumes), from).datagrams;
  ASSERT_EQ(volumes.size(), 1u);
  const quenby::Datagram reply = quenby::testing::AsDatagram(volumes[0].bytes);
  EXPECT_EQ(quenby::KindOf(reply), quenby::MessageKind::QueryReply);
  EXPECT_TRUE(quenby::CheckEcho(reply, client));
  EXPECT_EQ(quenby::ReplyAddressText(reply), "10.0.0.5");
  EXPECT_EQ(quenby::ReplyValueText(reply), "HDD_1:HDD_a");

  const std::size_t length = quenby::BuildSet(
      request, client, own_key, quenby::SubCode::SetWorkgroup, "255.0.0.0", "", "HOME");
  const auto set = device.Handle(Sent(length), from).datagrams;
  ASSERT_EQ(set.size(), 1u);
  const quenby::Datagram ack = quenby::testing::AsDatagram(set[0].bytes);
  EXPECT_EQ(quenby::KindOf(ack), quenby::MessageKind::SetReply);
  EXPECT_TRUE(quenby::CheckEcho(ack, client));
  EXPECT_EQ(quenby::ReplyAddressText(ack), "10.0.0.5");
}

TEST_F(ResponderTest, LoginResult) {
  struct Case {
    std::string name;
    json login;
    std::string user, password;
    std::uint8_t result;
  };
  const Case cases[] = {
      {"default admin, empty password", json::object(), "admin", "", 1},
      {"matching user and password", {{"user", "root"}, {"password", "pw"}}, "root", "pw", 1},
      {"wrong password", {{"password", "pw"}}, "admin", "pW", 0},
      {"user compared exactly", json::object(), "Admin", "", 0},
      {"password longer than configured", {{"password", "pw"}}, "admin", "pw2", 0},
      {"configured result", {{"result", 5}}, "admin", "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Responder device = Device({{"login", c.login}});
    const auto out = device.Handle(Login(own_key, c.user, c.password), from).datagrams;
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].bytes.size(), 29u);
    EXPECT_EQ(out[0].bytes[0], 4);
    EXPECT_EQ(out[0].bytes[28], c.result);
  }
  // A login without the separator is refused.
  Bytes no_separator = Login(own_key, "admin", "");
  no_separator[33] = 0;
  EXPECT_EQ(Device().Handle(no_separator, from).datagrams.at(0).bytes.at(28), 0);
}

TEST_F(ResponderTest, ReplyDestinations) {
  struct Case {
    json config;
    Endpoint to;
    bool multicast;
  };
  const Case cases[] = {
      {json::object(), {"224.0.0.1", 13579}, true},
      {{{"group", "239.1.2.3"}}, {"239.1.2.3", 13579}, true},
      {{{"reply_to", "host"}}, {"10.0.0.9", 13579}, false},
      {{{"reply_to", "source"}}, {"10.0.0.9", 40000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config.dump());
    Responder device = Device(c.config);
    for (const Outgoing& out : device.Handle(Discover(), from).datagrams) {
      EXPECT_EQ(out.to.address, c.to.address);
      EXPECT_EQ(out.to.port, c.to.port);
      EXPECT_EQ(out.multicast, c.multicast);
    }
  }
}

TEST_F(ResponderTest, SetAnswersMayGoElsewhere) {
  // Answers discovery by the group and Sets to the request's source port.
  Responder device = Device({{"set_reply_to", "source"}});
  const auto discovered = device.Handle(Discover(), from).datagrams;
  ASSERT_EQ(discovered.size(), 1u);
  EXPECT_TRUE(discovered[0].multicast);
  const auto acknowledged =
      device.Handle(Set(device.Key(), SubCode::SetParam5, "p5"), from).datagrams;
  ASSERT_EQ(acknowledged.size(), 1u);
  EXPECT_FALSE(acknowledged[0].multicast);
  EXPECT_EQ(acknowledged[0].to.port, 40000);
  EXPECT_EQ(Device({{"reply_to", "host"}}).config().set_reply_to, ReplyTo::Host);
}

TEST_F(ResponderTest, DropsTheFirstReplies) {
  Responder device = Device({{"discovery", {"plain", "extended"}}, {"drop_replies", 3}});
  EXPECT_EQ(device.Handle(Discover(), from).datagrams.size(), 0u);
  const auto second = device.Handle(Discover(), from).datagrams;
  ASSERT_EQ(second.size(), 1u);  // the third reply dropped was the second one's plain reply
  EXPECT_EQ(second[0].bytes[0], 7);
  EXPECT_EQ(device.Handle(Discover(), from).datagrams.size(), 2u);
}

TEST_F(ResponderTest, DropsTheFirstAnswersButNoDiscoveryReply) {
  Responder device = Device({{"volumes", "HDD_1"}, {"drop_answers", 2}});
  const auto query = Query(own_key, quenby::SubCode::QueryVolumes);
  EXPECT_EQ(device.Handle(query, from).datagrams.size(), 0u);
  EXPECT_EQ(device.Handle(Discover(), from).datagrams.size(), 1u);
  EXPECT_EQ(device.Handle(query, from).datagrams.size(), 0u);
  EXPECT_EQ(device.Handle(query, from).datagrams.size(), 1u);
}

TEST_F(ResponderTest, ExtraDatagramsGoFirst) {
  Responder device = Device(
      {{"volumes", "HDD_1"},
       {"extra_datagrams",
        {{{"hex", "0400000000000000000000ff"}, {"echo", true}, {"count", 2}}, {{"hex", "09"}}}}});
  const auto out = device.Handle(Query(own_key, quenby::SubCode::QueryVolumes), from).datagrams;
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(ToHex(out[0].bytes), "04" + ToHex(client) + "ff");
  EXPECT_EQ(ToHex(out[1].bytes), ToHex(out[0].bytes));
  EXPECT_EQ(ToHex(out[2].bytes), "09");
  EXPECT_EQ(quenby::ReplyValueText(quenby::testing::AsDatagram(out[3].bytes)), "HDD_1");
  for (const Outgoing& datagram : out) EXPECT_EQ(datagram.to.address, "224.0.0.1");

  quenby::DeviceKey other = own_key;
  other.device_id[0] = 0xff;
  EXPECT_TRUE(device.Handle(Query(other, quenby::SubCode::QueryVolumes), from).datagrams.empty());
}

TEST_F(ResponderTest, QueryReplyModes) {
  struct Case {
    std::string name;
    json extra;
    std::optional<std::string> value;  // nothing: not answered at all
    int delay_ms;
  };
  const json extras = {{{"hex", "09"}}};
  const Case cases[] = {
      {"a text", {{"volumes", "HDD_1"}}, "HDD_1", 0},
      {"an object, now by default", {{"volumes", {{"value", "HDD_1"}}}}, "HDD_1", 0},
      {"an empty value is still an answer", {{"volumes", {{"value", ""}}}}, "", 0},
      {"late",
       {{"volumes", {{"value", "HDD_1"}, {"reply", "late"}, {"delay_ms", 250}}}},
       "HDD_1",
       250},
      {"late on top of the device's delay",
       {{"reply_delay_ms", 20},
        {"volumes", {{"value", "HDD_1"}, {"reply", "late"}, {"delay_ms", 250}}}},
       "HDD_1",
       270},
      {"never, and no extra datagrams either",
       {{"extra_datagrams", extras}, {"volumes", {{"value", "HDD_1"}, {"reply", "never"}}}},
       std::nullopt,
       0},
      {"stale with no earlier answer", {{"volumes", {{"reply", "stale"}}}}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Responder device = Device(c.extra);
    const auto out = device.Handle(Query(own_key, SubCode::QueryVolumes), from).datagrams;
    if (!c.value) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), c.extra.contains("extra_datagrams") ? 2u : 1u);
    const quenby::Datagram reply = quenby::testing::AsDatagram(out.back().bytes);
    EXPECT_TRUE(quenby::CheckEcho(reply, client));
    EXPECT_EQ(out.back().bytes.size(), 28 + c.value->size());
    EXPECT_EQ(quenby::ReplyValueText(reply), *c.value);
    for (const Outgoing& datagram : out) EXPECT_EQ(datagram.delay_ms, c.delay_ms);
  }
}

// A stale reply is the previous query answer as if it came late: its value, the current
// request's echo.
TEST_F(ResponderTest, StaleRepliesRepeatThePreviousAnswer) {
  Responder device = Device({{"volumes", "HDD_1"},
                             {"sharename", {{"value", "public"}, {"reply", "never"}}},
                             {"workgroup", {{"value", "HOME"}, {"reply", "stale"}}}});
  EXPECT_EQ(Answer(device, own_key, SubCode::QueryWorkgroup), "");
  EXPECT_EQ(Answer(device, own_key, SubCode::QueryVolumes), "HDD_1");
  // Neither a login answer nor a query left unanswered is an answer to repeat.
  device.Handle(Login(own_key, "admin", ""), from);
  EXPECT_EQ(Answer(device, own_key, SubCode::QuerySharename), std::nullopt);

  client[0] ^= 0xff;
  const auto out = device.Handle(Query(own_key, SubCode::QueryWorkgroup), from).datagrams;
  ASSERT_EQ(out.size(), 1u);
  const quenby::Datagram stale = quenby::testing::AsDatagram(out[0].bytes);
  EXPECT_TRUE(quenby::CheckEcho(stale, client));
  EXPECT_EQ(quenby::ReplyValueText(stale), "HDD_1");
  EXPECT_EQ(Answer(device, own_key, SubCode::QueryWorkgroup), "HDD_1");
}

// An answer that changes: `times` answers of `value`, then `then` for good.
TEST_F(ResponderTest, AnAnswerCanChangeAfterSomeQueries) {
  Responder device =
      Device({{"bt_firmware", {{"value", "0"}, {"times", 2}, {"then", "1"}}}, {"ideok", "3"}});
  std::vector<std::optional<std::string>> answers;
  for (int i = 0; i < 4; ++i) answers.push_back(Answer(device, own_key, SubCode::QueryBtFirmware));
  answers.push_back(Answer(device, own_key, SubCode::QueryIdeok));
  EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"0", "0", "1", "1", "3"}));
}

TEST_F(ResponderTest, LoginReplyModes) {
  struct Case {
    json login;
    std::size_t replies;
    int delay_ms;
  };
  const Case cases[] = {
      {{{"password", "pw"}}, 1, 0},
      {{{"password", "pw"}, {"reply", "late"}, {"delay_ms", 1500}}, 1, 1500},
      {{{"password", "pw"}, {"reply", "never"}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.login.dump());
    Responder device = Device({{"login", c.login}});
    const auto out = device.Handle(Login(own_key, "admin", "pw"), from).datagrams;
    ASSERT_EQ(out.size(), c.replies);
    if (out.empty()) continue;
    EXPECT_EQ(out[0].bytes.at(28), 1);
    EXPECT_EQ(out[0].delay_ms, c.delay_ms);
  }
}

TEST(ReceivedLine, HidesTheLoginPassword) {
  using quenby::testing::kLoginAdminRequestHex;
  // Kind, ClientId, key, sub-code 4 and its two padding bytes.
  const std::string head = "035a17c3089e41000000000014fd2a3b4cac1004c8040000";
  std::string volumes_query = head;
  volumes_query[43] = '3';
  std::string set = head;
  set[1] = '5';
  struct Case {
    std::string name;
    std::string datagram;
    std::string logged;
  };
  const Case cases[] = {
      {"no password", std::string(kLoginAdminRequestHex), std::string(kLoginAdminRequestHex)},
      {"each password byte hidden", head + "0a00000061646d696e55aa707721",
       head + "0a00000061646d696e55aa2a2a2a"},
      {"a separator inside the password", head + "0a00000061646d696e55aa7055aa",
       head + "0a00000061646d696e55aa2a2a2a"},
      {"bytes after the value stay", head + "0800000061646d696e55aa70ffff",
       head + "0800000061646d696e55aa2affff"},
      {"a length past the end hides to the end", head + "ff00000061646d696e55aa7077",
       head + "ff00000061646d696e55aa2a2a"},
      {"another query is logged as it came", volumes_query + "0400000055aa7077",
       volumes_query + "0400000055aa7077"},
      {"a Set with the login's sub-code too", set + std::string(64, '0') + "0300000055aa70",
       set + std::string(64, '0') + "0300000055aa70"},
      {"a datagram cut short", "035a17c3089e4100000000", "035a17c3089e4100000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReceivedLine(FromHex(c.datagram)), c.logged);
  }
}

TEST(SendQueue, SendsInDueOrderAndNeverWakesEarly) {
  using namespace std::chrono_literals;
  const auto start = SendQueue::Clock::now();
  const auto datagram = [](std::uint8_t tag) { return Outgoing{{tag}, {}, false, 0}; };
  SendQueue queue;
  EXPECT_EQ(queue.WaitMs(start), -1);
  queue.Add(start + 50ms, datagram(3));
  queue.Add(start, datagram(1));
  queue.Add(start, datagram(2));

  const auto tags = [](const std::vector<Outgoing>& sent) {
    std::vector<int> out;
    for (const Outgoing& one : sent) out.push_back(one.bytes.at(0));
    return out;
  };
  EXPECT_EQ(tags(queue.TakeDue(start)), (std::vector<int>{1, 2}));
  EXPECT_EQ(queue.WaitMs(start), 50);
  EXPECT_EQ(queue.WaitMs(start + 49900us), 1);
  EXPECT_TRUE(queue.TakeDue(start + 49900us).empty());
  EXPECT_EQ(queue.WaitMs(start + 60ms), 0);
  EXPECT_EQ(tags(queue.TakeDue(start + 50ms)), (std::vector<int>{3}));
  EXPECT_EQ(queue.WaitMs(start + 60ms), -1);
}

}  // namespace
}  // namespace nasemu
