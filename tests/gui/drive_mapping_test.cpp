// Connect and Disconnect driven as a user does, under Wine on an emulated LAN, with the
// connection calls recorded by the window's test build: the attempts on each Windows version
// with and without a domain, the Login dialog in its share purpose, the messages, and the
// volume list and drive letters once a connection was made or removed.
#include <pwd.h>
#include <unistd.h>

#include <map>

#include "resources/resource_ids.h"
#include "tests/gui/window_fixture.h"
#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

constexpr int kRefused = 1326;
constexpr int kNotConnected = 2250;
constexpr int kUpdateProfile = 1;
constexpr int kInteractive = 8;

const std::string kShareA1 = R"(\\VELTROW-A\HDD_1)";

// VELTROW-A belongs to the domain OFFICE; VELTROW-B does not answer the domain query; the third
// device's name would reach another server's share.
json MappingBed(const std::string& stem) {
  return Bed(stem, 1, {PcInterface(0)},
             {Device(0, 10, "VELTROW-A", {{"volumes", "HDD_1:HDD_2"}, {"domain", "OFFICE"}}),
              Device(0, 11, "VELTROW-B", {{"volumes", "HDD_1"}}),
              Device(0, 12, "OTHER\\C$", {{"volumes", "HDD_1"}})});
}

// HDD_2 of VELTROW-A is mapped under its name in small letters; W: belongs to another server.
WindowSetup MappingSetup(const std::string& windows_version, json connections) {
  WindowSetup setup;
  setup.drives = {{"V:", {{"type", 4}, {"remote", "\\\\veltrow-a\\HDD_2"}}},
                  {"W:", {{"type", 4}, {"remote", "\\\\OTHER\\music"}}},
                  {"C:", {{"type", 3}}}};
  setup.connections = std::move(connections);
  setup.windows_version = windows_version;
  return setup;
}

json Refusals(int count) {
  return json(std::vector<int>(static_cast<std::size_t>(count), kRefused));
}

json Cancel(const std::string& name, int result) {
  return {{"call", "cancel"},
          {"name", name},
          {"flags", kUpdateProfile},
          {"force", true},
          {"result", result}};
}
json Add(const std::string& local, const std::string& remote, const json& user,
         const json& password, int flags, int result) {
  return {{"call", "add"},        {"local", local}, {"remote", remote}, {"user", user},
          {"password", password}, {"flags", flags}, {"result", result}};
}
json User(const std::string& name) {
  return {{"call", "user"}, {"user", name}, {"result", 0}};
}
std::vector<json> Times(int count, const json& call) {
  return std::vector<json>(static_cast<std::size_t>(count), call);
}
std::vector<json> Then(std::vector<json> calls, const std::vector<json>& more) {
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}

using Box = std::vector<std::string>;  // caption, text, icon
const Box kNoVolume{"Warning", "Please select a device in the above section.", "exclamation"};
const Box kFailed{"Error", "Failed to map drive.", "stop"};
const Box kMapped{"Confirm", "Successfully mapped drive.", "information"};
const Box kUnmapped{"Confirm", "Successfully unmapped drive.", "information"};
const Box kNotRemoved{"Error",
                      "Unable to disconnect this drive.\nPlease select a drive to disconnect and "
                      "verify that the drive is not being accessed.",
                      "stop"};

// The modal window in front of the main one, as caption, text and icon, closed with OK.
Box CloseBox(Window& window) {
  return Fields(window.AnswerMessageBox(10));
}

// Clicks Connect (1003) or Disconnect (1004) and closes the message box it shows.
Box ClickToBox(Window& window, int button) {
  window.Drive({"post-click " + std::to_string(button)});
  return CloseBox(window);
}

