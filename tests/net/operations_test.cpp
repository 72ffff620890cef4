// Every device operation end to end: quenbyctl against emulated devices on a namespace LAN.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/net/net_fixture.h"
#include "tests/net/terminal_run.h"

namespace quenby::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPassword = "pw-1";

// quenbyctl ARGS... --device IP on the bed's PC, with the password in the environment.
lanbed::CommandResult Ctl(const lanbed::LanBed& bed, std::vector<std::string> arguments,
                          const std::string& password = kPassword) {
  std::vector<std::string> argv{"env", "QUENBY_PASSWORD=" + password, Program("quenbyctl")};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return bed.RunInPc(argv);
}

// One line on standard error that starts as every quenbyctl message does.
// One line on standard error, besides the note a move gives as it is sent.
::testing::AssertionResult SaysOneLine(const lanbed::CommandResult& result,
                                       const std::string& words) {
  std::string err = result.err;
  if (err.rfind("quenbyctl: sending ", 0) == 0) err.erase(0, err.find('\n') + 1);
  const bool one_line = std::count(err.begin(), err.end(), '\n') == 1;
  if (err.rfind("quenbyctl: ", 0) == 0 && one_line && err.find(words) != std::string::npos)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "stderr: " << result.err;
}

double SecondsOf(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The device the tests talk to (10.77.1.10) and a second one (10.77.1.11) beside it.
json Answering(json extra = json::object()) {
  json config = {{"login", {{"user", "admin"}, {"password", kPassword}, {"result", 1}}},
                 {"volumes", "HDD_1::USB_A:HDD_1:"},
                 {"workgroup", "WORKGROUP"},
                 {"codepage", "437"},
                 {"ideok", "1"},
                 {"sharename", "HDD_1"},
                 {"bt_firmware", "2"},
                 {"domain", ""}};
  config.update(extra);
  return config;
}

lanbed::LanBed OneLan(const std::string& stem, json device_extra = json::object(),
                      json other_extra = json::object()) {
  return lanbed::LanBed(Bed(stem, 1, {PcInterface(0)},
                            {Device(0, 10, "NAS-A", Answering(device_extra)),
                             Device(0, 11, "NAS-B", Answering(other_extra))}));
}

const std::vector<std::string> kDevice{"--device", "10.77.1.10"};

std::vector<std::string> On(std::vector<std::string> arguments,
                            const std::vector<std::string>& device = kDevice) {
  arguments.insert(arguments.end(), device.begin(), device.end());
  return arguments;
}

TEST(Operations, QueriesPrintTheirTraceLine) {
  auto bed = OneLan("queries");
  const std::pair<std::string, std::string> cases[] = {
      {"workgroup", "workgroup=WORKGROUP\n"},
      {"codepage", "codepage=437\n"},
      {"ideok", "ideok=1\n"},
      {"sharename", "sharename=HDD_1\n"},
      {"bt-firmware", "bt_firmware=2\n"},
      {"domain", "domain=\n"},  // answered empty
  };
  for (const auto& [command, line] : cases) {
    const auto result = Ctl(bed, On({command}));
    EXPECT_EQ(result.exit_code, 0) << command << ": " << result.err;
    EXPECT_EQ(result.out, line);
  }
  const auto json_result = Ctl(bed, On({"sharename", "--json"}));
  EXPECT_EQ(json::parse(json_result.out, nullptr, false),
            (json{{"device", "10.77.1.10"}, {"sharename", "HDD_1"}}));
}

TEST(Operations, VolumesAreSplitAndDeduplicated) {
  auto bed = OneLan("volumes");
  const auto text = Ctl(bed, On({"volumes"}));
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_EQ(text.out, "HDD_1\nUSB_A\n");
  const auto as_json = Ctl(bed, On({"volumes", "--json"}));
  EXPECT_EQ(json::parse(as_json.out, nullptr, false)["volumes"], (json{"HDD_1", "USB_A"}));
}

TEST(Operations, LoginAcceptedRefusedAndSilent) {
  auto bed = lanbed::LanBed(Bed(
      "login", 1, {PcInterface(0)},
      {Device(0, 10, "NAS-A", Answering()),
       Device(0, 11, "NAS-B", Answering({{"login", {{"password", kPassword}, {"result", 255}}}})),
       Device(0, 12, "NAS-C", Answering({{"login", {{"reply", "never"}}}}))}));

  const auto accepted = Ctl(bed, On({"login"}));
  EXPECT_EQ(accepted.exit_code, 0) << accepted.err;
  EXPECT_EQ(accepted.out, "login accepted (result 1)\n");

  // The byte 255, which Login hands back as -1, counts as accepted and is shown as it came.
  const auto byte_255 = Ctl(bed, On({"login", "--json"}, {"--device", "10.77.1.11"}));
  EXPECT_EQ(byte_255.exit_code, 0) << byte_255.err;
  EXPECT_EQ(json::parse(byte_255.out, nullptr, false)["result"], 255);
  EXPECT_EQ(Ctl(bed, On({"login"}, {"--device", "10.77.1.11"})).out,
            "login accepted (result 255)\n");

  // A refusal and silence are told apart.
  const auto refused = Ctl(bed, On({"login"}), "wrong");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_TRUE(SaysOneLine(refused,
                          "10.77.1.10 refused the login of 'admin': wrong user name or "
                          "password"));
  EXPECT_EQ(refused.out, "");

  const auto other_user = Ctl(bed, On({"login", "--user", "guest"}));
  EXPECT_EQ(other_user.exit_code, 1);

  lanbed::CommandResult silent;
  const double seconds = SecondsOf([&] {
    silent = Ctl(bed, On({"login"}, {"--device", "10.77.1.12"}));
  });
  EXPECT_EQ(silent.exit_code, 4);  // silence, its own status
  EXPECT_TRUE(SaysOneLine(silent, "10.77.1.12 did not answer the login"));
  // Discovery ends with the device's answer; then the login's 1.1 s.
  EXPECT_GT(seconds, 1.1);
  EXPECT_LT(seconds, 5.0);  // the unit tests pin the exact limit

  // The administrator's login before a move, the same.
  const auto silent_admin = Ctl(bed, On({"set-dhcp"}, {"--device", "10.77.1.12"}));
  EXPECT_EQ(silent_admin.exit_code, 4);
  EXPECT_TRUE(SaysOneLine(silent_admin,
                          "the device did not answer the administrator login; "
                          "nothing was changed"));
  const auto refused_admin = Ctl(bed, On({"set-dhcp"}), "wrong");
  EXPECT_EQ(refused_admin.exit_code, 1);
  EXPECT_TRUE(SaysOneLine(refused_admin,
                          "the device refused the administrator password; "
                          "nothing was changed"));
  EXPECT_TRUE(bed.DeviceSets(0).empty());

  // The password reached the device, and its log does not hold it.
  EXPECT_EQ(bed.DeviceLog(0).find("70772d31"), std::string::npos);  // "pw-1" in hex
}

TEST(Operations, PasswordFromStandardInput) {
  auto bed = OneLan("stdin");
  const auto piped = bed.RunInPc({"sh", "-c", "printf '%s\\n' \"$0\" | \"$@\"", kPassword,
                                  Program("quenbyctl"), "login", "--device", "10.77.1.10"});
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  const auto crlf = bed.RunInPc({"sh", "-c", "printf '%s\\r\\n' \"$0\" | \"$@\"", kPassword,
                                 Program("quenbyctl"), "login", "--device", "10.77.1.10"});
  EXPECT_EQ(crlf.exit_code, 0) << crlf.err;
  // An empty line is the empty password, which this device refuses.
  const auto empty_line = bed.RunInPc({"sh", "-c", "printf '\\n' | \"$@\"", "sh",
                                       Program("quenbyctl"), "login", "--device", "10.77.1.10"});
  EXPECT_EQ(empty_line.exit_code, 1) << empty_line.err;
  EXPECT_TRUE(SaysOneLine(empty_line, "refused the login of 'admin'"));
  // No line at all is no password: nothing is sent for it, and no Set follows.
  const std::size_t heard = bed.DeviceLog(0).size();
  for (const char* command : {"login", "set-dhcp"}) {
    const auto none = bed.RunInPc({Program("quenbyctl"), command, "--device", "10.77.1.10"});
    EXPECT_EQ(none.exit_code, 2) << command << ": " << none.err;
    EXPECT_TRUE(SaysOneLine(none, "no password given")) << command;
  }
  // The device heard the two discoveries and nothing else: no login request (kind 3).
  const std::string after = "\n" + bed.DeviceLog(0).substr(heard);
  EXPECT_EQ(after.find("\n03"), std::string::npos) << after;
  EXPECT_TRUE(bed.DeviceSets(0).empty());
}

TEST(Operations, PasswordOnATerminal) {
  auto bed = OneLan("terminal");
  // Asked for once the device has answered, read without echo, and echo back afterwards.
  const TerminalRun typed = OnTerminal(bed, On({"login"}), kPassword);
  EXPECT_EQ(typed.exit_code, 0) << typed.shown;
  EXPECT_NE(typed.shown.find("Password for admin on 10.77.1.10: "), std::string::npos);
  EXPECT_NE(typed.shown.find("login accepted (result 1)"), std::string::npos) << typed.shown;
  EXPECT_EQ(typed.shown.find(kPassword), std::string::npos) << typed.shown;
  EXPECT_TRUE(typed.echo_after);

  // The deadline that ends a run in the middle of the question gives the terminal its echo back.
  const TerminalRun waited = OnTerminal(bed, On({"login", "--timeout", "1"}));
  EXPECT_EQ(waited.exit_code, 1) << waited.shown;
  EXPECT_NE(waited.shown.find("Password for admin on 10.77.1.10: "), std::string::npos);
  EXPECT_NE(waited.shown.find("no result within the timeout of 1 s"), std::string::npos);
  EXPECT_TRUE(waited.echo_after);

  // Ended at the question by Ctrl-C, a kill or the terminal closing: the echo back and the
  // question's line ended; Ctrl-C then ends the run as it does anywhere else (status 130, and
  // the JSON object with --json), the other signals end it as they would have.
  const auto asked = [](const std::string& shown) {
    return shown.find("Password for admin on 10.77.1.10: ") != std::string::npos;
  };
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const TerminalRun ended = OnTerminal(bed, On({"login"}), {}, asked, signal);
    if (signal == SIGINT) {
      EXPECT_EQ(ended.exit_code, 130) << ended.shown;
      EXPECT_NE(ended.shown.find("\r\nquenbyctl: interrupted by Ctrl-C"), std::string::npos)
          << ended.shown;
    } else {
      EXPECT_EQ(ended.signal, signal) << ended.shown;
    }
    EXPECT_TRUE(ended.echo_after) << signal;
    EXPECT_NE(ended.shown.find("Password for admin on 10.77.1.10: \r\n"), std::string::npos)
        << ended.shown;
  }
  const TerminalRun as_json = OnTerminal(bed, On({"login", "--json"}), {}, asked);
  EXPECT_EQ(as_json.exit_code, 130) << as_json.shown;
  EXPECT_NE(as_json.shown.find("{\"device\":\"10.77.1.10\",\"error\":\"interrupted by Ctrl-C\","
                               "\"interrupted\":true}"),
            std::string::npos)
      << as_json.shown;
  EXPECT_TRUE(as_json.echo_after);
  // The administrator's question before a move too; nothing is Set.
  const TerminalRun moving = OnTerminal(bed, On({"set-static", "--ip", "10.77.1.50"}), {}, asked);
  EXPECT_EQ(moving.exit_code, 130) << moving.shown;
  EXPECT_TRUE(moving.echo_after);
  EXPECT_TRUE(bed.DeviceSets(0).empty());

  // No question for a device that is not there.
  const TerminalRun absent =
      OnTerminal(bed, On({"login", "--timeout", "5"}, {"--device", "10.77.1.99"}));
  EXPECT_EQ(absent.exit_code, 3) << absent.shown;
  EXPECT_EQ(absent.shown.find("Password"), std::string::npos) << absent.shown;
  EXPECT_NE(absent.shown.find("no device at 10.77.1.99 answered discovery"), std::string::npos);
  EXPECT_TRUE(absent.echo_after);
}

