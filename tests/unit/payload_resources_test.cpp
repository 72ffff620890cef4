// The payloads that quenby.exe carries, read back out of the built program under Wine: every
// payload of the catalogue under its type, the same bytes in quenbyctl.exe, the watchdog exactly as
// the device build made it, the code page files in the file server's formats, and the packed files
// real or plainly marked as stand-ins. The build gives the paths as Windows paths with forward
// slashes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "install/payload_catalogue.h"
#include "tests/unit/windows_files.h"

namespace quenby {
namespace {

unsigned U16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  return U16(bytes, at) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

class PayloadResources : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    program_ =
        LoadLibraryExA(WindowsPath(QUENBY_PROGRAM_PATH).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  static void TearDownTestSuite() {
    if (program_ != nullptr) FreeLibrary(program_);
  }
  void SetUp() override { ASSERT_NE(program_, nullptr) << QUENBY_PROGRAM_PATH; }

  // From quenby.exe unless another program is named.
  static std::optional<std::string> Payload(const char* type, int id, HMODULE from = nullptr) {
    HMODULE program = from != nullptr ? from : program_;
    HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) return std::nullopt;
    HGLOBAL loaded = LoadResource(program, found);
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    if (bytes == nullptr) return std::nullopt;
    return std::string(bytes, SizeofResource(program, found));
  }