// Clicks the button and checks that its handler showed nothing and called nothing. The list
// view answers only once the handler has returned, or from inside a message box it shows.
void ExpectNothingDone(Window& window, int button) {
  const auto out = window.session().Drive(
      {"main 10", "post-click " + std::to_string(button), "list 1001", "modal 0"});
  EXPECT_NE(out.err.find("no modal window"), std::string::npos) << button << ": " << out.out;
  EXPECT_TRUE(window.ConnectionCalls().empty()) << button;
}

std::vector<std::vector<std::string>> Cells(const std::vector<ListRow>& rows) {
  std::vector<std::vector<std::string>> cells;
  for (const ListRow& row : rows) cells.push_back(row.cells);
  return cells;
}

void ChooseLetter(Window& window, const std::string& row_text) {
  const auto [items, selected] = window.Combo(IDC_DRIVE_LETTERS);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == row_text) {
      window.Drive({"select-combo 1013 " + std::to_string(i)});
      return;
    }
  }
  ADD_FAILURE() << "no drive letter row " << row_text;
}

using Volumes = std::vector<std::vector<std::string>>;

// Letters Z: to D: as the combo box lists them, with `connected` rows for some.
std::vector<std::string> LetterRows(const std::map<char, std::string>& connected) {
  std::vector<std::string> rows;
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    const auto found = connected.find(letter);
    rows.push_back(std::string{letter, ':'} +
                   (found == connected.end() ? "" : " " + found->second));
  }
  return rows;
}

TEST(DriveMapping, OnNt4TheLoginDialogComesFirstAndSixAttemptsFollow) {
  lanbed::LanBed bed(MappingBed("gui-map-nt"));
  Window window(bed, MappingSetup("nt40", {{"add", Refusals(11)}}));
  window.ChooseDevice("VELTROW-A");
  EXPECT_EQ(Cells(window.List(IDC_VOLUME_LIST)), (Volumes{{"HDD_1", ""}, {"HDD_2", "V:"}}));

  // No volume row: nothing is tried.
  EXPECT_EQ(ClickToBox(window, IDC_CONNECT), kNoVolume);
  EXPECT_TRUE(window.ConnectionCalls().empty());

  // The share login: empty and editable, the password masked, 16 characters each.
  window.Drive({"click-row 1001 0"});
  const auto login =
      Lines(window.Drive({"post-click 1003", "modal 10", "caption", "text 1016", "enabled 1016",
                          "enabled 1017", "masked 1017", "focus", "type 1016 abcdefghijklmnopqrst",
                          "type 1017 ABCDEFGHIJKLMNOPQRST", "text 1016", "press 1"}));
  ASSERT_EQ(login.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(login.begin() + 2, login.begin() + 8),
            (std::vector<std::string>{"Login", "", "enabled", "enabled", "masked", "1016"}));
  EXPECT_EQ(login[10], "abcdefghijklmnop");
  EXPECT_EQ(CloseBox(window), kFailed);
  EXPECT_EQ(window.ConnectionCalls(),
            Then({Cancel("Z:", kNotConnected)},
                 Times(6, Add("Z:", kShareA1, "abcdefghijklmnop", "ABCDEFGHIJKLMNOP",
                              kUpdateProfile, kRefused))));
  EXPECT_EQ(Cells(window.List(IDC_VOLUME_LIST)), (Volumes{{"HDD_1", ""}, {"HDD_2", "V:"}}));

  // A new dialog starts empty; Cancel leaves the fields empty: six attempts with empty texts.
  const auto cancelled = Lines(window.Drive({"post-click 1003", "modal 10", "text 1016",
                                             "type 1016 typed", "type 1017 secret", "press 2"}));
  ASSERT_EQ(cancelled.size(), 6u);
  EXPECT_EQ(cancelled[2], "");
  EXPECT_EQ(CloseBox(window), kMapped);
  EXPECT_EQ(window.ConnectionCalls(),
            Then(Then({Cancel("Z:", kNotConnected)},
                      Times(5, Add("Z:", kShareA1, "", "", kUpdateProfile, kRefused))),
                 {Add("Z:", kShareA1, "", "", kUpdateProfile, 0)}));
  // Rebuilt with the host as the device names itself: veltrow-a's V: is not shown now.
  EXPECT_EQ(Cells(window.List(IDC_VOLUME_LIST)), (Volumes{{"HDD_1", "Z:"}, {"HDD_2", ""}}));
  const auto letters = window.Combo(IDC_DRIVE_LETTERS);
  EXPECT_EQ(
      letters.first,
      LetterRows({{'Z', kShareA1}, {'W', R"(\\OTHER\music)"}, {'V', R"(\\veltrow-a\HDD_2)"}}));
  EXPECT_EQ(letters.second, 1);

  // A device name that would name another server's share: refused before anything is done.
  window.ChooseDevice("OTHER\\C$");
  window.Drive({"click-row 1001 0"});
  EXPECT_EQ(ClickToBox(window, IDC_CONNECT), kFailed);
  EXPECT_TRUE(window.ConnectionCalls().empty());

  // A volume row but no device row selected: there is no device name to connect to.
  window.Drive({"click-empty 1000"});
  for (const ListRow& row : window.List(IDC_DEVICE_LIST)) ASSERT_FALSE(row.selected);
  window.Drive({"click-row 1001 0"});
  EXPECT_EQ(ClickToBox(window, IDC_CONNECT), kNoVolume);
  EXPECT_TRUE(window.ConnectionCalls().empty());
}

