// The GUI driver against its practice dialog (quenby_driver_target.exe) under Wine, on an
// emulated LAN with no devices: every command once, and the distinctions tests of the window
// program rely on (a mouse click against a keyboard selection, message box icons, modal
// windows found and gone, the exit status, the colours on the screen).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "testbed/lan_description.h"
#include "tests/gui/driver_output.h"
#include "tests/gui/gui_session.h"

namespace quenby::test {
namespace {

using std::chrono::seconds;

const char kTarget[] = "quenby_driver_target.exe";

class GuiDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bed_ = std::make_unique<lanbed::LanBed>(
        lanbed::Bed("gui", 1, {lanbed::PcInterface(0)}, nlohmann::json::array()));
    session_ = std::make_unique<GuiSession>(*bed_, kTarget);
  }

  // The commands' output after `main`, which makes the dialog the target.
  std::string Drive(std::vector<std::string> commands) {
    commands.insert(commands.begin(), "main 60");
    const std::string out = session_->DriveOrFail(commands);
    const std::size_t first = out.find('\n');
    EXPECT_EQ(out.substr(0, first), "ok") << session_->ProgramOutput();
    return first == std::string::npos ? "" : out.substr(first + 1);
  }

  std::unique_ptr<lanbed::LanBed> bed_;
  std::unique_ptr<GuiSession> session_;
};

TEST_F(GuiDriverTest, ReadsTheDialogsControls) {
  EXPECT_EQ(Drive({"caption"}), "Veltrow Quenby Utility\n");
  EXPECT_EQ(Drive({"list 1000"}),
            "rows 3\n"
            "  VELTROW-A\t10.77.1.10\t255.255.255.0\t10.77.1.1\n"
            "  VELTROW-B\t10.77.1.11\t255.255.255.0\t10.77.1.1\n"
            "  VELTROW-C\t10.77.1.12\t255.255.0.0\t\n");
  EXPECT_EQ(Drive({"columns 1000"}), "Name\t110\nIP\t100\nNetmask\t100\nGateway\t90\n");
  EXPECT_EQ(Drive({"combo 1013"}), "items 3 selected -1\nWORKGROUP\nOFFICE\nHOME\n");
  EXPECT_EQ(Drive({"ipaddr 1006", "text 1030"}), "blank\nclicks 0\n");
  EXPECT_EQ(Drive({"enabled 1003", "enabled 1004", "visible 1021", "visible 1022"}),
            "enabled\ndisabled\nvisible\nhidden\n");

  // Texts and group boxes, with the -1 id the dialog gives them, inside the window.
  const Rect window = ParseRect(Drive({"rect"}));
  bool found_group = false;
  for (const std::string& line : Lines(Drive({"statics"}))) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 4u) << line;
    const Rect rect = ParseRect(fields[3]);
    EXPECT_TRUE(rect.left >= window.left && rect.right <= window.right && rect.top >= window.top &&
                rect.bottom <= window.bottom)
        << line;
    if (fields[0] == "-1" && fields[1] == "group" && fields[2] == "Devices") found_group = true;
  }
  EXPECT_TRUE(found_group);

  // The list lies in the client area, which lies in the window.
  const std::vector<std::string> rects = Lines(Drive({"client-rect", "rect 1000"}));
  ASSERT_EQ(rects.size(), 2u);
  const Rect client = ParseRect(rects[0]);
  const Rect list = ParseRect(rects[1]);
  EXPECT_TRUE(window.left <= client.left && client.right <= window.right &&
              window.top < client.top && client.bottom <= window.bottom);
  EXPECT_TRUE(client.left < list.left && list.right < client.right && client.top < list.top &&
              list.bottom < client.bottom);
}

// The dialog's click handler takes 0.7 s before it counts the click and fills the address:
// the driver returns only once it has.
TEST_F(GuiDriverTest, TellsAMouseClickFromAKeyboardSelection) {
  EXPECT_EQ(Drive({"click-row 1000 1", "text 1030", "ipaddr 1006", "list 1000"}),
            "ok\nclicks 1\n10.77.1.11\n"
            "rows 3\n"
            "  VELTROW-A\t10.77.1.10\t255.255.255.0\t10.77.1.1\n"
            "* VELTROW-B\t10.77.1.11\t255.255.255.0\t10.77.1.1\n"
            "  VELTROW-C\t10.77.1.12\t255.255.0.0\t\n");

  // The selection moves; no click reaches the dialog and the address stays.
  EXPECT_EQ(Drive({"key 1000 down", "text 1030", "ipaddr 1006"}), "ok\nclicks 1\n10.77.1.11\n");
  const std::vector<std::string> rows = Lines(Drive({"list 1000"}));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].substr(0, 2), "* ");
  EXPECT_EQ(rows[2].substr(0, 2), "  ");

  // A click below the rows is a click on no row: the selection goes.
  const std::string empty = Drive({"click-empty 1000", "text 1030", "list 1000"});
  EXPECT_EQ(Lines(empty).at(1), "clicks 2");
  EXPECT_EQ(empty.find("* "), std::string::npos) << empty;
}

