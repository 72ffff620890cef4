// The file writer of quenbyctl's installs: onto the device's shares over SMB with libsmbclient
// on Linux, through the UNC paths as the window writes them on Windows.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "install/install_worker.h"

namespace quenby {

struct ShareLogin {
  std::optional<std::string> user;  // none: as a guest
  std::string password;
};

struct ShareWriterOptions {
  std::string address;  // the device's, as the paths hold it
  ShareLogin login;
  // After each chunk of a file: the bytes of that file written so far.
  std::function<void(const InstallFile& file, std::uint64_t bytes)> wrote;
  // Set by Ctrl-C: the file being written ends at its next chunk and counts as failed.
  const std::atomic<bool>* interrupted = nullptr;
};

// Whether --smb-user means anything here: the UNC paths of the Windows program go in with the
// Windows session's own login.
#ifdef _WIN32
inline constexpr bool kShareLoginByName = false;
#else
inline constexpr bool kShareLoginByName = true;
#endif

// The reason a file written in part gets when Ctrl-C ended it.
inline constexpr const char* kInterruptedReason = "interrupted by Ctrl-C";

std::unique_ptr<PayloadWriter> MakeShareWriter(ShareWriterOptions options);

// What this PC lacks for the writer (a library, and the package that brings it); empty when
// nothing. Asked before any device is, so that an install ends before it begins.
std::string ShareWriterMissing();

}  // namespace quenby
