#include "ui/dpi_scale.h"

#include <cstdint>

namespace ui {

int ScaledPixels(int pixels, int dpi) {
  if (dpi <= 0 || dpi == kStandardDpi) return pixels;
  const std::int64_t product = std::int64_t{pixels} * dpi;
  const std::int64_t half = product < 0 ? -kStandardDpi / 2 : kStandardDpi / 2;
  return static_cast<int>((product + half) / kStandardDpi);
}

}  // namespace ui
