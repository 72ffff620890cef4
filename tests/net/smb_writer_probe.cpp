// Runs the command line's SMB writer on its own, in the bed's PC namespace, over the stand-in
// payloads: smb_writer_probe ADDRESS [--user NAME] [--interrupt-after-first-chunk]
// [--interrupt-after-ms MS] [--after-first-chunk COMMAND] ID:PATH... (PATH the parts below the
// device, "/" between them). One JSON line per file, with the seconds from the interrupt or the
// command's end to the file's outcome; the password from QUENBY_SMB_PASSWORD.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "install/carried_payloads.h"
#include "shares/share_writer.h"
#include "tests/net/stand_in_payload.h"

namespace quenby {

std::optional<std::span<const std::uint8_t>> CarriedPayload(std::string_view, std::uint16_t id) {
  static std::map<std::uint16_t, std::vector<std::uint8_t>> payloads;
  if (test::StandInSize(id) == 0) return std::nullopt;
  auto [entry, made] = payloads.try_emplace(id);
  if (made) entry->second = test::StandInBytes(id);
  return std::span<const std::uint8_t>(entry->second);
}

}  // namespace quenby

int main(int argc, char** argv) {
  using namespace quenby;
  if (argc < 2) return 2;
  using Clock = std::chrono::steady_clock;
  static std::atomic<bool> interrupted{false};
  bool interrupt = false;
  int interrupt_after_ms = -1;
  std::string after_first_chunk;
  // When the interrupt or the command happened.
  static std::atomic<Clock::rep> stopped_at{0};
  const auto stop_now = [] { stopped_at.store(Clock::now().time_since_epoch().count()); };
  ShareWriterOptions options;
  options.address = argv[1];
  std::vector<InstallFile> files;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--user" && i + 1 < argc) {
      options.login.user = argv[++i];
      if (const char* password = std::getenv("QUENBY_SMB_PASSWORD"))
        options.login.password = password;
      continue;
    }
    if (argument == "--interrupt-after-first-chunk") {
      interrupt = true;
      continue;
    }
    if (argument == "--interrupt-after-ms" && i + 1 < argc) {
      interrupt_after_ms = std::stoi(argv[++i]);
      continue;
    }
    if (argument == "--after-first-chunk" && i + 1 < argc) {
      after_first_chunk = argv[++i];
      continue;
    }
    InstallFile file{kLanguagePayloadType, 0, nullptr, "", "", {}};
    const std::size_t colon = argument.find(':');
    file.id = static_cast<std::uint16_t>(std::stoi(argument.substr(0, colon)));
    std::string path = argument.substr(colon + 1);
    for (std::size_t slash; (slash = path.find('/')) != std::string::npos;
         path = path.substr(slash + 1))
      file.parts.push_back(path.substr(0, slash));
    file.parts.push_back(path);
    files.push_back(std::move(file));
  }
  options.interrupted = &interrupted;
  if (interrupt)
    options.wrote = [&](const InstallFile&, std::uint64_t) {
      stop_now();
      interrupted.store(true);
    };
  if (!after_first_chunk.empty())
    options.wrote = [&](const InstallFile&, std::uint64_t) {
      if (stopped_at.load() != 0) return;
      if (std::system(after_first_chunk.c_str()) != 0) std::fputs("the command failed\n", stderr);
      stop_now();
    };
  if (interrupt_after_ms >= 0)
    std::thread([interrupt_after_ms, stop_now] {
      std::this_thread::sleep_for(std::chrono::milliseconds(interrupt_after_ms));
      stop_now();
      interrupted.store(true);
    }).detach();
  const std::unique_ptr<PayloadWriter> writer = MakeShareWriter(std::move(options));
  for (InstallFile& file : files) {
    file.name = file.parts.back().c_str();
    const FileWrite outcome = writer->Write(file);
    const Clock::rep stopped = stopped_at.load();
    const double after_stop = stopped == 0
                                  ? 0.0
                                  : std::chrono::duration<double>(Clock::now().time_since_epoch() -
                                                                  Clock::duration(stopped))
                                        .count();
    const nlohmann::json line = {{"name", file.parts.back()},
                                 {"written", outcome.written},
                                 {"reason", outcome.reason},
                                 {"bytes", outcome.bytes},
                                 {"after_stop", after_stop}};
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
  }
  return 0;
}