TEST(Operations, StaleAndLateAnswers) {
  auto bed =
      OneLan("stale", {{"codepage", {{"value", "437"}, {"reply", "stale"}}},
                       {"sharename", {{"value", "HDD_1"}, {"reply", "late"}, {"delay_ms", 600}}},
                       {"ideok", {{"value", "1"}, {"reply", "late"}, {"delay_ms", 3000}}}});
  // The code page answer is a copy of the workgroup answer before it: taken, sub-code unseen.
  ASSERT_EQ(Ctl(bed, On({"workgroup"})).exit_code, 0);
  const auto stale = Ctl(bed, On({"codepage"}));
  EXPECT_EQ(stale.exit_code, 0) << stale.err;
  EXPECT_EQ(stale.out, "codepage=WORKGROUP\n");

  // Within the share name's 2.3 s, and beyond the disk status's.
  const auto late = Ctl(bed, On({"sharename"}));
  EXPECT_EQ(late.exit_code, 0) << late.err;
  EXPECT_EQ(late.out, "sharename=HDD_1\n");
  const auto too_late = Ctl(bed, On({"ideok"}));
  EXPECT_EQ(too_late.exit_code, 4);
  EXPECT_TRUE(SaysOneLine(too_late, "did not answer QueryIdeok"));
}