  static HMODULE program_;
};

HMODULE PayloadResources::program_ = nullptr;

TEST_F(PayloadResources, EveryPayloadOfTheCatalogueUnderItsType) {
  for (const LanguageRow& row : PayloadCatalogue()) {
    for (VolumeLayout layout : {VolumeLayout::HddA, VolumeLayout::Hdd1}) {
      for (const PayloadFile& file : row.Files(layout)) {
        const auto payload = Payload(kLanguagePayloadType, file.id);
        ASSERT_TRUE(payload.has_value()) << file.id << " " << file.name;
        EXPECT_FALSE(payload->empty()) << file.name;
      }
    }
  }
  for (const BitTorrentFile& file : BitTorrentPackage()) {
    const auto payload = Payload(kBitTorrentPayloadType, file.id);
    ASSERT_TRUE(payload.has_value()) << file.id << " " << file.name;
    EXPECT_FALSE(payload->empty()) << file.name;
  }
  // The resource compiler stores type names in capitals; a lookup in any case finds them.
  for (const char* type : {"CODEPAGE", "codepage", "Codepage"}) {
    EXPECT_TRUE(Payload(type, 143).has_value()) << type;
  }
  EXPECT_TRUE(Payload("bt", 220).has_value());
}

// quenbyctl.exe carries the same payloads, found by Windows's own resource calls.
TEST_F(PayloadResources, QuenbyctlCarriesTheSameBytes) {
  HMODULE command_line = LoadLibraryExA(WindowsPath(QUENBY_COMMAND_LINE_PATH).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(command_line, nullptr) << QUENBY_COMMAND_LINE_PATH;
  std::vector<std::pair<const char*, int>> payloads;
  for (const LanguageRow& row : PayloadCatalogue()) {
    for (VolumeLayout layout : {VolumeLayout::HddA, VolumeLayout::Hdd1}) {
      for (const PayloadFile& file : row.Files(layout))
        payloads.push_back({kLanguagePayloadType, file.id});
    }
  }
  for (const BitTorrentFile& file : BitTorrentPackage())
    payloads.push_back({kBitTorrentPayloadType, file.id});
  for (const auto& [type, id] : payloads) {
    const auto carried = Payload(type, id, command_line);
    ASSERT_TRUE(carried.has_value()) << id;
    EXPECT_TRUE(*carried == Payload(type, id)) << id;
  }
  FreeLibrary(command_line);
}

TEST_F(PayloadResources, WatchdogIsTheDeviceBuildByteForByte) {
  const auto built = ReadWholeFile(QUENBY_REVIVD_PATH);
  ASSERT_TRUE(built.has_value()) << QUENBY_REVIVD_PATH;
  const auto payload = Payload(kBitTorrentPayloadType, 220);
  ASSERT_TRUE(payload.has_value());
  EXPECT_TRUE(*payload == *built) << payload->size() << " bytes packed, " << built->size()
                                  << " built";
}

TEST_F(PayloadResources, CodePageDefinitionsListTheCasePairs) {
  struct Case {
    int id;
    unsigned codepage;
    std::size_t size;
    int lower, upper;  // one pair the file must hold; -1 when it holds none
  };
  const Case cases[] = {
      {143, 850, 132, 0x87, 0x80},  // c cedilla
      {151, 950, 8, -1, -1},       {157, 936, 8, -1, -1},
      {161, 932, 8, -1, -1},       {165, 949, 8, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codepage);
    const auto file = Payload(kLanguagePayloadType, c.id);
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->size(), c.size);
    EXPECT_EQ(U16(*file, 0), 1u);  // version
    EXPECT_EQ(U16(*file, 2), c.codepage);
    EXPECT_EQ(U32(*file, 4), c.size - 8);
    bool found = false;
    int previous = 0x7F;
    for (std::size_t at = 8; at + 4 <= file->size(); at += 4) {
      const auto entry = reinterpret_cast<const unsigned char*>(file->data() + at);
      EXPECT_GT(entry[0], previous) << "entries above 127 in code order";
      previous = entry[0];
      EXPECT_LE(entry[2], 1);
      EXPECT_EQ(entry[3], 1) << "every entry's lower case letter has this upper case one";
      if (entry[0] == c.lower && entry[1] == c.upper) found = entry[2] == 1;
    }
    EXPECT_EQ(found, c.lower >= 0);
  }
}

// 866 in the file server's own layout for the Cyrillic DOS code pages: the ASCII letters, the
// code page's letters, then every character without case that a DOS file name may hold.
TEST_F(PayloadResources, CyrillicCodePageDefinitionInTheServersLayout) {
  const auto file = Payload(kLanguagePayloadType, 169);
  ASSERT_TRUE(file.has_value());
  ASSERT_EQ(file->size(), 588u);
  EXPECT_EQ(U16(*file, 0), 1u);  // version
  EXPECT_EQ(U16(*file, 2), 866u);
  EXPECT_EQ(U32(*file, 4), 580u);
  const auto entry = [&](std::size_t index) {
    const auto at = reinterpret_cast<const unsigned char*>(file->data() + 8 + 4 * index);
    return std::vector<int>(at, at + 4);
  };
  struct Case {
    std::size_t index;
    int lower, upper, flags;
  };
  const Case cases[] = {
      {0, 'a', 'A', 1},    {25, 'z', 'Z', 1},                         // ASCII letters
      {26, 0xA0, 0x80, 1}, {41, 0xAF, 0x8F, 1}, {42, 0xE0, 0x90, 1},  // Cyrillic letters
      {57, 0xEF, 0x9F, 1}, {58, 0xF1, 0xF0, 1}, {61, 0xF7, 0xF6, 1},  //
      {62, '!', 0, 0},     {63, '#', 0, 0},     {71, '0', 0, 0},      // without case
      {88, 0x7F, 0, 0},    {89, 0xB0, 0, 0},    {144, 0xFF, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entry(c.index), (std::vector<int>{c.lower, c.upper, c.flags, c.flags})) << c.index;
  }
  std::string listed;
  for (std::size_t index = 0; index < 145; ++index) listed += static_cast<char>(entry(index)[0]);
  for (char unfit : std::string("\"*+,./:;<=>?[\\]| ")) {
    EXPECT_EQ(listed.find(unfit), std::string::npos) << "not in a file name: " << unfit;
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "each byte once";
}

TEST_F(PayloadResources, UnicodeMapsBothWays) {
  struct Case {
    int id;
    const char* name;
    bool doubleByte;
    unsigned code, unicode;  // one character the map must carry both ways
  };
  const Case cases[] = {
      {148, "850", false, 0x80, 0x00C7},    {171, "866", false, 0x80, 0x0410},
      {184, "KOI8-R", false, 0xC1, 0x0430}, {164, "932", true, 0x82A0, 0x3042},
      {160, "936", true, 0xB0A1, 0x554A},   {168, "949", true, 0xB0A1, 0xAC00},
      {156, "950", true, 0xA440, 0x4E00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto map = Payload(kLanguagePayloadType, c.id);
    ASSERT_TRUE(map.has_value());
    const std::size_t codes = c.doubleByte ? 65536 : 256;
    ASSERT_EQ(map->size(), 30 + 2 * codes + 2 * 65536);
    EXPECT_EQ(U16(*map, 0), 0x8001u);  // version
    char name[21] = {};
    std::memcpy(name, map->data() + 2, 20);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(std::string(map->data() + 2 + std::strlen(c.name), 20 - std::strlen(c.name)),
              std::string(20 - std::strlen(c.name), '\0'));
    EXPECT_EQ(U32(*map, 22), 2 * codes);
    EXPECT_EQ(U32(*map, 26), 2u * 65536);
    const auto toUnicode = [&](unsigned code) { return U16(*map, 30 + 2 * code); };
    const auto toCode = [&](unsigned unicode) { return U16(*map, 30 + 2 * codes + 2 * unicode); };
    EXPECT_EQ(toUnicode(c.code), c.unicode);
    EXPECT_EQ(toCode(c.unicode), c.code);
    EXPECT_EQ(toUnicode('A'), unsigned{'A'});
    EXPECT_EQ(toCode('A'), unsigned{'A'});
    EXPECT_EQ(toCode(0x0E01), unsigned{'_'}) << "a Thai letter none of these code pages has";
  }
  // A character with several codes maps back to the last of them.
  const auto japanese = Payload(kLanguagePayloadType, 164);
  ASSERT_TRUE(japanese.has_value());
  const auto toCode = [&](unsigned unicode) {
    return U16(*japanese, 30 + 2 * 65536 + 2 * unicode);
  };
  EXPECT_EQ(toCode(0x2170), 0xFA40u);  // small roman numeral one: also 0xEEEF
  EXPECT_EQ(toCode(0xFFE2), 0xFA54u);  // not sign: also 0x81CA and 0xEEF9
  EXPECT_EQ(U16(*japanese, 30 + 2 * 0xEEEF), 0x2170u);
}

TEST_F(PayloadResources, KernelModulesAndClientAreRealFilesOrMarkedStandIns) {
  struct Packed {
    const char* type;
    int id;
    std::string name;
  };
  std::vector<Packed> packed;
  for (const LanguageRow& row : PayloadCatalogue()) {
    for (VolumeLayout layout : {VolumeLayout::HddA, VolumeLayout::Hdd1}) {
      for (const PayloadFile& file : row.Files(layout)) {
        if (std::string(file.name).starts_with("nls_")) {
          packed.push_back({kLanguagePayloadType, file.id, file.name});
        }
      }
    }
  }
  packed.push_back(
      {kBitTorrentPayloadType, BitTorrentPackage()[0].id, BitTorrentPackage()[0].name});
  for (const Packed& file : packed) {
    SCOPED_TRACE(file.name);
    const auto payload = Payload(file.type, file.id);
    ASSERT_TRUE(payload.has_value());
    const auto real = ReadWholeFile(std::string(QUENBY_REAL_PAYLOADS) + "/" + file.name);
    if (real) {
      EXPECT_TRUE(*payload == *real) << "differs from the real file";
    } else {
      EXPECT_TRUE(payload->starts_with("QUENBY STAND-IN PAYLOAD\n")) << payload->substr(0, 80);
      EXPECT_NE(payload->find("stands in for \"" + file.name + "\""), std::string::npos)
          << payload->substr(0, 80);
    }
  }
}

}  // namespace
}  // namespace quenby
