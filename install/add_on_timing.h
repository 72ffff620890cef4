// The fixed waits of the add-on flows. The product always uses the real ones; the window's test
// build may shorten them (each build links one AddOnTiming()).
#pragma once

namespace quenby {

struct AddOnTiming {
  unsigned language_query_pause_ms = 1000;  // after each disk status and code page query
  unsigned bt_status_pause_ms = 2000;       // after each disk status query of the BitTorrent check
  unsigned bt_first_support_pause_ms = 1000;
  unsigned bt_support_pause_ms = 2000;
  unsigned install_start_ms = 2000;  // from the install dialog's opening to its worker
  unsigned restart_wait_ms = 90000;  // how long the restart dialog stays
  unsigned restart_step_ms = 900;    // between the progress bar's 99 steps
  // The window pauses after every query of the pre-checks, also after the answer that ends the
  // asking; quenbyctl pauses only before another query, which asks the device the same questions
  // without waiting seconds on an answer already in.
  bool pause_after_every_query = true;
};

const AddOnTiming& AddOnTimingInUse();

}  // namespace quenby
