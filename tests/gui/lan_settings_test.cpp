// The LAN group under Wine on an emulated LAN: the Receive DHCP choice, Apply's checks with their
// messages and focus, the administrator login with the Login dialog, and both kinds of change,
// confirmed by the next discovery.
#include "resources/resource_ids.h"
#include "tests/gui/window_fixture.h"
#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

const int kAddressControls[] = {IDC_IP_ADDRESS, IDC_NETMASK, IDC_GATEWAY};

// Types the three addresses as a user does; an empty text leaves that control blank.
void TypeAddresses(Window& window, const std::string& ip, const std::string& netmask,
                   const std::string& gateway) {
  std::vector<std::string> commands;
  const std::pair<int, const std::string*> fields[] = {
      {IDC_IP_ADDRESS, &ip}, {IDC_NETMASK, &netmask}, {IDC_GATEWAY, &gateway}};
  for (const auto& [id, text] : fields) {
    commands.push_back("clear " + std::to_string(id));
    if (!text->empty()) commands.push_back("type " + std::to_string(id) + " " + *text);
  }
  window.Drive(commands);
}

// Presses Apply and OK on the message box it shows; the box as "caption<TAB>text<TAB>icon".
std::string ApplyAndAnswer(Window& window) {
  window.Drive({"post-click 1007"});
  return window.AnswerMessageBox();
}

std::string Focus(Window& window) {
  return Window::Trimmed(window.Drive({"focus"}));
}

// The device list as name and IP.
std::vector<std::pair<std::string, std::string>> Devices(Window& window) {
  std::vector<std::pair<std::string, std::string>> devices;
  for (const ListRow& row : window.List(IDC_DEVICE_LIST))
    devices.emplace_back(row.cells.at(0), row.cells.at(1));
  std::sort(devices.begin(), devices.end());
  return devices;
}

const std::string kError = "Error\t";
const std::string kWarning = "Warning\t";

