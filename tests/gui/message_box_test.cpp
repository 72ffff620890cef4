// The dialog layer's message boxes: every kind with its caption and icon, in the program's
// colours.
#include "tests/gui/window_fixture.h"

namespace quenby::test {
namespace {

TEST(MessageBoxes, EachKindShowsItsCaptionAndIconInTheProgramsColours) {
  lanbed::LanBed bed(lanbed::Bed("gui-boxes", 1, {lanbed::PcInterface(0)}, json::array()));
  const struct {
    const char* kind;
    const char* caption;
    const char* icon;
  } kinds[] = {{"error", "Error", "stop"},
               {"warning", "Warning", "exclamation"},
               {"confirm", "Confirm", "information"},
               {"address", "Error", "information"},
               {"plain", "quenby_message_box_probe", "none"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    GuiSession session(bed, "quenby_message_box_probe.exe",
                       {std::string("QUENBY_BOX_KIND=") + kind.kind,
                        "QUENBY_BOX_TEXT=Please choose a device first."});
    const std::string out = session.DriveOrFail({"box 60", "msgbox", "statics"});
    const auto lines = Lines(out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Fields(lines[1]),
              (std::vector<std::string>{kind.caption, "Please choose a device first.", kind.icon}));
    // The text's control: white text on the program's background.
    const Rect text = StaticRect(out, "Please choose a device first.");
    ASSERT_LT(text.left, text.right) << "no text control";
    const Screenshot shot =
        CaptureWhenPainted(session, ShotPath(std::string("message-box-") + kind.kind),
                           text.left + 1, text.top + 1, kBackground);
    EXPECT_TRUE(HasPixel(shot, text, kWhite));
    EXPECT_TRUE(HasPixel(shot, text, kBackground));
    session.DriveOrFail({"box 10", "press 1"});
    EXPECT_EQ(session.WaitExit(std::chrono::seconds(10)), 0);
  }
}

}  // namespace
}  // namespace quenby::test
