// quenbyctl.exe writes as the window does: the window's writer over WritePayload onto the UNC
// paths, the BitTorrent files staged in "C:\bt\", which goes again (when empty) at the end, as
// after the window's BitTorrent flow. A file that fails gets the reason its Windows error names.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "install/payload_catalogue.h"
#include "install/win32_payload_writer.h"
#include "install/write_payload.h"
#include "shares/share_writer.h"
#include "shares/windows_share_errors.h"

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

// What a Windows error says of the cause: the login or the network rather than the disk.
WriteCause CauseOf(DWORD code) {
  switch (code) {
    case ERROR_LOGON_FAILURE:
    case ERROR_ACCESS_DISABLED_BY_POLICY:
      return WriteCause::LoginRefused;
    case 1272:  // ERROR_SMB_GUEST_LOGON_BLOCKED: this Windows refuses guest logons
      return WriteCause::GuestRefused;
    case ERROR_BAD_NETPATH:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
    case ERROR_SEM_TIMEOUT:
      return WriteCause::Unreachable;
    case ERROR_OPERATION_ABORTED:
      return WriteCause::Interrupted;
    default:
      return WriteCause::Disk;
  }
}

// While one file is written: Ctrl-C cancels the writing thread's calls on the share at once, so
// that a device that has stopped answering does not hold the write for the redirector's limit.
class CancelOnCtrlC {
 public:
  explicit CancelOnCtrlC(const std::atomic<bool>* interrupted) {
    if (interrupted == nullptr ||
        !DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &writer_, 0,
                         FALSE, DUPLICATE_SAME_ACCESS))
      return;
    watch_ = std::thread([this, interrupted] {
      while (!done_.load()) {
        // Again and again while the write goes on: each call may begin another wait.
        if (interrupted->load()) {
          CancelSynchronousIo(writer_);
          cut_.store(true);
        }
        Sleep(20);
      }
    });
  }
  ~CancelOnCtrlC() {
    done_.store(true);
    if (watch_.joinable()) watch_.join();
    if (writer_ != nullptr) CloseHandle(writer_);
  }
  CancelOnCtrlC(const CancelOnCtrlC&) = delete;
  CancelOnCtrlC& operator=(const CancelOnCtrlC&) = delete;

  bool Cut() const { return cut_.load(); }

 private:
  HANDLE writer_ = nullptr;
  std::atomic<bool> done_{false};
  std::atomic<bool> cut_{false};
  std::thread watch_;
};

class UncPayloadWriter final : public PayloadWriter {
 public:
  explicit UncPayloadWriter(ShareWriterOptions options) : options_(std::move(options)) {}
  ~UncPayloadWriter() override {
    if (staged_) RemoveDirectoryA(kStagingFolder);
  }

  FileWrite Write(const InstallFile& file) override {
    staged_ = staged_ || file.staging[0] != '\0';
    FileWrite outcome;
    bool cut = false;
    {
      const CancelOnCtrlC cancel(options_.interrupted);
      outcome = window_writer_.Write(file);
      cut = cancel.Cut();
    }
    if (!outcome.written) {
      if (cut) {
        outcome.reason =
            std::string(kInterruptedReason) + "; " + file.destination + " may be left half-written";
        outcome.cause = WriteCause::Interrupted;
        return outcome;
      }
      const DWORD code = LastPayloadWriteError();
      outcome.reason = FailureReason(code, outcome.reason);
      outcome.cause = CauseOf(code);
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

// Windows' own SMB client is always there.
std::string ShareWriterMissing() {
  return {};
}

std::unique_ptr<PayloadWriter> MakeShareWriter(ShareWriterOptions options) {
  return std::make_unique<UncPayloadWriter>(std::move(options));
}

}  // namespace quenby
