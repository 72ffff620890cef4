// What the PC's own SMB client settings (Samba's smb.conf, which the SMB library reads at its
// start) say of the oldest dialect the client may speak. The Linux installs lower that floor to
// SMB1 for the devices of this age, but not where the site has set a floor of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quenby {

// Where the SMB library reads the site's settings.
inline constexpr const char* kSiteSmbSettings = "/etc/samba/smb.conf";

// A file's text; none when it cannot be read.
using ReadSettingsFile = std::function<std::optional<std::string>(const std::string& path)>;

// The value of the global `client min protocol` that the settings at `path` set last, as Samba
// reads them: parameter names in any case and spacing, comments (# and ;) and line
// continuations (\), parameters before the first section global, `include = PATH` followed in
// place (absolute paths without % variables, eight deep at most). None when nothing sets it.
std::optional<std::string> SiteClientMinProtocol(const std::string& path,
                                                 const ReadSettingsFile& read);

// Whether a dialect named as smb.conf names them lies above SMB1 (NT1): SMB2, SMB2_02, SMB3_11 and
// the rest.
bool AboveSmb1(const std::string& protocol);

}  // namespace quenby