TEST(LanSettings, ApplyChecksTheControlsBeforeAnythingIsSent) {
  lanbed::LanBed bed(Bed("gui-lan-checks", 1, {PcInterface(0)}, {Device(0, 10, "VELTROW-A")}));
  Window window(bed);
  EXPECT_EQ(ApplyAndAnswer(window), kError + "Please select a device in the above section.\tstop");
  window.ChooseDevice("VELTROW-A");

  struct CheckCase {
    const char* ip;
    const char* netmask;
    const char* gateway;
    std::string box;
    const char* focus;  // nullptr: not looked at
  };
  const CheckCase cases[] = {
      {"", "255.255.255.0", "", kWarning + "Please input IP address!\texclamation", nullptr},
      {"10.77.1.50", "", "", kWarning + "Please input net mask address!\texclamation", nullptr},
      {"127.0.0.1", "255.0.0.0", "",
       kWarning + "IP address input error. Please try again.\texclamation", nullptr},
      {"0.1.2.3", "255.255.255.0", "",
       kError + "Invalid IP address in 1st digit. It should be 1-254.\tinformation", "1006 0"},
      {"255.1.2.3", "255.255.255.0", "",
       kError + "Invalid IP address in 1st digit. It should be 1-254.\tinformation", "1006 0"},
      {"10.255.0.1", "255.255.255.0", "",
       kError + "Invalid IP address in 2nd digit. It should be 0-254.\tinformation", "1006 1"},
      {"10.0.255.1", "255.255.255.0", "",
       kError + "Invalid IP address in 3rd digit. It should be 0-254.\tinformation", "1006 2"},
      {"10.0.0.0", "255.255.255.0", "",
       kError + "Invalid IP address in 4th digit. It should be 1-254.\tinformation", "1006 3"},
      {"10.0.0.255", "255.255.255.0", "",
       kError + "Invalid IP address in 4th digit. It should be 1-254.\tinformation", "1006 3"},
      // Fields left empty read as 0: "10.77" is 10.77.0.0.
      {"10.77", "255.255.255.0", "",
       kError + "Invalid IP address in 4th digit. It should be 1-254.\tinformation", "1006 3"},
      {"10.77.1.50", "0.255.255.0", "",
       kError + "Invalid subnet mask address in 1st digit. It should be 1-255.\tinformation",
       "1010 0"},
      {"10.77.1.50", "255.255.255.255", "",
       kError + "Invalid subnet mask address in 4th digit. It should be 0-254.\tinformation",
       "1010 3"},
      {"10.77.1.50", "255.255.255.0", "0.0.0.0",
       kError + "Invalid gateway IP address in 1st digit. It should be 1-255.\tinformation",
       "1011 0"},
      {"10.77.1.50", "255.0.255.0", "192.168.0.255",
       kError + "Invalid gateway IP address in 4th digit. It should be 1-254.\tinformation",
       "1011 3"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(std::string(c.ip) + " / " + c.netmask + " / " + c.gateway);
    TypeAddresses(window, c.ip, c.netmask, c.gateway);
    EXPECT_EQ(ApplyAndAnswer(window), c.box);
    if (c.focus) {
      EXPECT_EQ(Focus(window), c.focus);
    }
  }
  EXPECT_EQ(bed.DeviceSets(0).size(), 0u);  // nothing reached the device

  // "Enable" greys the address controls and keeps what they show; "Disable" enables them.
  window.Drive({"select-combo 1015 1"});
  for (int id : kAddressControls) EXPECT_FALSE(window.Enabled(id)) << id;
  EXPECT_EQ(window.Address(IDC_IP_ADDRESS), "10.77.1.50");
  window.Drive({"select-combo 1015 0"});
  for (int id : kAddressControls) EXPECT_TRUE(window.Enabled(id)) << id;
}

TEST(LanSettings, ChangesAreFoundAgainAtTheDevicesNewAddresses) {
  lanbed::LanBed bed(
      Bed("gui-lan-moves", 1, {PcInterface(0)},
          {Device(0, 10, "VELTROW-A"),
           Device(0, 11, "VELTROW-B", {{"dhcp", true}, {"dhcp_pool", {"10.77.1.61"}}}),
           Device(0, 12, "VELTROW-E", {{"silent_sets", {"dhcp"}}})}));
  Window window(bed);

  // Static, with a blank gateway: sent as the empty text, no message, the list re-discovered.
  window.ChooseDevice("VELTROW-A");
  TypeAddresses(window, "10.77.1.50", "255.255.255.0", "");
  window.Drive({"click 1007"});
  const json sets = bed.DeviceSets(0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0]["value"], "10.77.1.50");
  EXPECT_EQ(sets[0]["netmask"], "255.255.255.0");
  EXPECT_EQ(sets[0]["gateway"], "");
  for (int id : kAddressControls) EXPECT_EQ(window.Address(id), "blank") << id;
  EXPECT_EQ(
      Devices(window),
      (std::vector<std::pair<std::string, std::string>>{
          {"VELTROW-A", "10.77.1.50"}, {"VELTROW-B", "10.77.1.11"}, {"VELTROW-E", "10.77.1.12"}}));
  // The device stays chosen: Apply goes straight to its checks.
  EXPECT_EQ(ApplyAndAnswer(window), kWarning + "Please input IP address!\texclamation");

  // A device with DHCP on: "Enable" chosen by the click, so no address is checked.
  window.ChooseDevice("VELTROW-B");
  EXPECT_EQ(window.Combo(IDC_RECEIVE_DHCP).second, 1);
  EXPECT_EQ(ApplyAndAnswer(window), "Confirm\tDHCP client enabled.\tinformation");
  for (int id : kAddressControls) {
    EXPECT_EQ(window.Address(id), "blank") << id;
    EXPECT_TRUE(window.Enabled(id)) << id;
  }
  EXPECT_EQ(window.Combo(IDC_RECEIVE_DHCP).second, 1);  // still "Enable" until the next click
  EXPECT_EQ(
      Devices(window),
      (std::vector<std::pair<std::string, std::string>>{
          {"VELTROW-A", "10.77.1.50"}, {"VELTROW-B", "10.77.1.61"}, {"VELTROW-E", "10.77.1.12"}}));
  EXPECT_EQ(ApplyAndAnswer(window), kError + "Please select a device in the above section.\tstop");

  // A DHCP change the device does not confirm.
  window.ChooseDevice("VELTROW-E");
  window.Drive({"select-combo 1015 1"});
  EXPECT_EQ(ApplyAndAnswer(window), kError + "Set to dhcp client fail.\tstop");
  EXPECT_EQ(window.Address(IDC_IP_ADDRESS), "10.77.1.12");  // the panel keeps what it showed
}

// The Login dialog of an Apply, once the first try has been refused: the user name fixed.
void ExpectAdministratorLogin(Window& window) {
  EXPECT_EQ(
      Lines(window.Drive({"modal 30", "caption", "text 1016", "enabled 1016", "masked 1017"})),
      (std::vector<std::string>{"ok", "Login", "admin", "disabled", "masked"}));
}

