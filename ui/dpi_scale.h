// Sizes given in pixels at the screen's standard 96 DPI, drawn at another DPI: so that a window
// at 150 % looks as at 100 %, only larger, and stays sharp.
#pragma once

namespace ui {

inline constexpr int kStandardDpi = 96;

// `pixels` at 96 DPI, at `dpi`: rounded to the nearest pixel, halves away from zero. A DPI that
// is not positive (none could be read) leaves the size as it is.
int ScaledPixels(int pixels, int dpi);

}  // namespace ui
