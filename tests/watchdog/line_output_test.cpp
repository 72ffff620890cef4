// revivd's line writing against what printf and perror write for the same lines.
#include "line_output.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>

namespace revivd {
namespace {

// Everything that `write` puts on a descriptor: a file in memory, so that no length blocks.
std::string Written(const std::function<void(int)>& writer) {
  int fd = memfd_create("line-output", MFD_CLOEXEC);
  if (fd < 0) return "?";
  writer(fd);
  std::string text;
  char buffer[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t length; (length = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(length));
  }
  close(fd);
  return text;
}

TEST(LineOutput, NumberLinesAreWhatPrintfWrites) {
  for (long value : {0L, 7L, 10L, 255L, -1L, -10L, 4194304L, LONG_MAX, LONG_MIN}) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "Child PID is %ld\n", value);
    EXPECT_EQ(Written([&](int fd) { write_number_line(fd, "Child PID is ", value); }), expected);
  }
}

TEST(LineOutput, TextLinesAreWritten) {
  const std::string long_name(100000, 'x');
  for (const std::string& name : {std::string(), std::string("a b\nc"), long_name}) {
    const char* parts[] = {"Executing ", name.c_str()};
    EXPECT_EQ(Written([&](int fd) { write_line(fd, parts, 2); }), "Executing " + name + "\n");
  }
  const char* usage = "Usage: revivd exe [args]";
  EXPECT_EQ(Written([&](int fd) { write_line(fd, &usage, 1); }), "Usage: revivd exe [args]\n");
}

TEST(LineOutput, ErrorLinesAreWhatPerrorWrites) {
  for (int error : {ENOENT, EACCES, ECHILD, EAGAIN, 0, 4095}) {
    for (const char* text : {"waitpid", "Failed to execute program", ""}) {
      SCOPED_TRACE(std::to_string(error) + " " + text);
      const std::string expected = Written([&](int fd) {
        std::fflush(stderr);
        int saved = dup(2);
        dup2(fd, 2);
        errno = error;
        std::perror(text);
        dup2(saved, 2);
        close(saved);
      });
      EXPECT_EQ(Written([&](int fd) {
                  errno = error;
                  write_error_line(fd, text);
                }),
                expected);
    }
  }
}

}  // namespace
}  // namespace revivd
