// The address parser: the classic forms, and a generated corpus against the C library's
// parser, which differs only in what may follow the last number.
#include "protocol/dotted_quad.h"

#include "protocol/in_addr.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#ifndef _WIN32
#include <arpa/inet.h>
#endif

namespace quenby {
namespace {

std::string Dotted(std::uint32_t network_order) {
  const auto* b = reinterpret_cast<const unsigned char*>(&network_order);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
         std::to_string(b[3]);
}

// "-" for a text that is refused.
std::string Parsed(std::string_view text) {
  std::uint32_t address = 0xDEADBEEF;
  const std::int32_t result = ParseDottedQuad(text, &address);
  if (result == 0) {
    EXPECT_EQ(address, 0xDEADBEEFu) << "a refused text stores nothing";
    return "-";
  }
  EXPECT_EQ(result, 1);
  return Dotted(address);
}

TEST(ParseDottedQuad, ClassicForms) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"10.1", "10.0.0.1"},
      {"0x7f.1", "127.0.0.1"},
      {"010.0.0.1", "8.0.0.1"},
      {"09", "0.0.0.9"},  // in base 8 the digits 8 and 9 are taken all the same
      {"", "0.0.0.0"},
      {"1.2.3.4.5", "-"},
      {"1.2.3.256", "-"},
      {"256.1.1.1", "-"},
      {"1.2.3.4x", "-"},
      {"1.2.3.4   ", "1.2.3.4"},
      {"1.2.3.4 x", "-"},
      {"1.2.3.4 \t\n\v\f\r", "1.2.3.4"},
      {"192.168.1.20", "192.168.1.20"},
      {"3232235796", "192.168.1.20"},
      {"0xC0A80114", "192.168.1.20"},
      {"0XC0.0Xa8.0x1.0x14", "192.168.1.20"},
      {"0300.0250.01.024", "192.168.1.20"},
      {"1.2.65535", "1.2.255.255"},
      {"1.2.65536", "-"},
      {"1.16777215", "1.255.255.255"},
      {"1.16777216", "-"},
      {"4294967295", "255.255.255.255"},
      {"4294967296", "0.0.0.0"},  // 32-bit arithmetic wraps
      {"1..2", "1.0.0.2"},        // a number with no digits is 0
      {".", "0.0.0.0"},
      {"0x", "0.0.0.0"},
      {"1.2.3.", "1.2.3.0"},
      {" 1.2.3.4", "-"},
      {"1.2.3.-4", "-"},
      {"1,2,3,4", "-"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(Parsed(text), expected) << '"' << text << '"';
}

// Arithmetic on addresses (crowds, masks) and the socket calls both read an address this way.
TEST(HostOrder, FirstOctetHighestAndNoneForAText) {
  const std::pair<std::string_view, std::uint32_t> cases[] = {
      {"10.77.2.254", 0x0A4D02FE},
      {"255.255.255.0", 0xFFFFFF00},
      {"224.0.0.1", 0xE0000001},
      {"10.1", 0x0A000001},  // a classic form, as the window reads one
      {"0.0.0.0", 0},
      {"10.77.1.256", 0},
      {"pc", 0},
      {"", 0},
  };
  for (const auto& [text, number] : cases) {
    EXPECT_EQ(HostOrder(text), number) << text;
    EXPECT_EQ(ToInAddr(text).s_addr, htonl(number)) << text;
  }
  EXPECT_EQ(HostOrder(std::array<std::uint8_t, 4>{192, 168, 0, 7}), 0xC0A80007u);
}

TEST(ParseDottedQuad, OutArgumentIsOptional) {
  EXPECT_EQ(ParseDottedQuad("10.0.0.1"), 1);
  EXPECT_EQ(ParseDottedQuad("10.0.0.x"), 0);
}

TEST(ParseDottedQuad, TextEndsAtItsFirstZeroByte) {
  EXPECT_EQ(Parsed(std::string_view("1.2.3.4\0garbage", 15)), "1.2.3.4");
}

#ifndef _WIN32
// Texts built from numbers the C library also reads (decimal, octal without 8 and 9,
// hexadecimal with digits, none beyond 32 bits), up to five of them, and a tail.
std::string RandomAddressText(std::mt19937& random) {
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const kTails[] = {"",  "",    "",   " ", "\t", "  \n", " x",
                                "x", "\t1", " .", "/", "g",  " \v"};
  std::string text;
  const int numbers = 1 + pick(5);
  for (int i = 0; i < numbers; ++i) {
    if (i > 0) text += '.';
    const int digits = 1 + pick(i == numbers - 1 ? 9 : 3);
    switch (pick(3)) {
      case 0:
        text +=
            std::to_string(random() % 1'000'000'000u).substr(0, static_cast<std::size_t>(digits));
        break;
      case 1:
        text += '0';
        for (int d = 0; d < digits && d < 10; ++d) text += static_cast<char>('0' + pick(8));
        break;
      default:
        text += pick(2) ? "0x" : "0X";
        for (int d = 0; d < digits && d < 8; ++d) text += "0123456789abcdefABCDEF"[pick(22)];
        break;
    }
  }
  return text + kTails[pick(static_cast<int>(std::size(kTails)))];
}

// What the C library stops at: anything after the first white space behind the last number.
bool HasTextAfterTrailingSpace(const std::string& text) {
  const std::size_t space = text.find_first_of(" \t\n\v\f\r");
  return space != std::string::npos &&
         text.find_first_not_of(" \t\n\v\f\r", space) != std::string::npos;
}

TEST(ParseDottedQuad, AgreesWithTheCLibraryOnAGeneratedCorpus) {
  std::mt19937 random(20261221);
  int accepted = 0;
  int differing = 0;
  for (int i = 0; i < 200'000; ++i) {
    const std::string text = RandomAddressText(random);
    in_addr expected{};
    const int library = inet_aton(text.c_str(), &expected);
    std::uint32_t ours = 0;
    const int result = ParseDottedQuad(text, &ours);
    if (HasTextAfterTrailingSpace(text)) {
      ASSERT_EQ(result, 0) << '"' << text << '"';
      differing += library;
      continue;
    }
    ASSERT_EQ(result, library) << '"' << text << '"';
    if (result == 1) {
      ASSERT_EQ(ours, expected.s_addr) << '"' << text << '"';
      ++accepted;
    }
  }
  // The corpus reaches both outcomes and the one difference.
  EXPECT_GT(accepted, 10'000);
  EXPECT_GT(differing, 1'000);
}
#endif

}  // namespace
}  // namespace quenby
