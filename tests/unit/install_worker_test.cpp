// The install worker against nasemu's device on the scripted LAN and a writer that records
// each file and fails where told: the layout the share name gives, the files and their places,
// what the device is told, and the failure ending.
#include "install/install_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/emulated_device.h"

namespace quenby::testing {
namespace {

using nlohmann::json;
using Names = std::vector<std::string>;
using Parts = std::vector<std::string>;

constexpr const char* kAddress = "10.0.0.5";

// Records each file it is handed; the file at `fail_at` (from 0) is not written.
class RecordingWriter final : public PayloadWriter {
 public:
  explicit RecordingWriter(std::optional<std::size_t> fail_at = std::nullopt) : fail_at_(fail_at) {}
  FileWrite Write(const InstallFile& file) override {
    files.push_back(file);
    if (fail_at_ && files.size() == *fail_at_ + 1) return {false, "the folder does not exist", 0};
    return {true, "", 100};
  }
  Names Written() const {
    Names names;
    for (const InstallFile& file : files) names.push_back(file.name);
    return names;
  }
  std::vector<InstallFile> files;

 private:
  std::optional<std::size_t> fail_at_;
};

json ShareName(const char* name) {
  return {{"sharename", name}};
}

struct InstallCase {
  const char* what;
  json device;
  AddOn addon;
  int row;
  VolumeLayout layout;
  Names files;
  Parts first_parts;
  const char* first_destination;
  Names sets;
};

TEST(InstallWorker, WritesTheRowsFilesWhereTheShareNameSaysAndTellsTheDevice) {
  const InstallCase cases[] = {
      {"Cyrillic on HDD_1: seven files, both builds of each module",
       ShareName("HDD_1"),
       AddOn::LanguagePack,
       7,
       VolumeLayout::Hdd1,
       {"codepage.866", "nls_cp866.ko", "nls_koi8-r.ko", "nls_cp866_12.ko", "nls_koi8-r_12.ko",
        "unicode_map.866", "unicode_map.KOI8-R"},
       {"HDD_1", ".systemfile", ".codepages", "codepage.866"},
       "\\\\10.0.0.5\\HDD_1\\.systemfile\\.codepages\\codepage.866",
       {"access_mode=rw", "codepage=866"}},
      {"Western European on a device that never names its volume: HDD_a, three files",
       json::object(),
       AddOn::LanguagePack,
       2,
       VolumeLayout::HddA,
       {"codepage.850", "nls_cp850.o", "unicode_map.850"},
       {"HDD_a", ".codepages", "codepage.850"},
       "\\\\10.0.0.5\\HDD_a\\.codepages\\codepage.850",
       {"access_mode=rw", "codepage=850"}},
      {"the language path keeps the name as the device wrote it",
       ShareName("hdd_1"),
       AddOn::LanguagePack,
       0,
       VolumeLayout::Hdd1,
       {"codepage.950", "nls_cp950.ko", "nls_cp950_12.ko", "unicode_map.950"},
       {"hdd_1", ".systemfile", ".codepages", "codepage.950"},
       "\\\\10.0.0.5\\hdd_1\\.systemfile\\.codepages\\codepage.950",
       {"access_mode=rw", "codepage=950"}},
      {"the BitTorrent path names HDD_1 in capitals; Nas_Prog/BT is two folders",
       ShareName("hdd_1"),
       AddOn::BitTorrent,
       0,
       VolumeLayout::Hdd1,
       {"bt", "revivd"},
       {"HDD_1", "Nas_Prog", "BT", "bt"},
       "\\\\10.0.0.5\\HDD_1\\Nas_Prog/BT\\bt",
       {"access_mode=rw", "addon=BT"}},
      {"BitTorrent on HDD_a",
       ShareName("HDD_A"),
       AddOn::BitTorrent,
       0,
       VolumeLayout::HddA,
       {"bt", "revivd"},
       {"HDD_a", "Nas_Prog", "BT", "bt"},
       "\\\\10.0.0.5\\HDD_a\\Nas_Prog/BT\\bt",
       {"access_mode=rw", "addon=BT"}},
      {"Turkish writes nothing and tells the device 857",
       ShareName("HDD_1"),
       AddOn::LanguagePack,
       5,
       VolumeLayout::Hdd1,
       {},
       {},
       "",
       {"access_mode=rw", "codepage=857"}},
  };
  for (const InstallCase& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDevice device(c.device);
    RecordingWriter writer;
    const InstallOutcome outcome = RunInstallWorker(device.state, kAddress, c.addon, c.row, writer);
    EXPECT_TRUE(outcome.installed);
    EXPECT_EQ(outcome.layout, c.layout);
    EXPECT_EQ(writer.Written(), c.files);
    EXPECT_EQ(outcome.written, c.files.size());
    EXPECT_EQ(outcome.files.size(), c.files.size());
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(device.sets, c.sets);
    if (writer.files.empty()) continue;
    const InstallFile& first = writer.files.front();
    EXPECT_EQ(first.parts, c.first_parts);
    EXPECT_EQ(first.destination, c.first_destination);
  }
}

TEST(InstallWorker, EachFileCarriesItsPayloadAndStaging) {
  EmulatedDevice device(ShareName("HDD_1"));
  RecordingWriter writer;
  RunInstallWorker(device.state, kAddress, AddOn::BitTorrent, 0, writer);
  ASSERT_EQ(writer.files.size(), 2u);
  EXPECT_STREQ(writer.files[0].payload_type, "BT");
  EXPECT_EQ(writer.files[0].id, 215);
  EXPECT_STREQ(writer.files[0].staging, "C:\\bt\\bt");
  EXPECT_EQ(writer.files[1].id, 220);
  EXPECT_STREQ(writer.files[1].staging, "C:\\bt\\revivd");
  EXPECT_EQ(writer.files[1].parts, (Parts{"HDD_1", "Nas_Prog", "BT", "revivd"}));

  const auto language =
      InstallFiles(AddOn::LanguagePack, 2, VolumeLayout::HddA, kAddress, "HDD_a\\.codepages");
  ASSERT_EQ(language.size(), 3u);
  EXPECT_STREQ(language[1].payload_type, "Codepage");
  EXPECT_EQ(language[1].id, 145);
  EXPECT_STREQ(language[1].staging, "");
}

struct FailureCase {
  const char* what;
  json device;
  AddOn addon;
  int row;
  std::optional<std::size_t> fail_at;      // the writer's failing file
  std::optional<std::size_t> stop_before;  // stop_asked says yes before this file
  Names tried;                             // handed to the writer
  bool layout_known;
  std::size_t written;
};

TEST(InstallWorker, TheFailureEndingSendsStopAndNothingAfterIt) {
  const FailureCase cases[] = {
      {"the third file fails: two stay written, no code page",
       ShareName("HDD_1"),
       AddOn::LanguagePack,
       2,
       2,
       std::nullopt,
       {"codepage.850", "nls_cp850.ko", "nls_cp850_12.ko"},
       true,
       2},
      {"the BitTorrent client fails: the watchdog is not tried",
       ShareName("HDD_1"),
       AddOn::BitTorrent,
       0,
       0,
       std::nullopt,
       {"bt"},
       true,
       0},
      {"the watchdog fails: no add-on told",
       ShareName("HDD_1"),
       AddOn::BitTorrent,
       0,
       1,
       std::nullopt,
       {"bt", "revivd"},
       true,
       1},
      {"a stop asked for before the second file",
       ShareName("HDD_1"),
       AddOn::LanguagePack,
       8,
       std::nullopt,
       1,
       {"codepage.932"},
       true,
       1},
      {"a stop asked for from the start: no share name asked, no file",
       ShareName("HDD_1"),
       AddOn::LanguagePack,
       2,
       std::nullopt,
       0,
       {},
       true,
       0},
      {"a volume of another name",
       ShareName("USB_A"),
       AddOn::LanguagePack,
       2,
       std::nullopt,
       std::nullopt,
       {},
       false,
       0},
      {"a share name that climbs out of the share",
       ShareName("../x"),
       AddOn::LanguagePack,
       2,
       std::nullopt,
       std::nullopt,
       {},
       false,
       0},
      {"a share name with a separator in it",
       ShareName("HDD_1/.."),
       AddOn::BitTorrent,
       0,
       std::nullopt,
       std::nullopt,
       {},
       false,
       0},
      {"a share name too long for its field",
       ShareName("HDD_1_AND_MUCH_MORE_THAN_FITS"),
       AddOn::LanguagePack,
       2,
       std::nullopt,
       std::nullopt,
       {},
       false,
       0},
      {"a row the catalogue does not have",
       ShareName("HDD_1"),
       AddOn::LanguagePack,
       9,
       std::nullopt,
       std::nullopt,
       {},
       true,
       0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDevice device(c.device);
    RecordingWriter writer(c.fail_at);
    std::size_t started = 0;  // files begun
    std::vector<std::string> sets_when_failing;
    int failing = 0;
    InstallProgress progress;
    progress.starting = [&](const InstallFile&, std::size_t index, std::size_t) {
      started = index + 1;
    };
    progress.stop_asked = [&] { return c.stop_before && started == *c.stop_before; };
    progress.failing = [&] {
      ++failing;
      sets_when_failing = device.sets;
    };
    const InstallOutcome outcome =
        RunInstallWorker(device.state, kAddress, c.addon, c.row, writer, progress);

    EXPECT_FALSE(outcome.installed);
    EXPECT_EQ(writer.Written(), c.tried);
    EXPECT_EQ(outcome.layout.has_value(), c.layout_known);
    EXPECT_EQ(outcome.written, c.written);
    EXPECT_EQ(outcome.stopped, c.stop_before.has_value());
    EXPECT_EQ(outcome.failure.has_value(), c.fail_at.has_value());
    if (outcome.failure) {
      EXPECT_EQ(outcome.failure->reason, "the folder does not exist");
    }
    EXPECT_EQ(device.sets, (Names{"access_mode=rw", "control=stop"}));
    if (c.stop_before == std::optional<std::size_t>(0)) {
      EXPECT_EQ(std::count(device.queries.begin(), device.queries.end(), SubCode::QuerySharename),
                0);
    }
    // The window ends its dialog before the device hears "stop".
    EXPECT_EQ(failing, 1);
    EXPECT_EQ(sets_when_failing, (Names{"access_mode=rw"}));
  }
}

// What the device answered to the last Set, and quenbyctl's end at a device that stopped
// answering; the window asks on through the silence and takes it as HDD_a.
TEST(InstallWorker, KeepsTheLastSetsAnswerAndEndsAtASilentDeviceWhenAsked) {
  const json silent_access = {{"silent_sets", {"access_mode"}}};
  struct Case {
    const char* what;
    json device;
    AddOn addon;
    bool silence_ends;
    bool installed;
    bool confirmed;
    bool silent;
    int sharename_queries;
    Names sets;
  };
  const Case cases[] = {
      {"answered", ShareName("HDD_1"), AddOn::LanguagePack, true, true, true, false, 1,
       Names{"access_mode=rw", "codepage=850"}},
      {"the code page unanswered",
       {{"sharename", "HDD_1"}, {"silent_sets", {"codepage"}}},
       AddOn::LanguagePack,
       true,
       true,
       false,
       false,
       1,
       Names{"access_mode=rw", "codepage=850"}},
      {"the add-on unanswered",
       {{"sharename", "HDD_1"}, {"silent_sets", {"addon"}}},
       AddOn::BitTorrent,
       true,
       true,
       false,
       false,
       1,
       Names{"access_mode=rw", "addon=BT"}},
      {"silent after the pre-check: one share-name query, then stop", silent_access,
       AddOn::LanguagePack, true, false, false, true, 1, Names{"access_mode=rw", "control=stop"}},
      {"the same in the window: ten queries, then HDD_a", silent_access, AddOn::LanguagePack, false,
       true, true, false, 10, Names{"access_mode=rw", "codepage=850"}},
      {"the write access unanswered, the share name answered: it goes on",
       {{"silent_sets", {"access_mode"}}, {"sharename", "HDD_1"}},
       AddOn::LanguagePack,
       true,
       true,
       true,
       false,
       1,
       Names{"access_mode=rw", "codepage=850"}},
      {"the share name unanswered after an answered write access: HDD_a", json::object(),
       AddOn::BitTorrent, true, true, true, false, 10, Names{"access_mode=rw", "addon=BT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatedDevice device(c.device);
    RecordingWriter writer;
    InstallProgress progress;
    progress.silence_ends = c.silence_ends;
    std::size_t written_when_told = 99;
    progress.telling = [&](const InstallOutcome& so_far) { written_when_told = so_far.written; };
    const InstallOutcome outcome =
        RunInstallWorker(device.state, kAddress, c.addon, 2, writer, progress);
    EXPECT_EQ(outcome.installed, c.installed);
    EXPECT_EQ(outcome.confirmed, c.confirmed);
    EXPECT_EQ(outcome.silent, c.silent);
    EXPECT_EQ(std::count(device.queries.begin(), device.queries.end(), SubCode::QuerySharename),
              c.sharename_queries);
    EXPECT_EQ(device.sets, c.sets);
    if (c.installed) {
      EXPECT_EQ(written_when_told, outcome.files.size()) << "told after the last file";
    } else {
      EXPECT_TRUE(writer.files.empty());
      EXPECT_EQ(written_when_told, 99u) << "never told";
    }
  }
}

TEST(InstallWorker, ProgressFollowsEachFile) {
  EmulatedDevice device(ShareName("HDD_1"));
  RecordingWriter writer(1);
  std::vector<std::string> seen;
  InstallProgress progress;
  progress.starting = [&](const InstallFile& file, std::size_t index, std::size_t count) {
    seen.push_back("start " + std::string(file.name) + " " + std::to_string(index) + "/" +
                   std::to_string(count));
  };
  progress.done = [&](const InstallFile& file, const FileWrite& outcome) {
    seen.push_back("done " + std::string(file.name) + (outcome.written ? " written" : " failed"));
  };
  RunInstallWorker(device.state, kAddress, AddOn::BitTorrent, 0, writer, progress);
  EXPECT_EQ(seen,
            (Names{"start bt 0/2", "done bt written", "start revivd 1/2", "done revivd failed"}));
}

TEST(InstallWorker, APlaceOfAnythingButPlainNamesHasNoParts) {
  const char* const unusable[] = {
      "..\\.codepages", "HDD_1\\..\\x",  "HDD_1\\.\\x",   "HDD_1\\\\x", "\\HDD_1\\x",
      "HDD_1\\x\\",     "HDD_1\\a\x01z", "HDD_1\\a\x7fz", "",
  };
  for (const char* volume_path : unusable) {
    SCOPED_TRACE(volume_path);
    const auto files =
        InstallFiles(AddOn::LanguagePack, 0, VolumeLayout::Hdd1, kAddress, volume_path);
    ASSERT_EQ(files.size(), 4u);
    for (const InstallFile& file : files) EXPECT_TRUE(file.parts.empty());
  }
  // A leading dot is a plain name.
  const auto files =
      InstallFiles(AddOn::BitTorrent, 0, VolumeLayout::Hdd1, kAddress, "HDD_1\\.systemfile\\...x");
  EXPECT_EQ(files[0].parts, (Parts{"HDD_1", ".systemfile", "...x", "bt"}));
}

}  // namespace
}  // namespace quenby::testing