TEST_F(GuiDriverTest, ClicksButtonsAndChoosesFromADropDownList) {
  EXPECT_EQ(Drive({"click 1003", "enabled 1004"}), "ok\nenabled\n");
  EXPECT_EQ(Drive({"select-combo 1013 2", "combo 1013", "text 1031"}),
            "ok\nitems 3 selected 2\nWORKGROUP\nOFFICE\nHOME\nchanges 1\n");
  EXPECT_EQ(Drive({"minimize", "restore", "caption"}), "ok\nok\nVeltrow Quenby Utility\n");
}

TEST_F(GuiDriverTest, ReadsEachMessageBoxAndPressesItsButton) {
  struct Case {
    const char* button;
    const char* summary;
    const char* press;
  };
  const Case cases[] = {
      {"1002", "Error\tNo device answered.\tstop", "press 1"},
      {"1007", "Warning\tThe gateway is not on the device's subnet.\texclamation", "press 1"},
      {"1008", "Veltrow Quenby Utility\tSettings saved.\\nRestart the device.\tinformation",
       "press 1"},
      {"1050", "Veltrow Quenby Utility\tNothing to do.\tnone", "press 1"},
      {"1004", "Confirm\tDisconnect the drive?\tquestion", "press 6"},  // Yes
  };
  Drive({"click 1003"});  // enables 1004
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(Drive({std::string("post-click ") + c.button, "modal 30", "msgbox", c.press, "exists",
                     "back", "enabled 1003"}),
              std::string("ok\nok\n") + c.summary + "\nok\nno\nok\nenabled\n");
  }
}

TEST_F(GuiDriverTest, FindsModalDialogsAndDismissesThem) {
  const std::string about = Drive({"post-click 1021", "modal 30", "caption", "statics"});
  EXPECT_NE(about.find("Veltrow Quenby Utility\n"), std::string::npos) << about;
  EXPECT_NE(about.find("1040\ticon\t\t"), std::string::npos) << about;
  EXPECT_NE(about.find("-1\ttext\tVersion 1.0\t"), std::string::npos) << about;
  // While it is open the main window is no longer the one the driver finds as modal.
  EXPECT_EQ(Drive({"modal 30", "press 1", "back", "exists"}), "ok\nok\nok\nyes\n");

  // The system menu's own entry opens it too; Escape closes it.
  const std::vector<std::string> menu = Lines(Drive({"sysmenu"}));
  EXPECT_NE(std::find(menu.begin(), menu.end(), "16\t&About Quenby..."), menu.end());
  EXPECT_NE(std::find(menu.begin(), menu.end(), "separator"), menu.end());
  EXPECT_EQ(Drive({"syscommand 16", "modal 30", "key 0 escape", "exists"}), "ok\nok\nok\nno\n");
}

TEST_F(GuiDriverTest, ScreenshotShowsTheDialogsBackground) {
  const Rect client = ParseRect(Drive({"client-rect"}));
  // The lower left corner of the client area is bare background.
  const int x = client.left + 4;
  const int y = client.bottom - 4;
  const std::string path = bed_->folder() + "/screen.png";
  std::array<std::uint8_t, 3> pixel{};
  // Painting follows the window's appearance; a few captures give it time.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const Screenshot shot = session_->Capture(path);
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    pixel = shot.At(x, y);
    if (pixel == std::array<std::uint8_t, 3>{0, 98, 147}) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(pixel, (std::array<std::uint8_t, 3>{0, 98, 147}));
  EXPECT_TRUE(std::filesystem::exists(path));
  // Outside the window is the bare screen.
  EXPECT_EQ(session_->Capture(path).At(2, 2), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST_F(GuiDriverTest, EndsWithTheDialogsStatus) {
  EXPECT_EQ(Drive({"close", "ended 30"}), "ok\nended\n");
  EXPECT_EQ(session_->WaitExit(seconds(20)), std::optional<int>(5));
}

TEST_F(GuiDriverTest, ExitButtonEndsWithItsStatus) {
  EXPECT_EQ(Drive({"click 1009", "ended 30"}), "ok\nended\n");
  EXPECT_EQ(session_->WaitExit(seconds(20)), std::optional<int>(3));
}

TEST_F(GuiDriverTest, FailsAtTheFirstCommandThatCannotBeDone) {
  const lanbed::CommandResult disabled = session_->Drive({"main 60", "click 1004", "caption"});
  EXPECT_EQ(disabled.exit_code, 1);
  EXPECT_NE(disabled.err.find("'click 1004' failed: control 1004 is disabled"), std::string::npos)
      << disabled.err;
  EXPECT_EQ(disabled.out.find("Veltrow"), std::string::npos) << disabled.out;

  const lanbed::CommandResult no_modal = session_->Drive({"main 60", "modal 1"});
  EXPECT_EQ(no_modal.exit_code, 1);
  EXPECT_NE(no_modal.err.find("no modal window"), std::string::npos) << no_modal.err;

  EXPECT_EQ(session_->Drive({"main 60", "click"}).exit_code, 2);

  // No click reaches the main window while a message box is open over it.
  const lanbed::CommandResult behind_box =
      session_->Drive({"main 60", "post-click 1002", "modal 30", "back", "click 1003"});
  EXPECT_EQ(behind_box.exit_code, 1);
  EXPECT_NE(behind_box.err.find("'click 1003' failed: the window of control 1003 is disabled"),
            std::string::npos)
      << behind_box.err;
}

}  // namespace
}  // namespace quenby::test
