#include "install/payload_catalogue.h"

#include <array>

#include "protocol/ascii_case.h"

namespace quenby {
namespace {

constexpr PayloadFile kTraditionalChineseA[] = {
    {"codepage.950", 151}, {"nls_cp950.o", 153}, {"nls_big5.o", 155}, {"unicode_map.950", 156}};
constexpr PayloadFile kTraditionalChinese1[] = {{"codepage.950", 151},
                                                {"nls_cp950.ko", 174},
                                                {"nls_cp950_12.ko", 192},
                                                {"unicode_map.950", 156}};
constexpr PayloadFile kSimplifiedChineseA[] = {
    {"codepage.936", 157}, {"nls_cp936.o", 158}, {"nls_gb2312.o", 159}, {"unicode_map.936", 160}};
constexpr PayloadFile kSimplifiedChinese1[] = {{"codepage.936", 157},
                                               {"nls_cp936.ko", 175},
                                               {"nls_cp936_12.ko", 190},
                                               {"unicode_map.936", 160}};
constexpr PayloadFile kWesternEuropeanA[] = {
    {"codepage.850", 143}, {"nls_cp850.o", 145}, {"unicode_map.850", 148}};
constexpr PayloadFile kWesternEuropean1[] = {{"codepage.850", 143},
                                             {"nls_cp850.ko", 179},
                                             {"nls_cp850_12.ko", 187},
                                             {"unicode_map.850", 148}};
constexpr PayloadFile kKoreanA[] = {
    {"codepage.949", 165}, {"nls_cp949.o", 166}, {"nls_euc-kr.o", 167}, {"unicode_map.949", 168}};
constexpr PayloadFile kKorean1[] = {{"codepage.949", 165},
                                    {"nls_cp949.ko", 176},
                                    {"nls_cp949_12.ko", 191},
                                    {"unicode_map.949", 168}};
constexpr PayloadFile kCyrillicA[] = {{"codepage.866", 169},
                                      {"nls_cp866.o", 170},
                                      {"nls_koi8-r.o", 185},
                                      {"unicode_map.866", 171},
                                      {"unicode_map.KOI8-R", 184}};
constexpr PayloadFile kCyrillic1[] = {{"codepage.866", 169},      {"nls_cp866.ko", 177},
                                      {"nls_koi8-r.ko", 183},     {"nls_cp866_12.ko", 188},
                                      {"nls_koi8-r_12.ko", 194},  {"unicode_map.866", 171},
                                      {"unicode_map.KOI8-R", 184}};
constexpr PayloadFile kJapaneseA[] = {{"codepage.932", 161},
                                      {"nls_cp932.o", 162},
                                      {"nls_euc-jp.o", 163},
                                      {"nls_sjis.o", 172},
                                      {"unicode_map.932", 164}};
constexpr PayloadFile kJapanese1[] = {{"codepage.932", 161},     {"nls_cp932.ko", 173},
                                      {"nls_euc-jp.ko", 178},    {"nls_cp932_12.ko", 189},
                                      {"nls_euc-jp_12.ko", 193}, {"unicode_map.932", 164}};

constexpr std::array<LanguageRow, kLanguageRows> kRows = {{
    {"Traditional Chinese", "950", kTraditionalChineseA, kTraditionalChinese1},
    {"Simplified Chinese", "936", kSimplifiedChineseA, kSimplifiedChinese1},
    {"Western European", "850", kWesternEuropeanA, kWesternEuropean1},
    {"Northern European", "865", {}, {}},
    {"Central European", "852", {}, {}},
    {"Turkish", "857", {}, {}},
    {"Korean Hangul", "949", kKoreanA, kKorean1},
    {"Cyrillic", "866", kCyrillicA, kCyrillic1},
    {"Japanese SJIS", "932", kJapaneseA, kJapanese1},
}};

constexpr BitTorrentFile kBitTorrentFiles[] = {
    {215, "C:\\bt\\bt", "bt"},
    {220, "C:\\bt\\revivd", "revivd"},
};

}  // namespace

std::span<const LanguageRow> PayloadCatalogue() {
  return kRows;
}

std::optional<int> LanguageRowOfCodepage(std::string_view codepage) {
  for (int row = 0; row < kLanguageRows; ++row) {
    if (codepage == kRows[static_cast<std::size_t>(row)].codepage) return row;
  }
  return std::nullopt;
}

std::span<const BitTorrentFile> BitTorrentPackage() {
  return kBitTorrentFiles;
}

std::optional<VolumeLayout> LayoutOfShareName(std::string_view sharename) {
  if (sharename.empty() || SameIgnoringCase(sharename, "HDD_a")) return VolumeLayout::HddA;
  if (SameIgnoringCase(sharename, "HDD_1")) return VolumeLayout::Hdd1;
  return std::nullopt;
}

std::string VolumePath(VolumeLayout layout, std::string_view sharename, bool bitTorrent) {
  const std::string folder = bitTorrent ? kBitTorrentFolder : kLanguageFolder;
  if (layout == VolumeLayout::HddA) return "HDD_a\\" + folder;
  if (bitTorrent) return "HDD_1\\" + folder;
  return std::string(sharename) + "\\.systemfile\\" + folder;
}

std::string DestinationPath(std::string_view deviceAddress, std::string_view volumePath,
                            std::string_view fileName) {
  return "\\\\" + std::string(deviceAddress) + "\\" + std::string(volumePath) + "\\" +
         std::string(fileName);
}

}  // namespace quenby
