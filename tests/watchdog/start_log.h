// The records that revivd_probe leaves, one per start, read back in the order of the starts.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace revivd_test {

struct ProbeStart {
  pid_t pid = 0;
  pid_t parent = 0;
  pid_t session = 0;
  pid_t process_group = 0;
  bool has_terminal = false;
  std::string working_directory;
  std::map<int, std::string> descriptors;
  std::vector<std::string> arguments;
  long long started_ns = 0;
  std::optional<long long> ended_ns;
};

std::vector<ProbeStart> ReadStarts(const std::filesystem::path& directory);

// The environment entries that make revivd_probe record into `directory`. Starts below
// `exit_until` exit at once with `exit_status`; the others stay running.
std::vector<std::string> ProbeEnvironment(const std::filesystem::path& directory,
                                          int exit_until = 0, int exit_status = 0);

}  // namespace revivd_test
