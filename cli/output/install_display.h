// What an install shows while it runs: on a terminal one line redrawn in place (files and bytes
// written, then the restart wait counting down); otherwise one plain line per file and one for
// the wait; with --json nothing until the run's one object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "install/install_worker.h"

namespace quenby {

enum class DisplayKind { Terminal, Lines, Quiet };

class InstallDisplay {
 public:
  // `out` receives every text shown (standard error in quenbyctl).
  InstallDisplay(DisplayKind kind, std::function<void(const std::string&)> out);

  void Starting(const InstallFile& file, std::size_t index, std::size_t count);
  void Wrote(const InstallFile& file, std::uint64_t bytes);
  void Done(const InstallFile& file, const FileWrite& outcome);
  void WaitLeft(int seconds);
  // Ends the redrawn line, so that what follows starts on a line of its own.
  void Finish();

 private:
  void Redraw(const std::string& text);

  DisplayKind kind_;
  std::function<void(const std::string&)> out_;
  std::size_t index_ = 0, count_ = 0;
  std::uint64_t done_bytes_ = 0;  // of the files finished
  bool line_open_ = false;
  int wait_shown_ = -1;
};

// The line said on standard error when `stand_ins` of the `written` files are stand-ins that
// do nothing on a device; empty for none.
std::string StandInsNote(std::size_t stand_ins, std::size_t written);

}  // namespace quenby
