// What a device's name looks like once it is shown.
#include "protocol/printable_text.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(PrintableText, MasksControlBytesAndKeepsTheRest) {
  struct Case {
    std::string name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain", "NAS-1 (office)", "NAS-1 (office)"},
      {"empty", "", ""},
      {"terminal escape", "\x1b]0;owned\x07\x1b[2J", "?]0;owned??[2J"},
      {"zero byte, tab, line end, delete", std::string("a\0b\tc\r\nd\x7f", 9), "a?b?c??d?"},
      {"code-page and not UTF-8 bytes stay", "caf\xe9 \xff\x80\x9b", "caf\xe9 \xff\x80\x9b"},
      {"255 bytes keep their length", std::string(255, '\x01'), std::string(255, '?')},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.name;
}

}  // namespace
}  // namespace quenby
