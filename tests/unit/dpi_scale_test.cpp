// The window's pixel sizes at other DPIs: at 96 they stay as they are, at 144 they are half as
// large again, and a DPI that could not be read changes nothing.
#include <gtest/gtest.h>

#include "ui/dpi_scale.h"

namespace ui {
namespace {

TEST(DpiScale, PixelsAtTheWindowsDpi) {
  struct Case {
    int pixels, dpi, expected;
  };
  const Case cases[] = {
      // The lists' columns and the icon, as at 96 DPI.
      {94, 96, 94},
      {81, 96, 81},
      {120, 96, 120},
      {100, 96, 100},
      {32, 96, 32},
      // 150 %: halves round away from zero (81 * 1.5 = 121.5).
      {94, 144, 141},
      {81, 144, 122},
      {120, 144, 180},
      {100, 144, 150},
      {32, 144, 48},
      // 125 % and 200 %.
      {94, 120, 118},
      {81, 120, 101},
      {32, 120, 40},
      {94, 192, 188},
      {81, 192, 162},
      // Below 96 DPI the sizes shrink.
      {94, 72, 71},
      {81, 72, 61},
      // No DPI read: as given.
      {94, 0, 94},
      {81, -1, 81},
      // Zero and negative sizes keep their sign.
      {0, 144, 0},
      {-81, 144, -122},
      // A size large enough to overflow int arithmetic in the product.
      {20000000, 480, 100000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaledPixels(c.pixels, c.dpi), c.expected) << c.pixels << " at " << c.dpi;
}

}  // namespace
}  // namespace ui