TEST(Operations, SettingsReachTheDevice) {
  auto bed = OneLan("sets");
  struct Case {
    std::string command;
    std::string value;
    int subcode;
    std::string field;
    std::string operation;
  };
  const Case cases[] = {
      {"set-codepage", "866", 8, "codepage", "SetCodepage"},
      {"set-access-mode", "rw", 10, "access_mode", "SetAccessMode"},
      {"control", "stop", 13, "control", "SendControl"},
      {"notify-addon", "BT", 14, "addon", "NotifyAddOn"},
      {"set-workgroup", "OFFICE", 7, "workgroup", "SetWorkgroup"},
  };
  for (const Case& c : cases) {
    const auto result = Ctl(bed, On({c.command, c.value}));
    EXPECT_EQ(result.exit_code, 0) << c.command << ": " << result.err;
    EXPECT_EQ(result.out, c.operation + " acknowledged by 10.77.1.10\n");
  }
  const json sets = bed.DeviceSets(0);
  ASSERT_EQ(sets.size(), std::size(cases));
  for (std::size_t i = 0; i < sets.size(); ++i) {
    EXPECT_EQ(sets[i]["subcode"], cases[i].subcode);
    EXPECT_EQ(sets[i]["field"], cases[i].field);
    EXPECT_EQ(sets[i]["value"], cases[i].value);
    EXPECT_EQ(sets[i]["netmask"], "");  // nothing applied LAN settings in this process
  }
  EXPECT_EQ(bed.DeviceSets(1).size(), 0u);  // the other device took none of them
  EXPECT_EQ(Ctl(bed, On({"codepage"})).out, "codepage=866\n");
  EXPECT_EQ(Ctl(bed, On({"workgroup"})).out, "workgroup=OFFICE\n");
}

TEST(Operations, Param5WaitsForAnAnswerToItsOwnPort) {
  auto bed = OneLan("param5", json::object(), {{"set_reply_to", "source"}});
  const auto to_source = Ctl(bed, On({"set-param5", "p5", "--json"}, {"--device", "10.77.1.11"}));
  EXPECT_EQ(to_source.exit_code, 0) << to_source.err;
  EXPECT_EQ(json::parse(to_source.out, nullptr, false),
            (json{{"device", "10.77.1.11"}, {"param5", "p5"}}));
  // An answer to the group never reaches the socket it waits on; the device acted all the same,
  // on each of the eleven sends of the wait.
  const auto to_group = Ctl(bed, On({"set-param5", "p5"}));
  EXPECT_EQ(to_group.exit_code, 4);
  EXPECT_TRUE(SaysOneLine(to_group, "did not answer SetParam5"));
  EXPECT_EQ(bed.DeviceSets(0).size(), 11u);
}

TEST(Operations, UnansweredSetFails) {
  auto bed = OneLan("silentset", {{"silent_sets", {"control"}}});
  const auto result = Ctl(bed, On({"control", "stop"}));
  EXPECT_EQ(result.exit_code, 4);  // silence, its own status
  EXPECT_TRUE(SaysOneLine(result, "did not answer SendControl"));
  EXPECT_EQ(bed.DeviceSets(0).size(), 1u);  // it acted all the same
  const auto as_json = Ctl(bed, On({"control", "stop", "--json"}));
  EXPECT_EQ(json::parse(as_json.out, nullptr, false),
            (json{{"error", "10.77.1.10 did not answer SendControl"},
                  {"device", "10.77.1.10"},
                  {"no_answer", true},
                  {"asked", "SendControl"}}));
}

