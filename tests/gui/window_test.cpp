// The main window under Wine on an emulated LAN: start-up, the device list and its click, the
// drive letters, the About box and the ways the program ends.
#include <algorithm>
#include <map>
#include <set>

#include "resources/resource_ids.h"
#include "tests/gui/window_fixture.h"
#include "tests/net/net_fixture.h"
#include "tests/unit/reply_bytes.h"

namespace quenby::test {
namespace {

const int kSubnetButtons[] = {IDC_CONNECT, IDC_DISCONNECT, IDC_CONFIGURATION};
const int kAddressControls[] = {IDC_IP_ADDRESS, IDC_NETMASK, IDC_GATEWAY};

std::vector<std::vector<std::string>> Cells(const std::vector<ListRow>& rows) {
  std::vector<std::vector<std::string>> cells;
  for (const ListRow& row : rows) cells.push_back(row.cells);
  return cells;
}

int RowOf(const std::vector<ListRow>& rows, const std::string& name) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].cells.at(0) == name) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no row " << name;
  return -1;
}

std::string Click(Window& window, const std::vector<ListRow>& rows, const std::string& name) {
  return window.Drive({"click-row 1000 " + std::to_string(RowOf(rows, name))});
}

TEST(Window, StartsWithEmptyListsWhenNoDeviceAnswers) {
  lanbed::LanBed bed(Bed("gui-empty", 1, {PcInterface(0)}, json::array()));
  Window window(bed);
  EXPECT_EQ(window.List(IDC_DEVICE_LIST).size(), 0u);
  EXPECT_EQ(window.List(IDC_VOLUME_LIST).size(), 0u);
  for (int id : kAddressControls) EXPECT_EQ(window.Address(id), "blank") << id;
  EXPECT_EQ(window.Combo(IDC_RECEIVE_DHCP),
            (std::pair<std::vector<std::string>, int>{{"Disable", "Enable"}, -1}));
  EXPECT_EQ(Lines(window.Drive({"columns 1000"})),
            (std::vector<std::string>{"Name\t94", "IP\t81", "Netmask\t81", "Gateway\t81"}));
  EXPECT_EQ(Lines(window.Drive({"columns 1001"})),
            (std::vector<std::string>{"Volume Name\t120", "Location\t100"}));
  EXPECT_FALSE(window.Visible(IDC_LANGUAGE));
  EXPECT_FALSE(window.Visible(IDC_BITTORRENT));
  EXPECT_EQ(Window::Trimmed(window.Drive({"caption"})), "Veltrow Quenby Utility");
}

// Three devices on two LANs, one of them in another subnet than the PC interface that hears it.
json ChoiceBed() {
  return Bed("gui-choice", 2, {PcInterface(0), PcInterface(1)},
             {Device(0, 10, "VELTROW-A", {{"volumes", "HDD_1:HDD_2"}, {"reply_delay_ms", 150}}),
              Device(0, 11, "VELTROW-B", {{"dhcp", true}, {"gateway", ""}}),
              Device(0, 30, "FARAWAY",
                     {{"ip", "10.77.9.30"}, {"gateway", "0.0.0.0"}, {"reply_delay_ms", 60}}),
              Device(1, 20, "VELTROW-C")});
}

// The drive letters the volumes of VELTROW-A are mapped to on this PC.
json ChoiceDrives() {
  return {{"Y:", {{"type", 4}, {"remote", "\\\\VELTROW-A\\HDD_1"}}},
          {"G:", {{"type", 4}, {"remote", "\\\\veltrow-a\\hdd_1"}}},
          {"X:", {{"type", 4}, {"remote", "\\\\10.77.1.10\\HDD_2"}}},
          {"W:", {{"type", 4}, {"remote", "\\\\VELTROW-A\\HDD_2\\below"}}},
          {"C:", {{"type", 3}}}};
}