TEST(DriveMapping, OnXpTheCurrentUserUnderTheDomainComesFirstThenTheLoginDialog) {
  lanbed::LanBed bed(MappingBed("gui-map-xp"));
  Window window(bed, MappingSetup("winxp", {{"add", {kRefused, kRefused, kRefused, 0, kRefused}},
                                            {"user", "alice"}}));
  window.ChooseDevice("VELTROW-A");
  window.Drive({"click-row 1001 0"});

  // Refused twice: the current user under the domain, then the dialog's user under it.
  const auto login =
      Lines(window.Drive({"post-click 1003", "modal 10", "caption", "text 1016", "enabled 1016",
                          "type 1016 bob", "type 1017 pw", "press 1"}));
  ASSERT_EQ(login.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(login.begin() + 2, login.begin() + 5),
            (std::vector<std::string>{"Login", "", "enabled"}));
  EXPECT_EQ(CloseBox(window), kFailed);
  EXPECT_EQ(
      window.ConnectionCalls(),
      (std::vector<json>{Cancel("Z:", kNotConnected), User("alice"),
                         Add("Z:", kShareA1, "OFFICE\\alice", nullptr, kUpdateProfile, kRefused),
                         Add("Z:", kShareA1, "OFFICE\\bob", "pw", kUpdateProfile, kRefused)}));

  // The dialog cancelled: the domain and a backslash alone, an empty password.
  window.Drive({"post-click 1003", "modal 10", "press 2"});
  EXPECT_EQ(CloseBox(window), kMapped);
  EXPECT_EQ(
      window.ConnectionCalls(),
      (std::vector<json>{Cancel("Z:", kNotConnected), User("alice"),
                         Add("Z:", kShareA1, "OFFICE\\alice", nullptr, kUpdateProfile, kRefused),
                         Add("Z:", kShareA1, "OFFICE\\", "", kUpdateProfile, 0)}));
  EXPECT_EQ(Cells(window.List(IDC_VOLUME_LIST)), (Volumes{{"HDD_1", "Z:"}, {"HDD_2", ""}}));

  // A device that does not answer the domain query has none, whatever the last one said. Its
  // volume takes W: over from another server.
  window.ChooseDevice("VELTROW-B");
  ChooseLetter(window, R"(W: \\OTHER\music)");
  window.Drive({"click-row 1001 0"});
  window.Drive({"post-click 1003", "modal 10", "type 1016 carol", "type 1017 secret", "press 1"});
  EXPECT_EQ(CloseBox(window), kMapped);
  const std::string share_b1 = R"(\\VELTROW-B\HDD_1)";
  EXPECT_EQ(
      window.ConnectionCalls(),
      (std::vector<json>{Cancel("W:", 0), Add("W:", share_b1, "", "", kUpdateProfile, kRefused),
                         Add("W:", share_b1, "carol", "secret", kUpdateProfile, 0)}));
  EXPECT_EQ(Cells(window.List(IDC_VOLUME_LIST)), (Volumes{{"HDD_1", "W:"}}));
  EXPECT_EQ(window.Combo(IDC_DRIVE_LETTERS).first,
            LetterRows({{'Z', kShareA1}, {'W', share_b1}, {'V', R"(\\veltrow-a\HDD_2)"}}));
}

