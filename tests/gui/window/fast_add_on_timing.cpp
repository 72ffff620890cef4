// The window's test build: with QUENBY_FAST_ADD_ONS=1 the add-on flows' fixed waits are a
// hundredth of the real ones, so that most tests need not sit through a 90-second restart.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "install/add_on_timing.h"

namespace quenby {

const AddOnTiming& AddOnTimingInUse() {
  static const AddOnTiming timing = [] {
    AddOnTiming chosen;
    const char* fast = std::getenv("QUENBY_FAST_ADD_ONS");
    if (fast && std::strcmp(fast, "1") == 0) {
      for (unsigned* wait :
           {&chosen.language_query_pause_ms, &chosen.bt_status_pause_ms,
            &chosen.bt_first_support_pause_ms, &chosen.bt_support_pause_ms,
            &chosen.install_start_ms, &chosen.restart_wait_ms, &chosen.restart_step_ms})
        *wait /= 100;
    }
    return chosen;
  }();
  return timing;
}

}  // namespace quenby