TEST(Operations, StaticAddressFromTheNewAddressIsConfirmedByDiscovery) {
  auto bed = OneLan("static");
  const auto moved = Ctl(bed, On({"set-static", "--ip", "10.77.1.50", "--netmask", "255.255.0.0",
                                  "--gateway", "10.77.1.254"}));
  EXPECT_EQ(moved.exit_code, 0) << moved.err;
  EXPECT_EQ(moved.out, "10.77.1.10 now at 10.77.1.50\n");

  const json devices = DiscoverJson(bed);
  ASSERT_EQ(devices.size(), 2u);
  std::map<std::string, json> by_name;
  for (const json& device : devices) by_name[device["name"]] = device;
  EXPECT_EQ(by_name["NAS-A"]["ip"], "10.77.1.50");
  EXPECT_EQ(by_name["NAS-A"]["netmask"], "255.255.0.0");
  EXPECT_EQ(by_name["NAS-A"]["gateway"], "10.77.1.254");
  EXPECT_EQ(by_name["NAS-A"]["dhcp"], false);
  EXPECT_EQ(by_name["NAS-B"]["ip"], "10.77.1.11");
  // The device now answers at its new address, and no longer at its old one.
  EXPECT_EQ(Ctl(bed, On({"codepage"}, {"--device", "10.77.1.50"})).out, "codepage=437\n");
  EXPECT_EQ(Ctl(bed, On({"codepage"})).exit_code, 3);
}

TEST(Operations, StaticAddressAnsweredFromTheOldAddressOnlyChangesNothing) {
  auto bed = OneLan("staticold", {{"static_move", "old"}});
  lanbed::CommandResult result;
  const double seconds = SecondsOf([&] {
    result = Ctl(bed, On({"set-static", "--ip", "10.77.1.50", "--netmask", "255.255.255.0"}));
  });
  EXPECT_EQ(result.exit_code, 1);
  // Discovery found it where it was, not where it was sent.
  EXPECT_TRUE(SaysOneLine(result,
                          "the device did not take the address 10.77.1.50: it is still at "
                          "10.77.1.10"));
  // The whole 100 attempts, a few of them ended at once by the old address's answers to the
  // re-sent requests.
  EXPECT_GT(seconds, 9.5);
  EXPECT_LT(seconds, 14.0);
  const json devices = DiscoverJson(bed);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0]["ip"].get<std::string>() + " " + devices[1]["ip"].get<std::string>(),
            devices[0]["name"] == "NAS-A" ? "10.77.1.10 10.77.1.11" : "10.77.1.11 10.77.1.10");
}

TEST(Operations, DhcpAcceptsTheAnswerFromTheNewAddress) {
  auto bed = OneLan("dhcp", {{"dhcp_pool", {"10.77.1.60"}}});
  const auto result = Ctl(bed, On({"set-dhcp", "--json"}));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(json::parse(result.out, nullptr, false),
            (json{{"device", "10.77.1.60"}, {"previous", "10.77.1.10"}}));
  const json devices = DiscoverJson(bed);
  bool found = false;
  for (const json& device : devices)
    if (device["name"] == "NAS-A") {
      found = true;
      EXPECT_EQ(device["ip"], "10.77.1.60");
      EXPECT_EQ(device["dhcp"], true);
    }
  EXPECT_TRUE(found);
}

TEST(Operations, LostAnswersCostAReSendButAControlWordGoesOnce) {
  auto bed = OneLan("resend", {{"drop_answers", 2}}, {{"drop_answers", 2}});
  const auto query = Ctl(bed, On({"codepage"}));
  EXPECT_EQ(query.exit_code, 0) << query.err;
  EXPECT_EQ(query.out, "codepage=437\n");

  // The control word acts each time it arrives: one send, its answer lost, unless asked for.
  const std::vector<std::string> other{"--device", "10.77.1.11"};
  const auto once = Ctl(bed, On({"control", "stop"}, other));
  EXPECT_EQ(once.exit_code, 4);
  EXPECT_TRUE(SaysOneLine(once, "did not answer SendControl"));
  EXPECT_EQ(bed.DeviceSets(1).size(), 1u);
  const auto asked = Ctl(bed, On({"control", "stop", "--tries", "2"}, other));
  EXPECT_EQ(asked.exit_code, 0) << asked.err;
  EXPECT_EQ(bed.DeviceSets(1).size(), 3u);
  EXPECT_EQ(Ctl(bed, On({"control", "stop", "--tries", "0"}, other)).exit_code, 2);
}

TEST(Operations, MoveWhoseAnswerWasLostIsConfirmedByDiscovery) {
  // Each device loses the answer to its first login (the second send is answered), moves and
  // never answers the move: its re-sent move names its old address, which it no longer takes.
  auto bed =
      OneLan("lostmove", {{"drop_answers", 1}, {"silent_sets", {"static_address"}}},
             {{"drop_answers", 1}, {"silent_sets", {"dhcp"}}, {"dhcp_pool", {"10.77.1.60"}}});
  lanbed::CommandResult to_static, to_dhcp;
  std::thread dhcp([&] {
    to_dhcp = Ctl(bed, On({"set-dhcp", "--json"}, {"--device", "10.77.1.11"}));
  });
  to_static = Ctl(bed, On({"set-static", "--ip", "10.77.1.50"}));
  dhcp.join();
  EXPECT_EQ(to_static.exit_code, 0) << to_static.err;
  EXPECT_EQ(to_static.out, "10.77.1.10 now at 10.77.1.50\n");
  EXPECT_TRUE(SaysOneLine(to_static,
                          "10.77.1.10: the answer to SetStaticAddress was lost; the "
                          "device was seen at 10.77.1.50"));
  EXPECT_EQ(to_dhcp.exit_code, 0) << to_dhcp.err;
  EXPECT_EQ(json::parse(to_dhcp.out, nullptr, false),
            (json{{"device", "10.77.1.60"}, {"previous", "10.77.1.11"}, {"answer_lost", true}}));
  EXPECT_EQ(Ctl(bed, On({"codepage"}, {"--device", "10.77.1.50"})).out, "codepage=437\n");
}

