// The payloads the Linux quenbyctl carries against those the Windows programs carry as
// resources, read from the built quenby.exe and quenbyctl.exe: byte for byte, every payload of
// the catalogue and the BitTorrent package, and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "install/carried_payloads.h"
#include "install/linked_payloads.h"
#include "install/payload_catalogue.h"
#include "tests/unit/pe_resources.h"

namespace quenby {
namespace {

using test::PeResource;

std::string ReadProgram(const std::string& name) {
  std::ifstream in(std::string(QUENBY_WINDOWS_PROGRAMS) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Carried {
  const char* type;
  std::uint16_t id;
  std::string name;
};

std::vector<Carried> EveryPayload() {
  std::vector<Carried> payloads;
  for (const LanguageRow& row : PayloadCatalogue()) {
    for (VolumeLayout layout : {VolumeLayout::HddA, VolumeLayout::Hdd1}) {
      for (const PayloadFile& file : row.Files(layout))
        payloads.push_back({kLanguagePayloadType, file.id, file.name});
    }
  }
  for (const BitTorrentFile& file : BitTorrentPackage())
    payloads.push_back({kBitTorrentPayloadType, file.id, file.name});
  return payloads;
}

std::string Bytes(std::span<const std::uint8_t> payload) {
  return std::string(payload.begin(), payload.end());
}

TEST(CarriedPayloads, TheWindowsProgramsBytesByteForByte) {
  const std::string window = ReadProgram("quenby.exe");
  const std::string command_line = ReadProgram("quenbyctl.exe");
  ASSERT_FALSE(window.empty()) << QUENBY_WINDOWS_PROGRAMS;
  ASSERT_FALSE(command_line.empty()) << QUENBY_WINDOWS_PROGRAMS;
  for (const Carried& payload : EveryPayload()) {
    SCOPED_TRACE(payload.name);
    const auto carried = CarriedPayload(payload.type, payload.id);
    ASSERT_TRUE(carried.has_value()) << payload.id;
    const auto resource = PeResource(window, payload.type, payload.id);
    ASSERT_TRUE(resource.has_value()) << "quenby.exe lacks " << payload.id;
    ASSERT_FALSE(resource->empty());
    EXPECT_TRUE(Bytes(*carried) == *resource)
        << carried->size() << " bytes carried, " << resource->size() << " in quenby.exe";
    EXPECT_EQ(PeResource(command_line, payload.type, payload.id), resource)
        << "quenbyctl.exe differs";
  }
}

TEST(CarriedPayloads, OnlyThePayloadsOfTheInstaller) {
  std::set<std::pair<std::string, std::uint16_t>> wanted;
  for (const Carried& payload : EveryPayload()) wanted.insert({payload.type, payload.id});
  std::set<std::pair<std::string, std::uint16_t>> linked;
  for (const LinkedPayload& payload : LinkedPayloads()) {
    std::string type = payload.type;
    if (type == "CODEPAGE") type = kLanguagePayloadType;
    linked.insert({type, payload.id});
  }
  EXPECT_EQ(linked, wanted);
}

TEST(CarriedPayloads, FoundByTypeInAnyCaseAndIdOnly) {
  for (const char* type : {"CODEPAGE", "codepage", "Codepage", "cODEPAGE"})
    EXPECT_TRUE(CarriedPayload(type, 143).has_value()) << type;
  EXPECT_TRUE(CarriedPayload("bt", 220).has_value());
  const struct {
    const char* type;
    std::uint16_t id;
  } missing[] = {{"BT", 143},        {"Codepage", 220}, {"Codepage", 0}, {"Codepage", 144},
                 {"CODEPAGES", 143}, {"CODEPAG", 143},  {"", 143}};
  for (const auto& m : missing)
    EXPECT_FALSE(CarriedPayload(m.type, m.id).has_value()) << m.type << " " << m.id;
  EXPECT_FALSE(CarriedPayload(std::string_view("BT\0", 3), 220).has_value());
}

TEST(CarriedPayloads, AProgramFileThatIsNoneGivesNoResource) {
  const std::string window = ReadProgram("quenby.exe");
  ASSERT_GT(window.size(), 4096u);
  const std::string cases[] = {"", "MZ", std::string(4096, 'M'), window.substr(0, 1024)};
  for (const std::string& image : cases)
    EXPECT_FALSE(PeResource(image, "BT", 215).has_value()) << image.size();
  EXPECT_FALSE(PeResource(window, "BT", 216).has_value());
  EXPECT_FALSE(PeResource(window, "TB", 215).has_value());
}

}  // namespace
}  // namespace quenby