TEST(DriveMapping, OnVistaTheSystemMayAskAndDisconnectTakesALocationOrALetter) {
  lanbed::LanBed bed(MappingBed("gui-map-vista"));
  Window window(bed, MappingSetup("vista", {{"add", Refusals(3)}, {"user", "alice"}}));
  window.ChooseDevice("VELTROW-A");
  window.Drive({"click-row 1001 0"});

  // No Login dialog: the first box is the failure.
  const std::vector<json> attempts{
      Cancel("Z:", kNotConnected), User("alice"),
      Add("Z:", kShareA1, "OFFICE\\alice", nullptr, kUpdateProfile, kRefused)};
  EXPECT_EQ(ClickToBox(window, IDC_CONNECT), kFailed);
  EXPECT_EQ(window.ConnectionCalls(),
            Then(attempts, {Add("Z:", kShareA1, "", "", kUpdateProfile | kInteractive, kRefused)}));
  EXPECT_EQ(ClickToBox(window, IDC_CONNECT), kMapped);
  EXPECT_EQ(window.ConnectionCalls(),
            Then(attempts, {Add("Z:", kShareA1, "", "", kUpdateProfile | kInteractive, 0)}));
  EXPECT_EQ(Cells(window.List(IDC_VOLUME_LIST)), (Volumes{{"HDD_1", "Z:"}, {"HDD_2", ""}}));

  // Through the selected volume's Location; the list is rebuilt without regard to the host's
  // letter case, so V: shows again.
  window.Drive({"click-row 1001 0"});
  EXPECT_EQ(ClickToBox(window, IDC_DISCONNECT), kUnmapped);
  EXPECT_EQ(window.ConnectionCalls(), (std::vector<json>{Cancel("Z:", 0)}));
  EXPECT_EQ(Cells(window.List(IDC_VOLUME_LIST)), (Volumes{{"HDD_1", ""}, {"HDD_2", "V:"}}));
  EXPECT_EQ(
      window.Combo(IDC_DRIVE_LETTERS),
      std::make_pair(LetterRows({{'W', R"(\\OTHER\music)"}, {'V', R"(\\veltrow-a\HDD_2)"}}), 0));

  // A selected volume with no Location removes nothing.
  window.Drive({"click-row 1001 0"});
  EXPECT_EQ(ClickToBox(window, IDC_DISCONNECT), kNotRemoved);
  EXPECT_EQ(window.ConnectionCalls(), (std::vector<json>{Cancel("", kNotConnected)}));

  // With no volume row selected, the drive letter's row: any network drive, or a free letter.
  window.ChooseDevice("VELTROW-A");
  ChooseLetter(window, R"(V: \\veltrow-a\HDD_2)");
  EXPECT_EQ(ClickToBox(window, IDC_DISCONNECT), kUnmapped);
  ChooseLetter(window, "Y:");
  EXPECT_EQ(ClickToBox(window, IDC_DISCONNECT), kNotRemoved);
  EXPECT_EQ(window.ConnectionCalls(),
            (std::vector<json>{Cancel("V:", 0), Cancel("Y:", kNotConnected)}));
  EXPECT_EQ(Cells(window.List(IDC_VOLUME_LIST)), (Volumes{{"HDD_1", ""}, {"HDD_2", ""}}));
  EXPECT_EQ(window.Combo(IDC_DRIVE_LETTERS).first, LetterRows({{'W', R"(\\OTHER\music)"}}));
}