TEST(Operations, BadValuesAreUsageErrorsAndAnUnknownDeviceIsStatusThree) {
  auto bed = OneLan("usage");
  const std::vector<std::vector<std::string>> cases = {
      On({"set-codepage", std::string(32, '8')}),
      On({"login", "--user", std::string(17, 'u')}),
      On({"codepage", "--type", "256"}),
  };
  for (const auto& arguments : cases) {
    const auto result = Ctl(bed, arguments);
    EXPECT_EQ(result.exit_code, 2) << ::testing::PrintToString(arguments);
    EXPECT_TRUE(SaysOneLine(result, "")) << ::testing::PrintToString(arguments);
  }
  EXPECT_EQ(Ctl(bed, On({"login"}), std::string(17, 'p')).exit_code, 2);
  EXPECT_TRUE(bed.DeviceSets(0).empty());

  const auto unknown = Ctl(bed, On({"codepage", "--json"}, {"--device", "10.77.1.99"}));
  EXPECT_EQ(unknown.exit_code, 3);
  EXPECT_TRUE(SaysOneLine(unknown, "no device at 10.77.1.99 answered discovery"));
  EXPECT_EQ(
      json::parse(unknown.out, nullptr, false),
      (json{{"error", "no device at 10.77.1.99 answered discovery"}, {"device", "10.77.1.99"}}));
}

TEST(Operations, MistypedAddressesReachNoDevice) {
  auto bed = OneLan("typos");
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const std::vector<std::string> mask{"--netmask", "255.255.255.0"};
  const auto ip = [&](const std::string& text) {
    std::vector<std::string> arguments{"set-static", "--ip", text};
    arguments.insert(arguments.end(), mask.begin(), mask.end());
    return On(arguments);
  };
  const Case cases[] = {
      {ip("10.77.1.050"), "--ip '10.77.1.050': not four decimal numbers"},  // octal
      {ip("10.77.1"), "--ip '10.77.1': not four"},                          // short
      {ip(""), "--ip '': not four"},                                        // blank
      {ip("10.77.1.256"), "not four"},
      {ip("+10.77.1.50"), "not four"},  // signs
      {ip("10.77.-1.50"), "not four"},
      {ip(" 10.77.1.50"), "not four"},  // spaces
      {ip("10.77.1.50 "), "not four"},
      {ip("10.77.1.50."), "not four"},  // trailing dot
      {ip("0x0a.77.1.50"), "not four"},
      {ip("127.0.0.5"), "--ip '127.0.0.5': a loopback address, which never leaves this PC"},
      {ip("10.77.1.0"), "Invalid IP address in 4th digit. It should be 1-254."},
      {On({"set-static", "--ip", "10.77.1.50", "--netmask", "255.0.255.0"}),
       "--netmask '255.0.255.0': its ones are not contiguous"},  // holes
      {On({"set-static", "--ip", "10.77.1.50", "--netmask", ""}), "--netmask '': not four"},
      {On({"set-static", "--ip", "10.77.1.50", "--netmask", "255.255.255.255"}),
       "Invalid subnet mask address in 4th digit. It should be 0-254."},
      {On({"set-static", "--ip", "10.77.1.50", "--gateway", "0.0.0.0"}),
       "Invalid gateway IP address in 1st digit. It should be 1-255."},
      {On({"set-static", "--ip", "10.77.1.50", "--gateway", "10.77.1.255"}),
       "Invalid gateway IP address in 4th digit. It should be 1-254."},
      {On({"codepage"}, {"--device", "10.77.1.010"}), "--device '10.77.1.010': not four"},
      {On({"set-dhcp"}, {"--device", "10.77.1.10 "}), "--device '10.77.1.10 ': not four"},
      {On({"codepage", "--group", "10.77.1.1"}), "not a multicast group"},
      // Addresses no device can have, moved to or looked for: at once, before any discovery.
      {ip("224.1.1.1"), "--ip '224.1.1.1': a multicast group"},
      {ip("239.255.255.250"), "--ip '239.255.255.250': a multicast group"},
      {ip("255.255.255.255"), "--ip '255.255.255.255': the limited broadcast address"},
      {On({"codepage", "--iface", "2"}), "--iface: no interface '2' among the 1 listed: 0 "},
      {ip("240.1.1.1"), "--ip '240.1.1.1': reserved (240.0.0.0/4, class E)"},
      {On({"set-static", "--ip", "10.77.1.127", "--netmask", "255.255.255.128"}),
       "--ip '10.77.1.127': the broadcast address of the netmask 255.255.255.128"},
      {ip("10.77.1.2"), "--ip '10.77.1.2': an address of this PC"},
      {On({"codepage"}, {"--device", "0.0.0.0"}), "--device '0.0.0.0': in 0.0.0.0/8"},
      {On({"codepage"}, {"--device", "255.255.255.255"}), "the limited broadcast address"},
      {On({"login"}, {"--device", "224.0.0.1"}), "--device '224.0.0.1': a multicast group"},
      {On({"web"}, {"--device", "10.77.1.2"}), "--device '10.77.1.2': an address of this PC"},
      {On({"install-language", "--language", "850"}, {"--device", "224.0.0.1"}),
       "a multicast group"},
      // Options a command does not take, said in the order typed.
      {{"discover", "--tries", "2"}, "--tries is not an option of discover"},
      {On({"web", "--tries", "2"}), "--tries is not an option of web"},
      {On({"codepage", "extra"}), "codepage takes no argument 'extra'"},
      {{"discover", "--fast", "--all"}, "--all already discovers as --fast does"},
      {On({"set-workgroup", ""}), "the workgroup is empty"},
  };
  for (const Case& c : cases) {
    const auto result = Ctl(bed, c.arguments);
    EXPECT_EQ(result.exit_code, 2) << ::testing::PrintToString(c.arguments);
    EXPECT_TRUE(SaysOneLine(result, c.says)) << ::testing::PrintToString(c.arguments);
  }
  // Nothing was sent, not even a discovery.
  EXPECT_EQ(bed.DeviceLog(0), "");
  EXPECT_EQ(bed.DeviceLog(1), "");
}