std::string PrefixRegistry(const lanbed::LanBed& bed, std::vector<std::string> arguments) {
  std::vector<std::string> argv{"env", "WINEPREFIX=" + lanbed::ProgramFolder() + "/../wine/prefix",
                                "WINEDEBUG=-all", "wine", "reg"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return bed.RunInPc(argv).out;
}

TEST(LanSettings, AChangedAdministratorPasswordIsAskedForOnce) {
  const json password = {{"login", {{"password", "s3cret"}}}};
  lanbed::LanBed bed(Bed("gui-lan-login", 1, {PcInterface(0)},
                         {Device(0, 10, "VELTROW-C", password),
                          Device(0, 13, "VELTROW-D", {{"login", {{"reply", "never"}}}})}));
  Window window(bed);

  // Refused twice, with a wrong password and with Cancel.
  window.ChooseDevice("VELTROW-C");
  TypeAddresses(window, "10.77.1.70", "255.255.255.0", "10.77.1.1");
  window.Drive({"post-click 1007"});
  ExpectAdministratorLogin(window);
  window.Drive({"modal 30", "type 1017 wrong", "press 1", "back"});
  EXPECT_EQ(window.AnswerMessageBox(), kError + "Wrong administrator password input!\tstop");
  window.Drive({"post-click 1007"});
  ExpectAdministratorLogin(window);
  window.Drive({"modal 30", "type 1017 s3cret", "press 2", "back"});
  EXPECT_EQ(window.AnswerMessageBox(), kError + "Wrong administrator password input!\tstop");
  EXPECT_EQ(window.Address(IDC_IP_ADDRESS), "10.77.1.70");  // the panel keeps what it showed
  EXPECT_EQ(bed.DeviceSets(0).size(), 0u);

  // The right one: no message, and the device answers from its new address.
  window.Drive({"post-click 1007"});
  ExpectAdministratorLogin(window);
  window.Drive({"modal 30", "type 1017 s3cret", "press 1", "back", "rows 1000 2 30"});
  EXPECT_EQ(Window::Trimmed(window.Drive({"exists"})), "yes");
  ASSERT_EQ(bed.DeviceSets(0).size(), 1u);
  EXPECT_EQ(bed.DeviceSets(0)[0]["gateway"], "10.77.1.1");
  EXPECT_EQ(Devices(window), (std::vector<std::pair<std::string, std::string>>{
                                 {"VELTROW-C", "10.77.1.70"}, {"VELTROW-D", "10.77.1.13"}}));

  // A device that does not answer the login at all.
  window.ChooseDevice("VELTROW-D");
  TypeAddresses(window, "10.77.1.71", "255.255.255.0", "");
  window.Drive({"post-click 1007"});
  ExpectAdministratorLogin(window);
  window.Drive({"modal 30", "press 1", "back"});
  EXPECT_EQ(window.AnswerMessageBox(), kError + "Wrong administrator password input!\tstop");

  // With the first-try password set to the device's, the change goes through without a question.
  // The setting is kept encrypted: the password is nowhere in the registry's text.
  struct ClearSetting {
    const lanbed::LanBed& bed;
    ~ClearSetting() { RunWine(bed, "quenbyctl.exe", {"first-try-password", "--clear"}); }
  } clear_setting{bed};
  const auto stored =
      RunWine(bed, "quenbyctl.exe", {"first-try-password"}, {"QUENBY_PASSWORD=s3cret"});
  ASSERT_EQ(stored.exit_code, 0) << stored.err;
  const std::string setting =
      PrefixRegistry(bed, {"query", "HKCU\\Software\\Veltrow\\Quenby", "/v", "FirstTryPassword"});
  EXPECT_NE(setting.find("REG_BINARY"), std::string::npos) << setting;
  for (const char* clear : {"s3cret", "733363726574", "7300330063007200650074"})
    EXPECT_EQ(setting.find(clear), std::string::npos) << setting;
  window.ChooseDevice("VELTROW-C");
  TypeAddresses(window, "10.77.1.72", "255.255.255.0", "");
  window.Drive({"click 1007"});
  EXPECT_EQ(Devices(window), (std::vector<std::pair<std::string, std::string>>{
                                 {"VELTROW-C", "10.77.1.72"}, {"VELTROW-D", "10.77.1.13"}}));
}

}  // namespace
}  // namespace quenby::test
