// Stand-in for the program that revivd supervises. Each start leaves one record in
// $REVIVD_PROBE_DIR describing what the process found: its ids, terminal, descriptors, working
// directory and arguments, and when it started and ended.
//
// Starts numbered below $REVIVD_PROBE_EXIT_UNTIL exit at once with $REVIVD_PROBE_STATUS; every
// other start stays until a signal ends it. Should the test process that owns the daemon vanish
// ($REVIVD_PROBE_HARNESS), the probe ends the daemon that started it, so nothing outlives a crash.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kRecordPrefix = "start-";

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

long EnvironmentNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text ? std::strtol(text, nullptr, 10) : fallback;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

std::string LinkTarget(const std::string& path) {
  char target[4096];
  ssize_t length = readlink(path.c_str(), target, sizeof target);
  return length < 0 ? std::string("?") : std::string(target, static_cast<size_t>(length));
}

int CountRecords(const std::string& directory) {
  int count = 0;
  if (DIR* listing = opendir(directory.c_str())) {
    while (dirent* entry = readdir(listing)) {
      if (std::string_view(entry->d_name).starts_with(kRecordPrefix)) ++count;
    }
    closedir(listing);
  }
  return count;
}

std::string DescribeDescriptors() {
  std::string lines;
  DIR* listing = opendir("/proc/self/fd");
  if (!listing) return lines;
  while (dirent* entry = readdir(listing)) {
    if (entry->d_name[0] == '.') continue;
    int fd = std::atoi(entry->d_name);
    if (fd == dirfd(listing)) continue;
    lines +=
        "fd " + std::to_string(fd) + " " + LinkTarget("/proc/self/fd/" + std::to_string(fd)) + "\n";
  }
  closedir(listing);
  return lines;
}

std::string Describe(int argc, char** argv, long long started) {
  int terminal = open("/dev/tty", O_RDWR | O_NOCTTY);
  if (terminal >= 0) close(terminal);
  char directory[4096] = "?";
  if (!getcwd(directory, sizeof directory)) directory[0] = '\0';

  std::string text = "pid " + std::to_string(getpid()) + "\nppid " + std::to_string(getppid()) +
                     "\nsid " + std::to_string(getsid(0)) + "\npgid " + std::to_string(getpgid(0)) +
                     "\nterminal " + (terminal >= 0 ? "1" : "0") + "\ncwd " + Hex(directory) +
                     "\nstart " + std::to_string(started) + "\n";
  text += DescribeDescriptors();
  for (int i = 0; i < argc; ++i) text += "arg " + Hex(argv[i]) + "\n";
  return text;
}

bool WriteAll(int fd, const std::string& text) {
  return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Written under a temporary name and renamed, so a reader never sees half a record.
std::string WriteRecord(const std::string& directory, int number, const std::string& text) {
  std::string temporary = directory + "/.probe-" + std::to_string(getpid());
  char name[32];
  std::snprintf(name, sizeof name, "%s%06d", kRecordPrefix.data(), number);
  std::string record = directory + "/" + name;
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "";
  bool written = WriteAll(fd, text);
  close(fd);
  if (!written || rename(temporary.c_str(), record.c_str()) != 0) return "";
  return record;
}

void AppendEnd(const std::string& record) {
  int fd = open(record.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return;
  WriteAll(fd, "end " + std::to_string(MonotonicNanoseconds()) + "\n");
  close(fd);
}

bool HarnessAlive(pid_t harness) {
  return harness <= 0 || kill(harness, 0) == 0 || errno == EPERM;
}

// The daemon is ended only while it is still this process's parent.
void EndOrphanedDaemon(pid_t daemon) {
  if (getppid() == daemon) kill(daemon, SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  long long started = MonotonicNanoseconds();
  pid_t daemon = getppid();
  const char* directory = std::getenv("REVIVD_PROBE_DIR");
  if (!directory) return 2;
  auto harness = static_cast<pid_t>(EnvironmentNumber("REVIVD_PROBE_HARNESS", 0));
  if (!HarnessAlive(harness)) {
    EndOrphanedDaemon(daemon);
    return 2;
  }

  int number = CountRecords(directory) + 1;
  std::string record = WriteRecord(directory, number, Describe(argc, argv, started));
  if (number < EnvironmentNumber("REVIVD_PROBE_EXIT_UNTIL", 0)) {
    AppendEnd(record);
    _exit(static_cast<int>(EnvironmentNumber("REVIVD_PROBE_STATUS", 0)));
  }
  for (;;) {
    if (!HarnessAlive(harness)) {
      EndOrphanedDaemon(daemon);
      return 2;
    }
    usleep(200'000);
  }
}
