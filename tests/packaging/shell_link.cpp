#include "tests/packaging/shell_link.h"

#include <cstdint>

namespace quenby::test {
namespace {

constexpr std::size_t kHeaderSize = 0x4C;
constexpr std::uint32_t kHasTargetIdList = 0x01;
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kIsUnicode = 0x80;
constexpr std::uint32_t kHasLocalBasePath = 0x01;
// The texts that may follow the location part, in their order, each with its flag.
constexpr std::uint32_t kStringFlags[] = {0x04, 0x08, 0x10, 0x20, 0x40};
constexpr std::uint32_t kHasIconLocation = 0x40;

// Little-endian reads that fail rather than read past the end.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool Has(std::size_t at, std::size_t count) const {
    return at <= bytes_.size() && count <= bytes_.size() - at;
  }
  std::uint32_t U8(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  std::uint32_t U16(std::size_t at) const { return U8(at) | (U8(at + 1) << 8); }
  std::uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }
  std::optional<std::string> ZeroEnded(std::size_t at) const {
    if (at >= bytes_.size()) return std::nullopt;
    const std::size_t end = bytes_.find('\0', at);
    if (end == std::string::npos) return std::nullopt;
    return bytes_.substr(at, end - at);
  }

 private:
  const std::string& bytes_;
};

}  // namespace

std::optional<ShellLink> ReadShellLink(const std::string& bytes) {
  const Reader in(bytes);
  if (!in.Has(0, kHeaderSize) || in.U32(0) != kHeaderSize) return std::nullopt;
  const std::uint32_t flags = in.U32(0x14);
  ShellLink link;
  link.icon_index = static_cast<std::int32_t>(in.U32(0x38));
  std::size_t at = kHeaderSize;
  if (flags & kHasTargetIdList) {
    if (!in.Has(at, 2)) return std::nullopt;
    at += 2 + in.U16(at);
  }
  if (flags & kHasLinkInfo) {
    if (!in.Has(at, 0x1C)) return std::nullopt;
    const std::uint32_t size = in.U32(at);
    if (!in.Has(at, size)) return std::nullopt;
    if (in.U32(at + 8) & kHasLocalBasePath) {
      const auto base = in.ZeroEnded(at + in.U32(at + 0x10));
      const auto suffix = in.ZeroEnded(at + in.U32(at + 0x18));
      if (!base || !suffix) return std::nullopt;
      link.target = *base + *suffix;
    }
    at += size;
  }
  const bool wide = (flags & kIsUnicode) != 0;
  for (std::uint32_t string_flag : kStringFlags) {
    if (!(flags & string_flag)) continue;
    if (!in.Has(at, 2)) return std::nullopt;
    const std::size_t count = in.U16(at);
    const std::size_t width = wide ? 2 : 1;
    at += 2;
    if (!in.Has(at, count * width)) return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t c = wide ? in.U16(at + 2 * i) : in.U8(at + i);
      if (c == 0) break;  // Wine counts the text's terminating zero too
      text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    at += count * width;
    if (string_flag == kHasIconLocation) link.icon_location = text;
  }
  return link;
}

}  // namespace quenby::test