TEST(Operations, StaticAddressChangesOnlyWhatIsNamed) {
  auto bed = OneLan("keep");
  const auto dry = Ctl(bed, On({"set-static", "--ip", "10.77.1.50", "--dry-run"}));
  EXPECT_EQ(dry.exit_code, 0) << dry.err;
  EXPECT_EQ(dry.out,
            "would log in as admin and send SetStaticAddress to 10.77.1.10: ip 10.77.1.50, "
            "netmask 255.255.255.0, gateway 10.77.1.1 (dry run: nothing sent)\n");
  const auto dry_json = Ctl(
      bed, On({"--json", "set-static", "--ip", "10.77.1.50", "--gateway", "none", "--dry-run"}));
  EXPECT_EQ(json::parse(dry_json.out, nullptr, false), (json{{"device", "10.77.1.10"},
                                                             {"dry_run", true},
                                                             {"operation", "SetStaticAddress"},
                                                             {"ip", "10.77.1.50"},
                                                             {"netmask", "255.255.255.0"},
                                                             {"gateway", ""}}));
  EXPECT_TRUE(bed.DeviceSets(0).empty());

  // A netmask that leaves the device's gateway outside the new subnet is refused unless
  // --gateway says what the gateway is to be.
  const auto outside = Ctl(
      bed, On({"set-static", "--ip", "10.77.1.49", "--netmask", "255.255.255.252", "--dry-run"}));
  EXPECT_EQ(outside.exit_code, 2);
  EXPECT_TRUE(SaysOneLine(outside, "the device's gateway 10.77.1.1 lies outside 10.77.1.48/30"));
  const auto named = Ctl(bed, On({"set-static", "--ip", "10.77.1.49", "--netmask",
                                  "255.255.255.252", "--gateway", "none", "--dry-run"}));
  EXPECT_EQ(named.exit_code, 0) << named.err;

  // The netmask and gateway the device has go with the new address.
  ASSERT_EQ(Ctl(bed, On({"set-static", "--ip", "10.77.1.50"})).exit_code, 0);
  ASSERT_EQ(Ctl(bed, On({"set-static", "--ip", "10.77.1.51", "--gateway", "none"},
                        {"--device", "10.77.1.50"}))
                .exit_code,
            0);
  const json sets = bed.DeviceSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0]["netmask"], "255.255.255.0");
  EXPECT_EQ(sets[0]["gateway"], "10.77.1.1");
  EXPECT_EQ(sets[1]["value"], "10.77.1.51");
  EXPECT_EQ(sets[1]["netmask"], "255.255.255.0");
  EXPECT_EQ(sets[1]["gateway"], "");
}

// The hex lines of a device's log that are requests of kind `kind`, each with its index.
std::vector<std::size_t> LinesOfKind(const std::string& log, const std::string& kind_hex) {
  std::istringstream lines(log);
  std::vector<std::size_t> found;
  std::size_t index = 0;
  for (std::string line; std::getline(lines, line); ++index)
    if (line.rfind(kind_hex, 0) == 0) found.push_back(index);
  return found;
}

// Ctrl-C while a move's Set is awaited (the device moves without answering): the run ends at once
// and says that the Set was sent and where the device may be. Before, only "interrupted".
TEST(Operations, CtrlCAfterAMoveWasSentSaysWhereTheDeviceMayBe) {
  auto bed = OneLan("movecut", {{"static_move", "silent"}});
  Clock::time_point pressed{};
  const TerminalRun run = OnTerminal(
      bed, On({"set-static", "--ip", "10.77.1.50"}), kPassword, [&](const std::string& shown) {
        if (shown.find("quenbyctl: sending SetStaticAddress") == std::string::npos) return false;
        pressed = Clock::now();
        return true;
      });
  const double after = std::chrono::duration<double>(Clock::now() - pressed).count();
  EXPECT_EQ(run.exit_code, 130) << run.shown;
  EXPECT_NE(run.shown.find("waiting at most 11.0 s for its answer from 10.77.1.50"),
            std::string::npos)
      << run.shown;
  EXPECT_NE(run.shown.find("quenbyctl: interrupted by Ctrl-C\r\nquenbyctl: SetStaticAddress was "
                           "sent to 10.77.1.10; the device may now be at 10.77.1.50 (or still at "
                           "10.77.1.10): run discover"),
            std::string::npos)
      << run.shown;
  EXPECT_LT(after, 5) << "the run waited out the move after Ctrl-C";
}

