// revivd's lines, written straight to a descriptor: the bytes that printf and perror would write,
// without stdio, whose formatting core is most of a static program's size.
#pragma once

#include <errno.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace revivd {

// Room for the digits, the sign and the end of any long.
const int kDecimalRoom = 3 * sizeof(long) + 2;

// Writes the parts and a newline as one line, in one writev when the descriptor takes it all,
// as a line-buffered stream flushes it. A failed write leaves the rest of the line unwritten.
inline void write_line(int fd, const char* const* parts, int count) {
  const int kMostParts = 3;
  struct iovec vector[kMostParts + 1];
  int used = 0;
  for (int i = 0; i < count && i < kMostParts; ++i) {
    vector[used].iov_base = const_cast<char*>(parts[i]);
    vector[used].iov_len = strlen(parts[i]);
    if (vector[used].iov_len > 0) ++used;
  }
  vector[used].iov_base = const_cast<char*>("\n");
  vector[used].iov_len = 1;
  ++used;

  struct iovec* left = vector;
  while (used > 0) {
    ssize_t written = writev(fd, left, used);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    // Skips what went out; a part written in part goes on from where it stopped.
    size_t done = static_cast<size_t>(written);
    while (used > 0 && done >= left->iov_len) {
      done -= left->iov_len;
      ++left;
      --used;
    }
    if (used > 0) {
      left->iov_base = static_cast<char*>(left->iov_base) + done;
      left->iov_len -= done;
    }
  }
}

// The decimal text of `value`, as "%ld" gives it, written backwards so that it ends just before
// `end`; gives its first character.
inline char* decimal(long value, char* end) {
  // In unsigned arithmetic, so that the most negative value has a magnitude too.
  unsigned long magnitude = static_cast<unsigned long>(value);
  if (value < 0) magnitude = 0UL - magnitude;
  do {
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--end = '-';
  return end;
}

// `text` and `value` in decimal as one line: the bytes of printf("<text>%ld\n", value).
inline void write_number_line(int fd, const char* text, long value) {
  char digits[kDecimalRoom];
  digits[kDecimalRoom - 1] = '\0';
  const char* parts[] = {text, decimal(value, digits + kDecimalRoom - 1)};
  write_line(fd, parts, 2);
}

// `text` and the system's text for errno, in the form that perror(text) writes.
inline void write_error_line(int fd, const char* text) {
  const char* reason = strerror(errno);
  const char* parts[] = {text, ": ", reason};
  if (*text == '\0') {
    write_line(fd, &reason, 1);
  } else {
    write_line(fd, parts, 3);
  }
}

}  // namespace revivd
