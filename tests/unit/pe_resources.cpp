#include "tests/unit/pe_resources.h"

#include <cctype>

namespace quenby::test {
namespace {

// Every read is bounded by the image: a short or odd file gives no resource, never a crash.
struct Image {
  std::string_view bytes;

  std::optional<std::uint32_t> U(std::uint64_t at, int width) const {
    if (at + width > bytes.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  }
  std::optional<std::uint32_t> U16(std::uint64_t at) const { return U(at, 2); }
  std::optional<std::uint32_t> U32(std::uint64_t at) const { return U(at, 4); }
};

constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::uint32_t kResourceDirectory = 2;  // index among the optional header's directories

// The file offset of a relative virtual address, through the section that holds it.
std::optional<std::uint64_t> FileOffset(const Image& image, std::uint64_t sections, unsigned count,
                                        std::uint32_t rva) {
  for (unsigned i = 0; i < count; ++i) {
    const std::uint64_t section = sections + 40ull * i;
    const auto address = image.U32(section + 12);
    const auto raw_size = image.U32(section + 16), raw = image.U32(section + 20);
    if (!address || !raw_size || !raw) return std::nullopt;
    // Only the part of the section the file holds: the rest is zeros made at load.
    if (rva >= *address && rva - *address < *raw_size)
      return std::uint64_t{*raw} + (rva - *address);
  }
  return std::nullopt;
}

// Whether the directory entry's name is `type` (a named entry: a counted UTF-16 text).
bool NamedAs(const Image& image, std::uint64_t root, std::uint32_t name, std::string_view type) {
  if ((name & kHighBit) == 0) return false;
  const std::uint64_t text = root + (name & ~kHighBit);
  const auto length = image.U16(text);
  if (!length || *length != type.size()) return false;
  for (std::size_t i = 0; i < type.size(); ++i) {
    const auto unit = image.U16(text + 2 + 2 * i);
    if (!unit || *unit > 0x7F ||
        std::toupper(static_cast<int>(*unit)) != std::toupper(static_cast<unsigned char>(type[i])))
      return false;
  }
  return true;
}

// The offset (from the resource root) of the entry of `directory` that `matches`, with whether
// it is a subdirectory; or, with `matches` empty, of its first entry.
template <typename Match>
std::optional<std::pair<std::uint32_t, bool>> Entry(const Image& image, std::uint64_t root,
                                                    std::uint32_t directory, Match matches) {
  const auto named = image.U16(root + directory + 12), ids = image.U16(root + directory + 14);
  if (!named || !ids) return std::nullopt;
  for (std::uint32_t i = 0; i < *named + *ids; ++i) {
    const std::uint64_t entry = root + directory + 16 + 8ull * i;
    const auto name = image.U32(entry), offset = image.U32(entry + 4);
    if (!name || !offset) return std::nullopt;
    if (matches(*name)) return std::pair{*offset & ~kHighBit, (*offset & kHighBit) != 0};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> PeResource(std::string_view bytes, std::string_view type,
                                      std::uint16_t id) {
  const Image image{bytes};
  if (bytes.substr(0, 2) != "MZ") return std::nullopt;
  const auto pe = image.U32(0x3C);
  if (!pe || bytes.substr(*pe, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
  const auto sections = image.U16(*pe + 6), optional_size = image.U16(*pe + 20);
  const auto magic = image.U16(*pe + 24);
  if (!sections || !optional_size || !magic) return std::nullopt;
  // The data directories follow the optional header's fixed part: 96 bytes (PE32), 112 (PE32+).
  const std::uint64_t directories = *pe + 24 + (*magic == 0x20B ? 112 : 96);
  const auto resource_rva = image.U32(directories + 8 * kResourceDirectory);
  if (!resource_rva || *resource_rva == 0) return std::nullopt;
  const std::uint64_t section_table = *pe + 24 + *optional_size;
  const auto root = FileOffset(image, section_table, *sections, *resource_rva);
  if (!root) return std::nullopt;

  // Three levels: type, name (the id), language.
  const auto by_type =
      Entry(image, *root, 0, [&](std::uint32_t name) { return NamedAs(image, *root, name, type); });
  if (!by_type || !by_type->second) return std::nullopt;
  const auto by_id =
      Entry(image, *root, by_type->first, [&](std::uint32_t name) { return name == id; });
  if (!by_id || !by_id->second) return std::nullopt;
  const auto language = Entry(image, *root, by_id->first, [](std::uint32_t) { return true; });
  if (!language || language->second) return std::nullopt;
  const auto data_rva = image.U32(*root + language->first),
             size = image.U32(*root + language->first + 4);
  if (!data_rva || !size) return std::nullopt;
  const auto data = FileOffset(image, section_table, *sections, *data_rva);
  if (!data || *data + *size > bytes.size()) return std::nullopt;
  return std::string(bytes.substr(*data, *size));
}

}  // namespace quenby::test
