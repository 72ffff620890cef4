#include "cli/output/install_display.h"

#include "cli/output/device_output.h"
#include "shares/smb_url.h"

namespace quenby {

namespace {
// Back to the line's start and clear it.
constexpr const char* kRedraw = "\r\033[K";
}  // namespace

InstallDisplay::InstallDisplay(DisplayKind kind, std::function<void(const std::string&)> out)
    : kind_(kind), out_(std::move(out)) {}

void InstallDisplay::Redraw(const std::string& text) {
  out_(kRedraw + text);
  line_open_ = true;
}

void InstallDisplay::Starting(const InstallFile& file, std::size_t index, std::size_t count) {
  index_ = index;
  count_ = count;
  if (kind_ == DisplayKind::Terminal) Wrote(file, 0);
}

void InstallDisplay::Wrote(const InstallFile& file, std::uint64_t bytes) {
  if (kind_ != DisplayKind::Terminal) return;
  Redraw("writing file " + std::to_string(index_ + 1) + " of " + std::to_string(count_) + ", " +
         std::to_string(done_bytes_ + bytes) + " bytes written: " + ShownText(file.name));
}

void InstallDisplay::Done(const InstallFile& file, const FileWrite& outcome) {
  if (!outcome.written) return;  // the failure is told at the end
  done_bytes_ += outcome.bytes;
  // A terminal's line already shows the file's last chunk.
  if (kind_ == DisplayKind::Lines)
    out_("wrote " + ShownText(SharePath(file.parts, file.parts.size())) + " (" +
         std::to_string(outcome.bytes) + " bytes)\n");
}

void InstallDisplay::WaitLeft(int seconds) {
  if (kind_ == DisplayKind::Terminal) {
    Redraw("The system is restarting. Please wait a moment. " + std::to_string(seconds) +
           " s left");
  } else if (kind_ == DisplayKind::Lines && wait_shown_ < 0) {
    out_("waiting " + std::to_string(seconds) + " s for the device to restart\n");
  }
  wait_shown_ = seconds;
}

void InstallDisplay::Finish() {
  if (line_open_) out_(kRedraw);
  line_open_ = false;
}

std::string StandInsNote(std::size_t stand_ins, std::size_t written) {
  if (stand_ins == 0) return {};
  const bool one = stand_ins == 1;
  return std::to_string(stand_ins) + " of the " + std::to_string(written) + " files written " +
         (one ? "is a stand-in that does" : "are stand-ins that do") +
         " nothing on a device (this build carries no real file for " + (one ? "it" : "them") + ")";
}

}  // namespace quenby
