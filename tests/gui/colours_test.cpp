// Screenshots of the window: the program's colours on the main dialog and the About box, the
// system colours on the controls that keep them. The pictures stay in out/gui/.
#include "resources/resource_ids.h"
#include "tests/gui/window_fixture.h"

namespace quenby::test {
namespace {

TEST(WindowColours, MainDialogAndAboutBoxShowTheProgramsColours) {
  lanbed::LanBed bed(lanbed::Bed("gui-colours", 1, {lanbed::PcInterface(0)}, json::array()));
  Window window(bed);
  const std::string statics = window.Drive({"statics"});
  const Rect label = StaticRect(statics, "I P :");
  const Rect group = StaticRect(statics, "Drive Mapping");
  const Rect list = ParseRect(window.Drive({"rect 1000"}));
  const Rect button = ParseRect(window.Drive({"rect 1009"}));
  const Screenshot main = CaptureWhenPainted(window.session(), ShotPath("main-dialog"),
                                             label.left - 3, label.middle_y(), kBackground);
  EXPECT_EQ(main.At(label.left - 3, label.middle_y()), kBackground);  // the dialog itself
  EXPECT_TRUE(HasPixel(main, label, kWhite));                         // white static text
  EXPECT_TRUE(HasPixel(main, {group.left + 8, group.top, group.left + 60, group.top + 8}, kWhite))
      << "group box caption";
  EXPECT_FALSE(HasPixel(main, {list.left + 4, list.bottom - 8, list.right - 4, list.bottom - 4},
                        kBackground))
      << "the list view keeps the system colours";
  EXPECT_NE(main.At(button.left + 3, button.top + 3), kBackground) << "so do push buttons";

  const std::string about = window.Drive({"post-click 1021", "modal 10", "client-rect", "statics"});
  const auto lines = Lines(about);
  ASSERT_GE(lines.size(), 3u) << about;
  const Rect client = ParseRect(lines[2]);
  const Rect version = StaticRect(about, "Version : 4.5.0.0");
  const Screenshot box = CaptureWhenPainted(window.session(), ShotPath("about-box"),
                                            version.left - 2, version.middle_y(), kBackground);
  EXPECT_EQ(box.At(client.left + 3, client.top + 3), kBackground);
  EXPECT_EQ(box.At(version.left - 2, version.middle_y()), kBackground);
  EXPECT_TRUE(HasPixel(box, version, kWhite));
  window.Drive({"modal 10", "press 1"});
}

// Wine shows a minimised dialog as its bare caption bar, with the window's small icon.
TEST(WindowColours, MinimisedShowsTheIconAndRestoredPaintsAgain) {
  lanbed::LanBed bed(lanbed::Bed("gui-minimise", 1, {lanbed::PcInterface(0)}, json::array()));
  Window window(bed);
  const Rect small = ParseRect(Lines(window.Drive({"minimize", "rect"})).at(1));
  EXPECT_LT(small.bottom - small.top, 40);
  // The icon's blue band is the only blue in a grey caption bar (tried a few times: the screen
  // shows the bar a moment after it is painted).
  bool icon_shown = false;
  for (int attempt = 0; attempt < 20 && !icon_shown; ++attempt) {
    icon_shown = HasPixel(window.session().Capture(ShotPath("minimised")), small, kBackground);
    if (!icon_shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(icon_shown);

  const Rect client = ParseRect(Lines(window.Drive({"restore", "client-rect"})).at(1));
  const Screenshot restored = CaptureWhenPainted(window.session(), ShotPath("restored"),
                                                 client.left + 3, client.bottom - 3, kBackground);
  EXPECT_EQ(restored.At(client.left + 3, client.bottom - 3), kBackground);
}

}  // namespace
}  // namespace quenby::test
