#include "protocol/request_context.h"

namespace quenby {

bool BoundedText::Set(std::string_view text) {
  if (text.size() > max_length_ || text.find('\0') != std::string_view::npos) return false;
  text_.assign(text);
  return true;
}

}  // namespace quenby
