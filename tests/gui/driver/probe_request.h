// What the driver asks of its probe, a small library it loads into the program for the few
// things another process cannot read under Wine: the program's menus and icon handles belong
// to the program alone there.
#pragma once

#include <cstdint>

namespace quenby::gui {

enum class ProbeOperation : std::uint32_t {
  kSystemMenu = 1,  // reply: "id<TAB>text" or "separator" per line
  kIconName = 2,    // reply: stop, exclamation, information, question or none
};

// Lives in the program's memory; the probe writes the reply there.
struct ProbeRequest {
  ProbeOperation operation;
  std::uint32_t window;  // the window or control asked about
  std::uint32_t ok;      // 1 when the reply holds the answer, 0 when it holds why not
  char reply[16384];
};

// The name of the probe's entry point, a thread routine that takes a ProbeRequest*.
inline constexpr char kProbeEntry[] = "QuenbyProbe";
inline constexpr char kProbeLibrary[] = "quenby_gui_probe.dll";

}  // namespace quenby::gui
