// quenbyctl.exe writes as the window does: the window's writer over WritePayload onto the UNC
// paths, the BitTorrent files staged in "C:\bt\", which goes again (when empty) at the end, as
// after the window's BitTorrent flow. A file that fails gets the reason its Windows error names.
#include <windows.h>

#include <string>

#include "cli/share_writer.h"
#include "cli/windows_share_errors.h"
#include "install/payload_catalogue.h"
#include "install/win32_payload_writer.h"
#include "install/write_payload.h"

namespace quenby {
namespace {

// The system's own text of an error the table does not know, on one line.
std::string SystemMessage(DWORD code) {
  char text[512] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
  std::string message(text, length);
  for (char& c : message)
    if (c == '\r' || c == '\n') c = ' ';
  while (!message.empty() && (message.back() == ' ' || message.back() == '.')) message.pop_back();
  return message.empty() ? "the file could not be written onto the share" : message;
}

std::string FailureReason(DWORD code, const std::string& fallback) {
  if (code == 0) return fallback;
  const auto known = WindowsShareErrorReason(code);
  return (known ? *known : SystemMessage(code)) + " (Windows error " + std::to_string(code) + ")";
}

class UncPayloadWriter final : public PayloadWriter {
 public:
  explicit UncPayloadWriter(ShareWriterOptions options) : options_(std::move(options)) {}
  ~UncPayloadWriter() override {
    if (staged_) RemoveDirectoryA(kStagingFolder);
  }

  FileWrite Write(const InstallFile& file) override {
    staged_ = staged_ || file.staging[0] != '\0';
    FileWrite outcome = window_writer_.Write(file);
    if (!outcome.written) {
      outcome.reason = FailureReason(LastPayloadWriteError(), outcome.reason);
      return outcome;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(file.destination.c_str(), GetFileExInfoStandard, &data))
      outcome.bytes = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    if (options_.wrote) options_.wrote(file, outcome.bytes);
    return outcome;
  }

 private:
  ShareWriterOptions options_;
  Win32PayloadWriter window_writer_;
  bool staged_ = false;
};

}  // namespace

std::unique_ptr<PayloadWriter> MakeShareWriter(ShareWriterOptions options) {
  return std::make_unique<UncPayloadWriter>(std::move(options));
}

}  // namespace quenby