// The lists show a control byte as '?'; Connect and the volume list's Locations take the names
// as the device sent them.
TEST(DriveMapping, ConnectTakesTheNamesAsTheDeviceSentThem) {
  const std::string name = "NAS\x07-A";
  const std::string volume = "HDD\x01_1";
  lanbed::LanBed bed(Bed("gui-map-bytes", 1, {PcInterface(0)},
                         {Device(0, 10, "unnamed",
                                 {{"name_hex", "4e4153072d41"},
                                  {"volumes", volume + ":HDD_2"},
                                  {"share_folders", json::array()}})}));
  WindowSetup setup = MappingSetup("vista", json::object());
  setup.drives = {{"V:", {{"type", 4}, {"remote", "\\\\" + name + "\\HDD_2"}}}};
  Window window(bed, setup);
  window.ChooseDevice("NAS?-A");
  EXPECT_EQ(Cells(window.List(IDC_VOLUME_LIST)), (Volumes{{"HDD?_1", ""}, {"HDD_2", "V:"}}));

  window.Drive({"click-row 1001 0"});
  EXPECT_EQ(ClickToBox(window, IDC_CONNECT), kMapped);
  EXPECT_EQ(window.ConnectionCalls(),
            (std::vector<json>{Cancel("Z:", kNotConnected), Add("Z:", "\\\\" + name + "\\" + volume,
                                                                "", "", kUpdateProfile, 0)}));
  EXPECT_EQ(Cells(window.List(IDC_VOLUME_LIST)), (Volumes{{"HDD?_1", "Z:"}, {"HDD_2", "V:"}}));
}

TEST(DriveMapping, On98TheLoginDialogOffersOnlyTheLoggedOnUser) {
  lanbed::LanBed bed(MappingBed("gui-map-98"));
  // Z: is the only letter that is no local drive.
  WindowSetup setup = MappingSetup("win98", {{"add", {kRefused}}, {"user", "alice"}});
  setup.drives = json::object();
  for (char letter = 'C'; letter <= 'Y'; ++letter) setup.drives[{letter, ':'}] = {{"type", 3}};
  Window window(bed, setup);
  window.ChooseDevice("VELTROW-A");
  window.Drive({"click-row 1001 0"});

  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  const std::string logged_on = account->pw_name;
  const auto login = Lines(window.Drive({"post-click 1003", "modal 10", "text 1016", "enabled 1016",
                                         "masked 1017", "focus", "type 1017 pw", "press 1"}));
  ASSERT_EQ(login.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(login.begin() + 2, login.begin() + 6),
            (std::vector<std::string>{logged_on, "disabled", "masked", "1017"}));
  EXPECT_EQ(CloseBox(window), kMapped);
  EXPECT_EQ(
      window.ConnectionCalls(),
      (std::vector<json>{Cancel("Z:", kNotConnected), User("alice"),
                         Add("Z:", kShareA1, "OFFICE\\alice", nullptr, kUpdateProfile, kRefused),
                         Add("Z:", kShareA1, "OFFICE\\" + logged_on, "pw", kUpdateProfile, 0)}));

  // No free letter is left to select: Connect ends without a word, and so does Disconnect
  // with no volume row selected either.
  EXPECT_EQ(window.Combo(IDC_DRIVE_LETTERS),
            std::make_pair(std::vector<std::string>{"Z: " + kShareA1}, -1));
  window.Drive({"click-row 1001 0"});
  ExpectNothingDone(window, IDC_CONNECT);
  window.ChooseDevice("VELTROW-A");  // its volume rows again, none selected
  ExpectNothingDone(window, IDC_DISCONNECT);
}

}  // namespace
}  // namespace quenby::test
