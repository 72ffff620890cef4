// Connect and Disconnect on the recording fake: the attempts each Windows version makes, with
// their user names, passwords and flags, and the remote names that are refused.
#include "host/drive_mapping.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/fakes/fake_network_connections.h"

namespace quenby {

void PrintTo(const ConnectionCall& call, std::ostream* out) {
  *out << ConnectionCallJson(call);
}

namespace {

using Kind = ConnectionCall::Kind;

constexpr unsigned long kRefused = 1326;  // the system's "logon failure"
const std::string kDrive = "Z:";
const std::string kRemote = R"(\\VELTROW-A\HDD_1)";
const std::optional<std::string> kNull;

ConnectionCall Cancel(unsigned long result = kNotConnected) {
  return {Kind::kCancel, kDrive, "", kNull, kNull, kConnectUpdateProfile, true, result};
}
ConnectionCall Add(std::optional<std::string> user, std::optional<std::string> password,
                   unsigned flags = kConnectUpdateProfile, unsigned long result = kRefused) {
  return {Kind::kAdd, kDrive, kRemote, user, password, flags, false, result};
}
ConnectionCall Added(std::optional<std::string> user, std::optional<std::string> password,
                     unsigned flags = kConnectUpdateProfile) {
  return Add(user, password, flags, 0);
}
ConnectionCall User(std::optional<std::string> name) {
  return {Kind::kCurrentUser, "", "", name, kNull, 0, false, name ? 0 : kNoNetwork};
}

// One Connect on the fake: what it asked and what it called.
struct ConnectRun {
  bool connected = false;
  int logins = 0;
  int domain_queries = 0;
  std::vector<ConnectionCall> calls;
};

ConnectRun RunConnect(const ConnectRequest& request, ConnectionScript script,
                      const std::string& domain, const Credentials& login) {
  FakeNetworkDrives drives;
  FakeNetworkConnections connections(drives, std::move(script));
  ConnectRun run;
  const ConnectQuestions ask{[&] {
                               ++run.logins;
                               return login;
                             },
                             [&] {
                               ++run.domain_queries;
                               return domain;
                             }};
  run.connected = ConnectDrive(request, connections, ask);
  run.calls = connections.calls();
  return run;
}

std::vector<unsigned long> Refusals(int count) {
  return std::vector<unsigned long>(static_cast<std::size_t>(count), kRefused);
}

TEST(ConnectDrive, AttemptsByWindowsVersionAndDomain) {
  struct Case {
    std::string name;
    std::string version;
    std::string domain;
    std::optional<std::string> current_user;
    std::vector<unsigned long> add_results;
    Credentials login;
    bool connected;
    int logins;
    std::vector<ConnectionCall> calls;
  };
  const Credentials bob{"bob", "pw"};
  const Credentials cancelled{"", ""};
  std::vector<ConnectionCall> six_empty{Cancel()};
  for (int i = 0; i < kNtAttempts; ++i) six_empty.push_back(Add("", ""));
  const Case cases[] = {
      {"NT 4: the Login dialog first, then its credentials until one attempt succeeds",
       "Windows NT 4",
       "OFFICE",
       "alice",
       {kRefused, kRefused, 0},
       bob,
       true,
       1,
       {Cancel(), Add("bob", "pw"), Add("bob", "pw"), Added("bob", "pw")}},
      {"NT 4, the dialog cancelled: six attempts with an empty user name and password",
       "Windows NT 4", "", "alice", Refusals(kNtAttempts + 1), cancelled, false, 1, six_empty},
      {"NT 3.51 counts as NT",
       "Windows NT 3.51",
       "",
       std::nullopt,
       {},
       bob,
       true,
       1,
       {Cancel(), Added("bob", "pw")}},
      {"2000 with a domain: the current user's own credentials under the domain",
       "Windows 2000",
       "OFFICE",
       "alice",
       {},
       bob,
       true,
       0,
       {Cancel(), User("alice"), Added("OFFICE\\alice", kNull)}},
      {"XP with a domain, refused: the Login dialog's user under the domain",
       "Windows XP",
       "OFFICE",
       "alice",
       {kRefused, 0},
       bob,
       true,
       1,
       {Cancel(), User("alice"), Add("OFFICE\\alice", kNull), Added("OFFICE\\bob", "pw")}},
      {"XP with a domain, the dialog cancelled: the domain and a backslash alone",
       "Windows XP",
       "OFFICE",
       "alice",
       Refusals(2),
       cancelled,
       false,
       1,
       {Cancel(), User("alice"), Add("OFFICE\\alice", kNull), Add("OFFICE\\", "")}},
      {"XP without a domain: empty texts, then the dialog's user alone",
       "Windows XP",
       "",
       "alice",
       {kRefused, 0},
       bob,
       true,
       1,
       {Cancel(), Add("", ""), Added("bob", "pw")}},
      {"2000 whose current user has no name: the system's own for both",
       "Windows 2000",
       "OFFICE",
       std::nullopt,
       Refusals(2),
       bob,
       false,
       1,
       {Cancel(), User(kNull), Add(kNull, kNull), Add("OFFICE\\bob", "pw")}},
      {"Vista: the second attempt lets the system ask, never the Login dialog",
       "Vista",
       "",
       "alice",
       {kRefused, 0},
       bob,
       true,
       0,
       {Cancel(), Add("", ""), Added("", "", kConnectUpdateProfile | kConnectInteractive)}},
      {"Vista with a domain, both refused",
       "Vista",
       "OFFICE",
       "alice",
       Refusals(2),
       bob,
       false,
       0,
       {Cancel(), User("alice"), Add("OFFICE\\alice", kNull),
        Add("", "", kConnectUpdateProfile | kConnectInteractive)}},
      {"98 SE as 2000 and XP",
       "Windows 98 SE",
       "",
       "root",
       Refusals(2),
       {"root", "pw"},
       false,
       1,
       {Cancel(), Add("", ""), Add("root", "pw")}},
      {"ME with a domain",
       "Windows ME",
       "WORK",
       "root",
       {kRefused, 0},
       {"root", ""},
       true,
       1,
       {Cancel(), User("root"), Add("WORK\\root", kNull), Added("WORK\\root", "")}},
      {"an unknown version as 2000 and XP",
       "unknown Windows version",
       "",
       std::nullopt,
       {0},
       bob,
       true,
       0,
       {Cancel(), Added("", "")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionScript script;
    script.add_results = c.add_results;
    script.current_user = c.current_user;
    const ConnectRun run =
        RunConnect({kDrive, "VELTROW-A", "HDD_1", c.version}, script, c.domain, c.login);
    EXPECT_EQ(run.connected, c.connected);
    EXPECT_EQ(run.logins, c.logins);
    EXPECT_EQ(run.domain_queries, CountsAsNt(c.version) ? 0 : 1);
    EXPECT_EQ(run.calls, c.calls);
  }
}

TEST(ConnectDrive, UserNameLongerThanTheSystemTakesIsNotPassedAndCountsAsRefused) {
  const std::string domain(100, 'D');
  const std::string longest_user(kLongestUserName - domain.size() - 1, 'u');
  struct Case {
    std::string name;
    std::string current_user;
    std::vector<ConnectionCall> calls;
  };
  const Case cases[] = {
      {"259 characters are passed whole",
       longest_user,
       {Cancel(), User(longest_user), Added(domain + "\\" + longest_user, kNull)}},
      {"260 are not: the Login dialog's attempt follows",
       longest_user + "u",
       {Cancel(), User(longest_user + "u"), Added(domain + "\\bob", "pw")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionScript script;
    script.current_user = c.current_user;
    const ConnectRun run =
        RunConnect({kDrive, "VELTROW-A", "HDD_1", "Windows XP"}, script, domain, {"bob", "pw"});
    EXPECT_TRUE(run.connected);
    EXPECT_EQ(run.calls, c.calls);
  }
}

TEST(ConnectDrive, TakesTheLetterOverFromAnotherServer) {
  FakeNetworkDrives drives({{"Z:", {kDriveRemote, R"(\\OTHER\music)"}}});
  FakeNetworkConnections connections(drives);
  const ConnectQuestions ask{[] { return Credentials{}; }, [] { return std::string(); }};
  ASSERT_TRUE(ConnectDrive({kDrive, "VELTROW-A", "HDD_1", "Windows XP"}, connections, ask));
  EXPECT_EQ(connections.calls(), (std::vector<ConnectionCall>{Cancel(0), Added("", "")}));
  EXPECT_EQ(drives.RemoteName("Z:"), kRemote);
}

TEST(BuildRemoteName, JoinsTheDeviceNameAndTheVolume) {
  EXPECT_EQ(BuildRemoteName("VELTROW-A", "HDD_1"), kRemote);
  // Dots and blanks inside a name change no path.
  EXPECT_EQ(BuildRemoteName("nas.local", "..."), R"(\\nas.local\...)");
  EXPECT_EQ(BuildRemoteName("NAS 1", ".hidden"), R"(\\NAS 1\.hidden)");
  const std::string long_name(255, 'N');
  EXPECT_EQ(BuildRemoteName(long_name, std::string(131, 'V')),
            "\\\\" + long_name + "\\" + std::string(131, 'V'))
      << "nothing is cut";
}

TEST(BuildRemoteName, RefusesNamesThatChangeWhichShareIsMeant) {
  const std::pair<std::string, std::string> refused[] = {
      {"", "HDD_1"},
      {"VELTROW-A", ""},
      {".", "HDD_1"},
      {"..", "HDD_1"},
      {"VELTROW-A", "."},
      {"VELTROW-A", ".."},
      {"OTHER\\C$", "HDD_1"},
      {"\\\\OTHER", "HDD_1"},
      {"OTHER/C$", "HDD_1"},
      {"VELTROW-A", "HDD_1\\..\\HDD_2"},
      {"VELTROW-A", "HDD_1/music"},
      {"VELTROW-A", "\\"},
  };
  for (const auto& [name, volume] : refused) {
    SCOPED_TRACE(name + " / " + volume);
    EXPECT_EQ(BuildRemoteName(name, volume), std::nullopt);
    // Refused before anything is removed, asked or connected.
    FakeNetworkDrives drives({{"Z:", {kDriveRemote, R"(\\OTHER\music)"}}});
    FakeNetworkConnections connections(drives);
    bool asked = false;
    const ConnectQuestions ask{[&] {
                                 asked = true;
                                 return Credentials{};
                               },
                               [&] {
                                 asked = true;
                                 return std::string();
                               }};
    for (const char* version : {"Windows NT 4", "Windows XP"}) {
      EXPECT_FALSE(ConnectDrive({kDrive, name, volume, version}, connections, ask));
    }
    EXPECT_TRUE(connections.calls().empty());
    EXPECT_FALSE(asked);
    EXPECT_EQ(drives.RemoteName("Z:"), R"(\\OTHER\music)");
  }
}

TEST(DisconnectDrive, RemovesTheDriveTheTextBeginsWith) {
  struct Case {
    std::string text;
    std::string drive;  // the name the system is asked to remove
    bool removed;
  };
  const Case cases[] = {
      {R"(Z: \\VELTROW-A\HDD_1)", "Z:", true},  // a drive-letter row
      {"Z:", "Z:", true},                       // a Location
      {"Y:", "Y:", false},                      // a free letter
      {"", "", false},                          // an empty Location
      {"Z", "Z", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FakeNetworkDrives drives({{"Z:", {kDriveRemote, kRemote}}});
    FakeNetworkConnections connections(drives);
    EXPECT_EQ(DisconnectDrive(c.text, connections), c.removed);
    ASSERT_EQ(connections.calls().size(), 1u);
    const ConnectionCall& call = connections.calls()[0];
    EXPECT_EQ(call.kind, Kind::kCancel);
    EXPECT_EQ(call.local, c.drive);
    EXPECT_EQ(call.flags, kConnectUpdateProfile);
    EXPECT_TRUE(call.force);
    EXPECT_EQ(drives.RemoteName("Z:").has_value(), !c.removed);
  }
}

}  // namespace
}  // namespace quenby