TEST(Window, ListsTheDeviceTableInItsOrder) {
  lanbed::LanBed bed(ChoiceBed());
  Window window(bed);
  // The command-line front end discovers in the same Wine, each interface's devices in the
  // table's order; it numbers the interfaces by address, the window takes them in the host
  // name's order, so its interfaces' groups come in the order the window shows them. On the
  // first LAN the devices answer in the order B, FARAWAY, A (their reply delays): the list
  // follows the table, not the names or addresses.
  const auto result = RunWine(bed, "quenbyctl.exe", {"discover", "--json"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto rows = window.List(IDC_DEVICE_LIST);
  std::vector<std::pair<int, std::vector<std::string>>> found;  // the group's first row, the cells
  std::map<std::string, int> group_row;                         // by interface address
  for (const json& device : json::parse(result.out)) {
    const int row = RowOf(rows, device["name"]);
    const auto group = group_row.try_emplace(device["local_ip"].get<std::string>(), row).first;
    found.push_back(
        {group->second, {device["name"], device["ip"], device["netmask"], device["gateway"]}});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::vector<std::string>> expected;
  for (const auto& [group, cells] : found) expected.push_back(cells);
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(Cells(rows), expected);
  EXPECT_LT(RowOf(rows, "VELTROW-B"), RowOf(rows, "FARAWAY"));
  EXPECT_LT(RowOf(rows, "FARAWAY"), RowOf(rows, "VELTROW-A"));
  for (const ListRow& row : rows) EXPECT_FALSE(row.selected);
}

TEST(Window, AClickChoosesTheDeviceAndListsItsVolumesWithTheirLetters) {
  lanbed::LanBed bed(ChoiceBed());
  Window window(bed, ChoiceDrives());
  const auto rows = window.List(IDC_DEVICE_LIST);
  ASSERT_EQ(rows.size(), 4u);

  Click(window, rows, "VELTROW-A");
  EXPECT_EQ(window.Address(IDC_IP_ADDRESS), "10.77.1.10");
  EXPECT_EQ(window.Address(IDC_NETMASK), "255.255.255.0");
  EXPECT_EQ(window.Address(IDC_GATEWAY), "10.77.1.1");
  EXPECT_EQ(window.Combo(IDC_RECEIVE_DHCP).second, 0);  // "Disable"
  for (int id : kAddressControls) EXPECT_TRUE(window.Enabled(id)) << id;
  for (int id : kSubnetButtons) EXPECT_TRUE(window.Enabled(id)) << id;
  // Lowest letter wins (G: over Y:), host matched without case or by IP; a path below a share
  // is not the share.
  EXPECT_EQ(Cells(window.List(IDC_VOLUME_LIST)),
            (std::vector<std::vector<std::string>>{{"HDD_1", "G:"}, {"HDD_2", "X:"}}));

  // DHCP on: "Enable" and greyed controls that still show the addresses; no gateway is blank.
  // It has no volumes to answer with, so its list stays empty.
  Click(window, rows, "VELTROW-B");
  EXPECT_EQ(window.Combo(IDC_RECEIVE_DHCP).second, 1);
  EXPECT_EQ(window.Address(IDC_IP_ADDRESS), "10.77.1.11");
  EXPECT_EQ(window.Address(IDC_NETMASK), "255.255.255.0");
  EXPECT_EQ(window.Address(IDC_GATEWAY), "blank");
  for (int id : kAddressControls) EXPECT_FALSE(window.Enabled(id)) << id;
  EXPECT_EQ(window.List(IDC_VOLUME_LIST).size(), 0u);

  // Another subnet than the interface that heard it: the buttons that reach it grey; a gateway
  // of 0.0.0.0 is blank.
  Click(window, rows, "FARAWAY");
  EXPECT_EQ(window.Address(IDC_GATEWAY), "blank");
  EXPECT_EQ(window.Combo(IDC_RECEIVE_DHCP).second, 0);
  for (int id : kSubnetButtons) EXPECT_FALSE(window.Enabled(id)) << id;
  EXPECT_FALSE(window.Visible(IDC_LANGUAGE));

  // The device on the second LAN is in the subnet of the interface that heard it.
  Click(window, rows, "VELTROW-C");
  EXPECT_EQ(window.Address(IDC_IP_ADDRESS), "10.77.2.20");
  for (int id : kSubnetButtons) EXPECT_TRUE(window.Enabled(id)) << id;
  EXPECT_FALSE(window.Visible(IDC_LANGUAGE));
}

// A row whose netmask text is no address shows the standard conversion's 255.255.255.255, so
// a device outside the PC's subnet still greys the buttons that would reach it; a gateway that
// cannot be read stays blank. The row comes from a reply the device sends before its own.
TEST(Window, ANetmaskThatCannotBeReadKeepsTheSubnetTest) {
  quenby::testing::DeviceFacts unreadable;
  unreadable.addr = {10, 77, 9, 31};
  unreadable.netmask = "no mask";
  unreadable.gateway = "no gateway";
  unreadable.name = "NOMASK";
  const std::string reply =
      quenby::testing::ToHex(quenby::testing::DiscoverReplyBytes({}, unreadable));
  lanbed::LanBed bed(
      Bed("gui-nomask", 1, {PcInterface(0)},
          {Device(0, 10, "NEAR", {{"extra_datagrams", {{{"hex", reply}, {"echo", true}}}}})}));
  Window window(bed);
  const auto rows = window.List(IDC_DEVICE_LIST);
  ASSERT_EQ(rows.size(), 2u);

  Click(window, rows, "NEAR");
  for (int id : kSubnetButtons) EXPECT_TRUE(window.Enabled(id)) << id;
  Click(window, rows, "NOMASK");
  EXPECT_EQ(rows.at(RowOf(rows, "NOMASK")).cells.at(2), "no mask");
  EXPECT_EQ(window.Address(IDC_IP_ADDRESS), "10.77.9.31");
  EXPECT_EQ(window.Address(IDC_NETMASK), "255.255.255.255");
  EXPECT_EQ(window.Address(IDC_GATEWAY), "blank");
  for (int id : kSubnetButtons) EXPECT_FALSE(window.Enabled(id)) << id;
}

TEST(Window, RefreshClearsTheChoiceButKeepsTheButtonsAndTheDhcpBox) {
  lanbed::LanBed bed(ChoiceBed());
  Window window(bed, ChoiceDrives());
  const auto rows = window.List(IDC_DEVICE_LIST);
  ASSERT_EQ(rows.size(), 4u);
  Click(window, rows, "VELTROW-B");  // DHCP on: "Enable", address controls greyed
  Click(window, rows, "FARAWAY");    // subnet buttons greyed, "Disable"
  Click(window, rows, "VELTROW-A");  // volumes listed, everything enabled
  Click(window, rows, "VELTROW-B");
  ASSERT_EQ(window.Combo(IDC_RECEIVE_DHCP).second, 1);

  window.Drive({"click 1002"});
  const auto refreshed = window.List(IDC_DEVICE_LIST);
  EXPECT_EQ(refreshed.size(), 4u);
  for (const ListRow& row : refreshed) EXPECT_FALSE(row.selected);
  EXPECT_EQ(window.List(IDC_VOLUME_LIST).size(), 0u);
  for (int id : kAddressControls) EXPECT_EQ(window.Address(id), "blank") << id;
  EXPECT_EQ(window.Combo(IDC_RECEIVE_DHCP).second, 1);
  for (int id : kAddressControls) EXPECT_FALSE(window.Enabled(id)) << id;
  for (int id : kSubnetButtons) EXPECT_TRUE(window.Enabled(id)) << id;
  EXPECT_TRUE(window.Enabled(IDC_REFRESH));

  // The arrow keys move the highlight and fill nothing.
  window.Drive({"key 1000 down", "key 1000 down"});
  const auto moved = window.List(IDC_DEVICE_LIST);
  EXPECT_TRUE(std::any_of(moved.begin(), moved.end(), [](const ListRow& r) { return r.selected; }));
  for (int id : kAddressControls) EXPECT_EQ(window.Address(id), "blank") << id;
  EXPECT_EQ(window.List(IDC_VOLUME_LIST).size(), 0u);

  // A click on empty space changes nothing either.
  Click(window, refreshed, "VELTROW-A");
  window.Drive({"click-empty 1000"});
  EXPECT_EQ(window.Address(IDC_IP_ADDRESS), "10.77.1.10");
  EXPECT_EQ(window.List(IDC_VOLUME_LIST).size(), 2u);
}

TEST(Window, DriveLettersLeaveOutFloppiesAndLocalDrives) {
  lanbed::LanBed bed(Bed("gui-letters", 1, {PcInterface(0)}, json::array()));
  const json drives = {{"Z:", {{"type", 4}, {"remote", "\\\\NAS1\\HDD_1\\music"}}},
                       {"Y:", {{"type", 4}, {"error", true}}},  // its remote name cannot be read
                       {"X:", {{"type", 4}, {"remote", "\\\\NOSHARE"}}},
                       {"W:", {{"type", 0}}},
                       {"V:", {{"type", 4}, {"remote", "\\\\veltrow-a\\HDD_2"}}},
                       {"F:", {{"type", 6}}},
                       {"E:", {{"type", 2}}},
                       {"D:", {{"type", 5}}},
                       {"C:", {{"type", 3}}},
                       {"B:", {{"type", 4}, {"remote", "\\\\NAS1\\HDD_1"}}},
                       {"A:", {{"type", 1}}}};
  Window window(bed, drives);
  std::vector<std::string> expected = {"Z: \\\\NAS1\\HDD_1\\music",
                                       "Y:", "X:", "W:", "V: \\\\veltrow-a\\HDD_2"};
  for (char letter = 'U'; letter >= 'G'; --letter) expected.push_back(std::string{letter, ':'});
  const auto [items, selected] = window.Combo(IDC_DRIVE_LETTERS);
  EXPECT_EQ(items, expected);
  EXPECT_EQ(selected, 1);  // the highest letter without a connection that could be read
}

TEST(Window, NoFreeDriveLetterSelectsNone) {
  lanbed::LanBed bed(Bed("gui-full", 1, {PcInterface(0)}, json::array()));
  json drives = json::object();
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string share = std::string("\\\\NAS1\\S") + letter;
    drives[std::string{letter, ':'}] =
        letter < 'K' ? json{{"type", 3}} : json{{"type", 4}, {"remote", share}};
  }
  Window window(bed, drives);
  const auto [items, selected] = window.Combo(IDC_DRIVE_LETTERS);
  ASSERT_EQ(items.size(), 16u);  // Z: to K:
  EXPECT_EQ(items.front(), "Z: \\\\NAS1\\SZ");
  EXPECT_EQ(selected, -1);
}

// The About box, as the About button and the system menu's entry open it.
void ExpectAboutBox(Window& window, const std::string& opener) {
  const std::string out =
      window.Drive({opener, "modal 10", "caption", "statics", "press 1", "back"});
  EXPECT_NE(out.find("Veltrow Quenby Utility\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Version : 4.5.0.0"), std::string::npos) << out;
  EXPECT_EQ(Window::Trimmed(window.Drive({"exists"})), "yes");
}

TEST(Window, SystemMenuEndsWithAboutAndOpensTheAboutBox) {
  lanbed::LanBed bed(Bed("gui-about", 1, {PcInterface(0)}, json::array()));
  Window window(bed);
  const auto menu = Lines(window.Drive({"sysmenu"}));
  ASSERT_GE(menu.size(), 2u);
  EXPECT_EQ(menu[menu.size() - 2], "separator");
  EXPECT_EQ(menu.back(), "16\tAbout Norvex(&A)...");
  ExpectAboutBox(window, "syscommand 16");
  ExpectAboutBox(window, "post-click 1021");
}

// UDP sockets open in the PC's namespace, where the wineserver holds the program's sockets.
int UdpSockets(const lanbed::LanBed& bed) {
  const auto result = bed.RunInPc({"ss", "-uanH"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return static_cast<int>(Lines(result.out).size());
}

TEST(Window, ExitCloseEscapeAndEnterEndTheProgramAndCloseItsSockets) {
  for (const std::string ending : {"post-click 1009", "close", "key 0 escape", "key 0 enter"}) {
    SCOPED_TRACE(ending);
    lanbed::LanBed bed(Bed("gui-end", 1, {PcInterface(0)}, json::array()));
    Window window(bed);
    EXPECT_EQ(UdpSockets(bed), 2);  // one send and one receive socket per interface
    window.Drive({ending, "ended 10"});
    EXPECT_EQ(window.session().WaitExit(std::chrono::seconds(10)), 0);
    EXPECT_EQ(UdpSockets(bed), 0);
  }
}

}  // namespace
}  // namespace quenby::test
