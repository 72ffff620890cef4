// The dialog layer's message boxes: every kind with its caption and icon, in the program's
// colours.
#include <filesystem>

#include "tests/gui/window_fixture.h"

namespace quenby::test {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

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
    const auto lines = Lines(session.DriveOrFail({"box 60", "msgbox", "statics"}));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Fields(lines[1]),
              (std::vector<std::string>{kind.caption, "Please choose a device first.", kind.icon}));
    // The text's control: white text on the program's background.
    int left = 0, top = 0, right = 0, bottom = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
      const auto fields = Fields(lines[i]);
      if (fields.size() == 4 && fields[2] == "Please choose a device first.") {
        std::sscanf(fields[3].c_str(), "%d %d %d %d", &left, &top, &right, &bottom);
      }
    }
    ASSERT_LT(left, right) << "no text control";
    const std::string folder = lanbed::ProgramFolder() + "/../gui";
    std::filesystem::create_directories(folder);
    const Screenshot shot = CaptureWhenPainted(
        session, folder + "/message-box-" + kind.kind + ".png", left + 1, top + 1, Rgb{0, 98, 147});
    bool white = false, background = false;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        white = white || shot.At(x, y) == Rgb{255, 255, 255};
        background = background || shot.At(x, y) == Rgb{0, 98, 147};
      }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(background);
    session.DriveOrFail({"box 10", "press 1"});
    EXPECT_EQ(session.WaitExit(std::chrono::seconds(10)), 0);
  }
}

}  // namespace
}  // namespace quenby::test
