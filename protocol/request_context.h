// The texts that callers fill before a device operation and read after it: one block for the
// process, each field with the width the device protocol gives it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quenby {

// A zero-terminated text of a fixed width: it holds at most width - 1 characters.
class BoundedText {
 public:
  explicit BoundedText(std::size_t width) : max_length_(width - 1) {}

  // False, and the text left as it was, when `text` is longer than the field holds or has a
  // zero byte in it: a cut address, share or code page would name something that is not there.
  bool Set(std::string_view text);
  void Clear() { text_.clear(); }

  std::string_view view() const { return text_; }
  const std::string& str() const { return text_; }
  bool empty() const { return text_.empty(); }
  std::size_t max_length() const { return max_length_; }

 private:
  std::size_t max_length_;
  std::string text_;
};

struct RequestContext {
  BoundedText selected_ip{16};  // the device every operation talks to
  BoundedText ip{16};           // the address SetStaticAddress moves it to
  BoundedText netmask{16};      // carried by every Set but SetDhcp
  BoundedText gateway{16};      // as netmask; empty when there is none
  BoundedText user{17};         // at most 16 characters
  BoundedText password{17};     // at most 16 characters
  BoundedText workgroup{32};
  BoundedText codepage{32};
  BoundedText sharename{20};
  BoundedText ideok{8};
  BoundedText bt_firmware{8};
  BoundedText domain{128};
  BoundedText access_mode{8};
  BoundedText control{8};
  BoundedText addon{8};
  BoundedText param5{32};
};

}  // namespace quenby