TEST(Operations, AddressChangesLogInFirst) {
  auto bed = OneLan("loginfirst", {{"dhcp_pool", {"10.77.1.60"}}});
  for (const std::string command : {"set-static", "set-dhcp"}) {
    std::vector<std::string> arguments{command};
    if (command == "set-static") arguments.insert(arguments.end(), {"--ip", "10.77.1.50"});
    const auto refused = Ctl(bed, On(arguments), "wrong");
    EXPECT_EQ(refused.exit_code, 1) << command;
    EXPECT_TRUE(SaysOneLine(refused, "the device refused the administrator password"));
  }
  EXPECT_TRUE(bed.DeviceSets(0).empty());
  // The logins reached the device, and nothing else after discovery.
  EXPECT_EQ(LinesOfKind(bed.DeviceLog(0), "05").size(), 0u);
  EXPECT_EQ(LinesOfKind(bed.DeviceLog(0), "03").size(), 2u);

  const auto piped = bed.RunInPc({"sh", "-c", "printf '%s\\n' \"$0\" | \"$@\"", kPassword,
                                  Program("quenbyctl"), "set-dhcp", "--device", "10.77.1.10"});
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  const std::string log = bed.DeviceLog(0);
  const auto queries = LinesOfKind(log, "03");
  const auto sets = LinesOfKind(log, "05");
  ASSERT_EQ(queries.size(), 3u);
  // A move that takes the device longer than the first attempt is sent again; moved, the
  // device takes no request made for its old address, so it acted once.
  ASSERT_GE(sets.size(), 1u);
  EXPECT_LT(queries.back(), sets.front());
  EXPECT_EQ(bed.DeviceSets(0).size(), 1u);
}

TEST(Operations, TypeFiltersAndGlobalOptionsOnEitherSide) {
  auto bed = OneLan("types", json::object(), {{"discovery", {"extended"}}, {"device_type", 5}});
  const std::vector<std::string> other{"--device", "10.77.1.11"};
  EXPECT_EQ(Ctl(bed, On({"codepage"}, other)).exit_code, 3);
  const auto any_type = Ctl(bed, On({"--json", "codepage", "--type", "0"}, other));
  EXPECT_EQ(any_type.exit_code, 0) << any_type.err;
  EXPECT_EQ(json::parse(any_type.out, nullptr, false)["codepage"], "437");
  const auto after =
      Ctl(bed, On({"codepage", "--type", "5", "--json", "--group", "224.0.0.1"}, other));
  EXPECT_EQ(after.exit_code, 0) << after.err;
  EXPECT_EQ(json::parse(after.out, nullptr, false)["codepage"], "437");
}

TEST(Operations, AnswersTooLongForTheirPlace) {
  const std::string wide(140, 'w');
  auto bed = OneLan("toolong",
                    {{"sharename", std::string(25, 's')}, {"volumes", "HDD_1:" + wide + ":USB_A"}});
  const auto share = Ctl(bed, On({"sharename"}));
  EXPECT_EQ(share.exit_code, 1);
  EXPECT_EQ(share.out, "");  // no trace line as if it had been taken
  EXPECT_TRUE(SaysOneLine(share, "answer of 25 characters does not fit the 19 of the field"));

  const auto volumes = Ctl(bed, On({"volumes"}));
  EXPECT_EQ(volumes.exit_code, 0);
  EXPECT_EQ(volumes.out, "HDD_1\nUSB_A\n");
  EXPECT_TRUE(SaysOneLine(volumes, "left out a volume name of 140 characters"));
}

TEST(Operations, SixRunsSideBySideEachGetTheirOwnAnswers) {
  // Two runs per device, a code page and a share name, whose answers come while both wait.
  json devices = json::array();
  for (int d = 0; d < 3; ++d) {
    const std::string n = std::to_string(d);
    devices.push_back(
        Device(0, 10 + d, "NAS-" + n,
               {{"codepage", {{"value", "cp" + n}, {"reply", "late"}, {"delay_ms", 150}}},
                {"sharename", {{"value", "share" + n}, {"reply", "late"}, {"delay_ms", 150}}}}));
  }
  lanbed::LanBed bed(Bed("sidebyside", 1, {PcInterface(0)}, devices));
  std::vector<std::thread> runs;
  lanbed::CommandResult results[6];
  for (int r = 0; r < 6; ++r)
    runs.emplace_back([&, r] {
      const std::string device = "10.77.1." + std::to_string(10 + r / 2);
      results[r] = Ctl(bed, {r % 2 ? "sharename" : "codepage", "--device", device});
    });
  for (std::thread& run : runs) run.join();
  for (int r = 0; r < 6; ++r) {
    const std::string n = std::to_string(r / 2);
    EXPECT_EQ(results[r].exit_code, 0) << results[r].err;
    EXPECT_EQ(results[r].out, r % 2 ? "sharename=share" + n + "\n" : "codepage=cp" + n + "\n");
  }
}

// A stream of datagrams of kind 8 (no reply kind) to the group from device `index`'s namespace,
// for `seconds`.
pid_t StartStream(const lanbed::LanBed& bed, std::size_t index, const std::string& from,
                  double seconds) {
  const std::string script =
      "import socket, sys, time\n"
      "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
      "s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(sys.argv[1]))\n"
      "s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 0)\n"
      "end = time.time() + float(sys.argv[2])\n"
      "print('streaming', flush=True)\n"
      "while time.time() < end:\n"
      "    s.sendto(b'\\x08' + bytes(27), ('224.0.0.1', 13579))\n"
      "    time.sleep(0.001)\n";
  const std::string output = bed.folder() + "/stream.out";
  const pid_t pid = lanbed::Start({"ip", "netns", "exec", bed.device_namespace(index), "python3",
                                   "-c", script, from, std::to_string(seconds)},
                                  output);
  while (lanbed::ReadFile(output).find("streaming") == std::string::npos && lanbed::IsRunning(pid))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return pid;
}

