// The resources of a Windows program read straight from its file, without Windows: so that a
// native test can compare what the Linux programs carry with what the Windows ones do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenby::test {

// The bytes of the resource (type, id) of the program file `image`, in its first language; the
// type's name matches in any case, as FindResource matches it. None when there is no such
// resource or the file is no program whose resources can be read.
std::optional<std::string> PeResource(std::string_view image, std::string_view type,
                                      std::uint16_t id);

}  // namespace quenby::test
