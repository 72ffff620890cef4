// Where a file or a share is on a device over SMB: smb://ADDRESS/VOLUME/FOLDER.../NAME, each part
// percent-escaped so that no byte of a name is read as URL syntax.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quenby {

// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as "%XX".
std::string UrlEscaped(std::string_view part);

// "smb://<address>/<part>/<part>..." of the first `count` parts (all when count is larger).
std::string SmbUrl(std::string_view address, std::span<const std::string> parts,
                   std::size_t count = static_cast<std::size_t>(-1));

// The parts below the volume, as a user reads them ("HDD_1/.systemfile/.codepages").
std::string SharePath(std::span<const std::string> parts, std::size_t count);

}  // namespace quenby
