// The site's own floor of SMB dialects, read from its smb.conf as Samba reads it.
#include <gtest/gtest.h>

#include <map>

#include "shares/smb_site_settings.h"

namespace quenby {
namespace {

TEST(SmbSiteSettings, TheGlobalClientMinProtocolIsFoundAsSambaReadsIt) {
  const struct {
    const char* what;
    std::string text;
    std::optional<std::string> floor;
  } cases[] = {
      {"nothing set", "[global]\n   workgroup = WORKGROUP\n", std::nullopt},
      {"set", "[global]\n   client min protocol = SMB2\n", "SMB2"},
      {"any case and spacing", "[Global]\nClientMin Protocol=smb3_11  \r\n", "smb3_11"},
      {"before any section", "client min protocol = NT1\n[homes]\n", "NT1"},
      {"the last one counts", "[global]\nclient min protocol = NT1\nclient min protocol = SMB2\n",
       "SMB2"},
      {"in a share: not global", "[global]\n[data]\nclient min protocol = SMB2\n", std::nullopt},
      {"back in global", "[data]\n[global]\nclient min protocol = SMB2_10\n", "SMB2_10"},
      {"commented out", "[global]\n# client min protocol = SMB2\n  ; client min protocol = SMB3\n",
       std::nullopt},
      {"continued", "[global]\nclient min \\\nprotocol = SMB3\n", "SMB3"},
      {"another parameter", "[global]\nclient max protocol = SMB2\nserver min protocol = SMB2\n",
       std::nullopt},
      {"included", "[global]\ninclude = /etc/samba/site.conf\n", "SMB2_02"},
      {"included file set it, the main file again",
       "include = /etc/samba/site.conf\n"
       "client min protocol = NT1\n",
       "NT1"},
      {"include with a variable: not followed", "include = /etc/samba/%m.conf\n", std::nullopt},
      {"relative include: not followed", "include = site.conf\n", std::nullopt},
      {"missing include", "include = /etc/samba/none.conf\n", std::nullopt},
      {"include of itself ends", "include = /etc/samba/smb.conf\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::map<std::string, std::string> files = {
        {"/etc/samba/smb.conf", c.text},
        {"/etc/samba/site.conf", "[global]\nclient min protocol = SMB2_02\n"},
        {"site.conf", "client min protocol = SMB3\n"},
        {"/etc/samba/%m.conf", "client min protocol = SMB3\n"}};
    const auto read = [&files](const std::string& path) -> std::optional<std::string> {
      const auto file = files.find(path);
      if (file == files.end()) return std::nullopt;
      return file->second;
    };
    EXPECT_EQ(SiteClientMinProtocol("/etc/samba/smb.conf", read), c.floor);
  }
  EXPECT_EQ(
      SiteClientMinProtocol("/etc/samba/smb.conf", [](const std::string&) { return std::nullopt; }),
      std::nullopt)
      << "no file at all";
}

TEST(SmbSiteSettings, OnlyTheDialectsAfterSmb1LieAboveIt) {
  for (const char* above : {"SMB2", "SMB2_02", "SMB2_10", "SMB3", "SMB3_00", "SMB3_11", "smb2"})
    EXPECT_TRUE(AboveSmb1(above)) << above;
  for (const char* not_above : {"NT1", "nt1", "LANMAN1", "LANMAN2", "CORE", "COREPLUS", ""})
    EXPECT_FALSE(AboveSmb1(not_above)) << not_above;
}

}  // namespace
}  // namespace quenby
