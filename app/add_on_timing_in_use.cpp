#include "install/add_on_timing.h"

namespace quenby {

const AddOnTiming& AddOnTimingInUse() {
  static const AddOnTiming real;
  return real;
}

}  // namespace quenby
