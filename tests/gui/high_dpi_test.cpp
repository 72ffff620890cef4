// The window on a screen at 150 % (144 DPI), in a Wine prefix of its own whose LogPixels was set
// before any window opened (tests/gui/high_dpi_prefix.sh): the lists' columns are half as wide
// again as at 96 DPI, and every heading fits its column whole; moved to a screen of another
// scale, they follow it.
#include <sstream>

#include "resources/resource_ids.h"
#include "tests/gui/window_fixture.h"
#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

struct Column {
  std::string heading;
  int width = 0;
  int text_width = 0;  // the heading's text in the list's font
};

std::vector<Column> Columns(Window& window, int list) {
  std::vector<Column> columns;
  for (const std::string& line : Lines(window.Drive({"headings " + std::to_string(list)}))) {
    std::istringstream fields(line);
    Column column;
    std::getline(fields, column.heading, '\t');
    fields >> column.width >> column.text_width;
    columns.push_back(column);
  }
  return columns;
}

TEST(HighDpiWindow, ColumnsAreScaledAndEveryHeadingIsWhole) {
  lanbed::LanBed bed(Bed("gui-dpi", 1, {PcInterface(0)}, {Device(0, 10, "NAS-A")}));
  Window window(bed);
  // At 144 DPI the dialog itself, 283 dialog units of Arial 8 pt, is about 640 pixels wide
  // (about 425 at 96): the prefix really draws at 150 %.
  std::istringstream client(window.Drive({"client-rect"}));
  int left = 0, top = 0, right = 0, bottom = 0;
  client >> left >> top >> right >> bottom;
  ASSERT_GT(right - left, 560) << "the prefix does not draw at 144 DPI";

  // The header leaves a margin of three edges on either side of its text (3 pixels an edge at
  // 150 %): a heading is whole when its text and both margins fit.
  constexpr int kMargins = 2 * 3 * 3;
  const std::vector<std::pair<int, std::vector<std::pair<std::string, int>>>> lists = {
      {IDC_DEVICE_LIST, {{"Name", 141}, {"IP", 122}, {"Netmask", 122}, {"Gateway", 122}}},
      {IDC_VOLUME_LIST, {{"Volume Name", 180}, {"Location", 150}}},
  };
  for (const auto& [list, expected] : lists) {
    const std::vector<Column> columns = Columns(window, list);
    ASSERT_EQ(columns.size(), expected.size()) << list;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      SCOPED_TRACE(columns[i].heading);
      EXPECT_EQ(columns[i].heading, expected[i].first);
      EXPECT_EQ(columns[i].width, expected[i].second) << "150 % of the width at 96 DPI";
      EXPECT_GT(columns[i].text_width, 0);
      EXPECT_LE(columns[i].text_width + kMargins, columns[i].width) << "the heading is cut";
    }
  }
  window.session().Capture(ShotPath("high-dpi-window"));
}

// Moved to a screen of another scale, the window's columns follow that screen's DPI, and come
// back when it returns.
TEST(HighDpiWindow, ColumnsFollowAMoveToAScreenOfAnotherScale) {
  lanbed::LanBed bed(Bed("gui-dpimove", 1, {PcInterface(0)}, {Device(0, 10, "NAS-A")}));
  Window window(bed);
  const auto widths = [&window](int list) {
    std::vector<int> found;
    for (const Column& column : Columns(window, list)) found.push_back(column.width);
    return found;
  };
  const struct {
    int dpi;
    std::vector<int> devices, volumes;
  } screens[] = {
      {96, {94, 81, 81, 81}, {120, 100}},
      {120, {118, 101, 101, 101}, {150, 125}},
      {144, {141, 122, 122, 122}, {180, 150}},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.dpi);
    window.Drive({"dpi-changed " + std::to_string(screen.dpi)});
    EXPECT_EQ(widths(IDC_DEVICE_LIST), screen.devices);
    EXPECT_EQ(widths(IDC_VOLUME_LIST), screen.volumes);
  }
  // Still answering after its icons were made and destroyed for each screen.
  EXPECT_EQ(window.Drive({"exists"}), "yes\n");
}

}  // namespace
}  // namespace quenby::test
