// quenbyctl.exe writes as the window does: the window's writer over WritePayload onto the UNC
// paths, the BitTorrent files staged in "C:\bt\", which goes again (when empty) at the end, as
// after the window's BitTorrent flow.
#include <windows.h>

#include "cli/share_writer.h"
#include "install/payload_catalogue.h"
#include "install/win32_payload_writer.h"

namespace quenby {
namespace {

class UncPayloadWriter final : public PayloadWriter {
 public:
  explicit UncPayloadWriter(ShareWriterOptions options) : options_(std::move(options)) {}
  ~UncPayloadWriter() override {
    if (staged_) RemoveDirectoryA(kStagingFolder);
  }

  FileWrite Write(const InstallFile& file) override {
    staged_ = staged_ || file.staging[0] != '\0';
    FileWrite outcome = window_writer_.Write(file);
    if (!outcome.written) return outcome;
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
