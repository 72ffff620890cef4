#include "start_log.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace revivd_test {
namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// One "key value" line per fact; texts are hex, so an empty one leaves the value empty.
ProbeStart ParseStart(std::istream& lines) {
  ProbeStart start;
  for (std::string line; std::getline(lines, line);) {
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
    std::istringstream number(value);
    if (key == "pid") {
      number >> start.pid;
    } else if (key == "ppid") {
      number >> start.parent;
    } else if (key == "sid") {
      number >> start.session;
    } else if (key == "pgid") {
      number >> start.process_group;
    } else if (key == "terminal") {
      start.has_terminal = value == "1";
    } else if (key == "start") {
      number >> start.started_ns;
    } else if (key == "end") {
      number >> start.ended_ns.emplace();
    } else if (key == "fd") {
      int fd = 0;
      number >> fd;
      start.descriptors[fd] = value.substr(value.find(' ') + 1);
    } else if (key == "cwd") {
      start.working_directory = FromHex(value);
    } else if (key == "arg") {
      start.arguments.push_back(FromHex(value));
    }
  }
  return start;
}

}  // namespace

std::vector<ProbeStart> ReadStarts(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> records;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (entry.path().filename().string().starts_with("start-")) records.push_back(entry.path());
  }
  std::sort(records.begin(), records.end());
  std::vector<ProbeStart> starts;
  for (const auto& record : records) {
    std::ifstream lines(record);
    starts.push_back(ParseStart(lines));
  }
  return starts;
}

std::vector<std::string> ProbeEnvironment(const std::filesystem::path& directory, int exit_until,
                                          int exit_status) {
  return {"REVIVD_PROBE_DIR=" + directory.string(),
          "REVIVD_PROBE_HARNESS=" + std::to_string(getpid()),
          "REVIVD_PROBE_EXIT_UNTIL=" + std::to_string(exit_until),
          "REVIVD_PROBE_STATUS=" + std::to_string(exit_status)};
}

}  // namespace revivd_test
