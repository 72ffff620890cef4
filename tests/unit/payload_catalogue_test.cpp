// The installer's catalogue and paths: which files each row writes for each layout, in which
// order, and where.
#include <gtest/gtest.h>

#include <map>

#include "install/payload_catalogue.h"

namespace quenby {
namespace {

std::vector<std::string> Names(std::span<const PayloadFile> files) {
  std::vector<std::string> names;
  for (const PayloadFile& file : files) names.push_back(file.name);
  return names;
}

TEST(PayloadCatalogue, RowsFollowTheLanguageList) {
  const auto rows = PayloadCatalogue();
  ASSERT_EQ(rows.size(), 9u);
  const char* expected[][2] = {
      {"Traditional Chinese", "950"}, {"Simplified Chinese", "936"}, {"Western European", "850"},
      {"Northern European", "865"},   {"Central European", "852"},   {"Turkish", "857"},
      {"Korean Hangul", "949"},       {"Cyrillic", "866"},           {"Japanese SJIS", "932"}};
  for (std::size_t row = 0; row < rows.size(); ++row) {
    EXPECT_STREQ(rows[row].text, expected[row][0]);
    EXPECT_STREQ(rows[row].codepage, expected[row][1]);
    EXPECT_EQ(LanguageRowOfCodepage(expected[row][1]), static_cast<int>(row));
  }
  EXPECT_EQ(LanguageRowOfCodepage("437"), std::nullopt);
  EXPECT_EQ(LanguageRowOfCodepage(""), std::nullopt);
  for (int row : {3, 4, 5}) {
    EXPECT_TRUE(rows[row].Files(VolumeLayout::HddA).empty());
    EXPECT_TRUE(rows[row].Files(VolumeLayout::Hdd1).empty());
  }
}

TEST(PayloadCatalogue, FilesInWritingOrder) {
  const auto rows = PayloadCatalogue();
  EXPECT_EQ(
      Names(rows[7].Files(VolumeLayout::Hdd1)),
      (std::vector<std::string>{"codepage.866", "nls_cp866.ko", "nls_koi8-r.ko", "nls_cp866_12.ko",
                                "nls_koi8-r_12.ko", "unicode_map.866", "unicode_map.KOI8-R"}));
  EXPECT_EQ(Names(rows[2].Files(VolumeLayout::HddA)),
            (std::vector<std::string>{"codepage.850", "nls_cp850.o", "unicode_map.850"}));
  // Within a row the code page and unicode map files are shared by both layouts; every payload
  // id names one file name only.
  std::map<std::uint16_t, std::string> names;
  for (const LanguageRow& row : rows) {
    for (VolumeLayout layout : {VolumeLayout::HddA, VolumeLayout::Hdd1}) {
      for (const PayloadFile& file : row.Files(layout)) {
        const auto [it, added] = names.emplace(file.id, file.name);
        EXPECT_EQ(it->second, file.name) << file.id;
        const std::string name = file.name;
        const bool module = name.starts_with("nls_");
        if (module) {
          EXPECT_TRUE(name.ends_with(layout == VolumeLayout::HddA ? ".o" : ".ko")) << name;
        }
      }
    }
  }
  EXPECT_EQ(names.size(), 41u);  // 6 code pages, 7 unicode maps, 12 + 8 + 8 modules
  const auto package = BitTorrentPackage();
  ASSERT_EQ(package.size(), 2u);
  EXPECT_EQ(package[0].id, 215);
  EXPECT_STREQ(package[0].staging, "C:\\bt\\bt");
  EXPECT_EQ(package[1].id, 220);
  EXPECT_STREQ(package[1].staging, "C:\\bt\\revivd");
}

TEST(PayloadCatalogue, LayoutAndPathsFromTheShareName) {
  struct Case {
    const char* sharename;
    std::optional<VolumeLayout> layout;
    const char* language;
    const char* bittorrent;
  };
  const Case cases[] = {
      {"", VolumeLayout::HddA, "HDD_a\\.codepages", "HDD_a\\Nas_Prog/BT"},
      {"HDD_a", VolumeLayout::HddA, "HDD_a\\.codepages", "HDD_a\\Nas_Prog/BT"},
      {"hdd_A", VolumeLayout::HddA, "HDD_a\\.codepages", "HDD_a\\Nas_Prog/BT"},
      {"HDD_1", VolumeLayout::Hdd1, "HDD_1\\.systemfile\\.codepages", "HDD_1\\Nas_Prog/BT"},
      // The language path keeps the name as the device wrote it.
      {"hdd_1", VolumeLayout::Hdd1, "hdd_1\\.systemfile\\.codepages", "HDD_1\\Nas_Prog/BT"},
      {"HDD_2", std::nullopt, nullptr, nullptr},
      {"HDD_1 ", std::nullopt, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sharename);
    const auto layout = LayoutOfShareName(c.sharename);
    EXPECT_EQ(layout, c.layout);
    if (!layout) continue;
    EXPECT_EQ(VolumePath(*layout, c.sharename, false), c.language);
    EXPECT_EQ(VolumePath(*layout, c.sharename, true), c.bittorrent);
  }
  EXPECT_EQ(DestinationPath("10.77.1.10", "HDD_1\\.systemfile\\.codepages", "codepage.866"),
            "\\\\10.77.1.10\\HDD_1\\.systemfile\\.codepages\\codepage.866");
}

}  // namespace
}  // namespace quenby
