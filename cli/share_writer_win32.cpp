// The Windows program's installs write as the window does: each payload through WritePayload
// onto the UNC path (the BitTorrent files through their local staging file).
#include <windows.h>

#include "cli/share_writer.h"
#include "install/write_payload.h"

namespace quenby {
namespace {

class UncPayloadWriter final : public PayloadWriter {
 public:
  explicit UncPayloadWriter(ShareWriterOptions options) : options_(std::move(options)) {}

  FileWrite Write(const InstallFile& file) override {
    FileWrite outcome;
    const bool staged = file.staging != nullptr && file.staging[0] != '\0';
    outcome.written =
        WritePayload(file.payload_type, file.id, staged ? file.staging : file.destination,
                     staged ? file.destination : std::string()) == 1;
    if (outcome.written) {
      WIN32_FILE_ATTRIBUTE_DATA data{};
      if (GetFileAttributesExA(file.destination.c_str(), GetFileExInfoStandard, &data))
        outcome.bytes = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
      if (options_.wrote) options_.wrote(file, outcome.bytes);
    } else {
      outcome.reason = "could not be written to " + file.destination;
    }
    return outcome;
  }

 private:
  ShareWriterOptions options_;
};

}  // namespace

std::unique_ptr<PayloadWriter> MakeShareWriter(ShareWriterOptions options) {
  return std::make_unique<UncPayloadWriter>(std::move(options));
}

}  // namespace quenby
