#include "shares/smb_url.h"

#include <algorithm>

namespace quenby {
namespace {

bool Unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string UrlEscaped(std::string_view part) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : part) {
    const auto byte = static_cast<unsigned char>(c);
    if (Unreserved(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}

std::string SmbUrl(std::string_view address, std::span<const std::string> parts,
                   std::size_t count) {
  std::string url = "smb://" + UrlEscaped(address);
  for (std::size_t i = 0; i < std::min(count, parts.size()); ++i) url += "/" + UrlEscaped(parts[i]);
  return url;
}

std::string SharePath(std::span<const std::string> parts, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < std::min(count, parts.size()); ++i)
    path += (i == 0 ? "" : "/") + parts[i];
  return path;
}

}  // namespace quenby