TEST(Operations, TimeoutBoundsEveryWait) {
  auto bed = OneLan("timeout", {{"login", {{"reply", "never"}}}}, {{"static_move", "silent"}});
  // A move that is never answered would wait 11 s. Cut once it was sent, the run says so and
  // where the device may now be.
  lanbed::CommandResult silent;
  double seconds = SecondsOf([&] {
    silent = Ctl(bed, {"set-static", "--ip", "10.77.1.50", "--timeout", "2", "--json",
                       "--device=10.77.1.11"});
  });
  EXPECT_EQ(silent.exit_code, 1);
  EXPECT_EQ(
      silent.err.rfind("quenbyctl: sending SetStaticAddress to 10.77.1.11 (10.77.1.50, "
                       "netmask 255.255.255.0, gateway 10.77.1.1); waiting at most 11.0 s for "
                       "its answer from 10.77.1.50, then up to 3.1 s looking for the device "
                       "by its id\n",
                       0),
      0u)
      << silent.err;
  EXPECT_NE(silent.err.find("quenbyctl: no result within the timeout of 2 s\nquenbyctl: "
                            "SetStaticAddress was sent to 10.77.1.11; the device may now be at "
                            "10.77.1.50 (or still at 10.77.1.11): run discover\n"),
            std::string::npos)
      << silent.err;
  EXPECT_EQ(json::parse(silent.out, nullptr, false),
            (json{{"error", "no result within the timeout of 2 s"},
                  {"device", "10.77.1.11"},
                  {"sent", true},
                  {"operation", "SetStaticAddress"},
                  {"address", "10.77.1.50"}}));
  EXPECT_LT(seconds, 4.5);

  // A login that is never answered would end after 1.1 s, but a stream of datagrams of other
  // kinds costs it no attempt: only the timeout ends it.
  const pid_t stream = StartStream(bed, 0, "10.77.1.10", 6.0);
  lanbed::CommandResult streamed;
  seconds = SecondsOf([&] { streamed = Ctl(bed, On({"--timeout", "1.5", "--json", "login"})); });
  lanbed::Stop(stream);
  EXPECT_EQ(streamed.exit_code, 1);
  EXPECT_TRUE(SaysOneLine(streamed, "no result within the timeout of 1.5 s"));
  EXPECT_EQ(json::parse(streamed.out, nullptr, false),
            (json{{"error", "no result within the timeout of 1.5 s"}, {"device", "10.77.1.10"}}));
  EXPECT_GT(seconds, 1.4);
  EXPECT_LT(seconds, 3.5);
}

TEST(Operations, ALateDeviceIsAskedOnceAndEachAnswerIsItsRequests) {
  // NAS-A answers 40 ms late, inside the first attempt's 110 ms; NAS-B 150 ms late, so its
  // requests go out again before they are answered, and their second answers come late.
  auto bed = OneLan("late", {{"reply_delay_ms", 40}}, {{"reply_delay_ms", 150}});
  const auto codepage = Ctl(bed, On({"codepage"}));
  EXPECT_EQ(codepage.exit_code, 0) << codepage.err;
  EXPECT_EQ(codepage.out, "codepage=437\n");
  EXPECT_EQ(LinesOfKind(bed.DeviceLog(0), "03").size(), 1u);

  // NAS-B's requests go out twice or more, and each run takes its own answer.
  const std::vector<std::string> late{"--device", "10.77.1.11"};
  const auto late_codepage = Ctl(bed, On({"codepage"}, late));
  EXPECT_EQ(late_codepage.exit_code, 0) << late_codepage.err;
  EXPECT_EQ(late_codepage.out, "codepage=437\n");
  const auto moved = Ctl(bed, On({"set-static", "--ip", "10.77.1.51"}, late));
  EXPECT_EQ(moved.exit_code, 0) << moved.err;
  EXPECT_EQ(moved.out, "10.77.1.11 now at 10.77.1.51\n");
}

TEST(Operations, DeviceByTheNameDiscoverLists) {
  auto bed = lanbed::LanBed(Bed(
      "byname", 1, {PcInterface(0)},
      {Device(0, 10, "NAS-A", Answering()), Device(0, 11, "TWIN", Answering({{"codepage", "850"}})),
       Device(0, 12, "TWIN", Answering())}));
  const auto named = Ctl(bed, {"codepage", "--device", "NAS-A"});
  EXPECT_EQ(named.exit_code, 0) << named.err;
  EXPECT_EQ(named.out, "codepage=437\n");

  const auto twins = Ctl(bed, {"codepage", "--device", "TWIN"});
  EXPECT_EQ(twins.exit_code, 2);
  // In the order discover lists them, which is the order their answers came.
  EXPECT_TRUE(SaysOneLine(twins, "devices at several addresses are named 'TWIN': 10.77.1.1"));
  EXPECT_NE(twins.err.find("10.77.1.11"), std::string::npos);
  EXPECT_NE(twins.err.find("10.77.1.12"), std::string::npos);
  const auto unknown = Ctl(bed, {"codepage", "--device", "nas-a"});  // the exact name only
  EXPECT_EQ(unknown.exit_code, 3);
  EXPECT_TRUE(SaysOneLine(unknown,
                          "no device named 'nas-a' answered discovery; 'NAS-A' at "
                          "10.77.1.10 differs only in case"));
  // No name at all is refused before anything is sent.
  const auto empty = Ctl(bed, {"codepage", "--device", ""});
  EXPECT_EQ(empty.exit_code, 2);
  EXPECT_TRUE(SaysOneLine(empty, "--device '': an empty name or address"));
  // Mistyped addresses stay addresses: refused before anything is sent.
  const auto mistyped = Ctl(bed, {"codepage", "--device", "10.77.1.010"});
  EXPECT_EQ(mistyped.exit_code, 2);
  EXPECT_TRUE(SaysOneLine(mistyped, "--device '10.77.1.010'"));
}

}  // namespace
}  // namespace quenby::test
