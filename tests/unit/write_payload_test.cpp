// WritePayload under Wine, on this program's own payloads (write_payload_test.rc), writing onto
// the two test shares that with_test_shares.sh links into the prefix: one with room, one full.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "install/write_payload.h"
#include "tests/unit/windows_files.h"

namespace quenby {
namespace {

constexpr int kLanguageId = 7;  // CODEPAGE: every byte value
constexpr int kProgramId = 9;   // BT: more than the full share holds
constexpr int kMissingId = 8;
const std::string kUnreachableShare = "\\\\10.99.0.2\\HDD_1";
const std::string kStagingFolder = "C:\\bt\\";

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(WindowsPath(path), std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

std::string Describe(const std::optional<std::string>& bytes) {
  if (!bytes) return "no file";
  std::string text = std::to_string(bytes->size()) + " bytes";
  if (bytes->size() <= 40) text += " \"" + *bytes + "\"";
  return text;
}

// Whether the file holds exactly `bytes` (none: there is no such file). Payloads are long, so a
// difference is told by sizes.
testing::AssertionResult Holds(const std::string& path, const std::optional<std::string>& bytes) {
  const auto found = ReadWholeFile(path);
  if (found == bytes) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << path << " holds " << Describe(found) << ", not " << Describe(bytes);
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class WritePayloadTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    madeStagingFolder_ = CreateDirectoryA(kStagingFolder.c_str(), nullptr) != 0;
  }
  static void TearDownTestSuite() {
    if (madeStagingFolder_) RemoveDirectoryA(kStagingFolder.c_str());
  }

  void SetUp() override {
    share_ = Environment("QUENBY_TEST_SHARE");
    fullShare_ = Environment("QUENBY_TEST_FULL_SHARE");
    folder_ = Environment("QUENBY_TEST_SHARE_FOLDER");
    ASSERT_FALSE(share_.empty() || fullShare_.empty() || folder_.empty())
        << "run this program through with_test_shares.sh";
    ASSERT_TRUE(Exists(kStagingFolder));
    language_ = ReadWholeFile(QUENBY_TEST_PAYLOADS "/write_payload_every_byte.bin").value_or("");
    program_ = ReadWholeFile(QUENBY_TEST_BUILT_PAYLOADS "/write_payload_large.bin").value_or("");
    ASSERT_EQ(language_.size(), 512u);
    ASSERT_GT(program_.size(), 64u * 1024);
  }

  // A file on the share with room, by its name: as the device sees it, and as this PC's own
  // folder holds it.
  std::string OnShare(const std::string& name) const { return share_ + "\\" + name; }
  std::string InFolder(const std::string& name) const { return "Z:" + folder_ + "/" + name; }

  std::string share_, fullShare_, folder_;
  std::string language_, program_;
  static bool madeStagingFolder_;
};

bool WritePayloadTest::madeStagingFolder_ = false;

TEST_F(WritePayloadTest, LanguageFilesGoStraightOntoTheShare) {
  struct Case {
    const char* name;
    const char* type;
    int id;
    std::optional<std::string> before;
  };
  const Case cases[] = {
      {"new.950", "Codepage", kLanguageId, std::nullopt},
      {"longer-old.950", "Codepage", kLanguageId, std::string(5000, 'x')},
      {"shorter-old.950", "Codepage", kLanguageId, "old"},
      {"capitals.950", "CODEPAGE", kLanguageId, std::nullopt},
      {"lower-case.950", "codepage", kLanguageId, std::nullopt},
      {"high-bits.950", "Codepage", 0x30000 | kLanguageId, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) WriteWholeFile(InFolder(c.name), *c.before);
    g_bLastCopyFailed = 1;
    EXPECT_EQ(WritePayload(c.type, c.id, OnShare(c.name), ""), 1);
    EXPECT_EQ(g_bLastCopyFailed, 0);
    EXPECT_TRUE(Holds(InFolder(c.name), language_));
  }
}

TEST_F(WritePayloadTest, ProgramFilesGoThroughTheStagingFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // at the destination
    std::optional<std::string> staged;  // left in the staging folder by an earlier run
  };
  const Case cases[] = {
      {"bt", std::nullopt, std::nullopt},
      {"revivd", "an older revivd", std::nullopt},
      {"client", std::nullopt, "a staging file left behind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string staging = kStagingFolder + c.name;
    if (c.before) WriteWholeFile(InFolder(c.name), *c.before);
    if (c.staged) WriteWholeFile(staging, *c.staged);
    g_bLastCopyFailed = 1;
    EXPECT_EQ(WritePayload("BT", kProgramId, staging, OnShare(c.name)), 1);
    EXPECT_EQ(g_bLastCopyFailed, 0);
    EXPECT_TRUE(Holds(InFolder(c.name), program_));
    EXPECT_FALSE(Exists(staging));
  }
}

TEST_F(WritePayloadTest, ADestinationThatCannotBeReplacedIsAFailure) {
  enum class Hold { OpenElsewhere, ReadOnly, Folder };
  struct Case {
    const char* name;
    bool staged;
    Hold hold;
  };
  // A read-only file is written over directly here: Wine lets its administrator do that.
  const Case cases[] = {
      {"held.866", false, Hold::OpenElsewhere},   {"folder.866", false, Hold::Folder},
      {"held-staged", true, Hold::OpenElsewhere}, {"read-only-staged", true, Hold::ReadOnly},
      {"folder-staged", true, Hold::Folder},
  };
  const std::string old = "the old file";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string local = WindowsPath(InFolder(c.name));
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.hold == Hold::Folder) {
      ASSERT_TRUE(CreateDirectoryA(local.c_str(), nullptr));
    } else {
      WriteWholeFile(local, old);
    }
    if (c.hold == Hold::ReadOnly) SetFileAttributesA(local.c_str(), FILE_ATTRIBUTE_READONLY);
    if (c.hold == Hold::OpenElsewhere) {
      held = CreateFileA(local.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    const std::string staging = kStagingFolder + c.name;
    g_bLastCopyFailed = 0;
    EXPECT_EQ(c.staged ? WritePayload("BT", kProgramId, staging, OnShare(c.name))
                       : WritePayload("Codepage", kLanguageId, OnShare(c.name), ""),
              0);
    EXPECT_EQ(g_bLastCopyFailed, 1);
    EXPECT_FALSE(Exists(staging));
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    if (c.hold == Hold::Folder) {
      EXPECT_TRUE(GetFileAttributesA(local.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    } else {
      EXPECT_TRUE(Holds(local, old));
    }
  }
}

TEST_F(WritePayloadTest, AMissingPayloadIsAFailureAndTouchesNoFile) {
  struct Case {
    const char* name;
    const char* type;
    int id;
    bool staged;
    std::optional<std::string> before;  // at the destination
  };
  const Case cases[] = {
      {"absent.932", "Codepage", kMissingId, false, std::nullopt},
      {"stale.932", "Codepage", kMissingId, false, "a stale file"},
      {"other-type.932", "Codepage", kProgramId, false, std::nullopt},
      {"id-zero.932", "Codepage", 0x10000, false, "a stale file"},
      {"stale-staged", "BT", kMissingId, true, "a stale program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) WriteWholeFile(InFolder(c.name), *c.before);
    const std::string staging = kStagingFolder + c.name;
    g_bLastCopyFailed = 0;
    EXPECT_EQ(c.staged ? WritePayload(c.type, c.id, staging, OnShare(c.name))
                       : WritePayload(c.type, c.id, OnShare(c.name), ""),
              0);
    EXPECT_EQ(g_bLastCopyFailed, 1);
    EXPECT_TRUE(Holds(InFolder(c.name), c.before));
    EXPECT_FALSE(Exists(staging));
  }
}

TEST_F(WritePayloadTest, TheFlagFollowsEveryCall) {
  struct Step {
    const char* label;
    bool reachable;
    bool staged;
  };
  const Step steps[] = {
      {"unreachable share", false, false},        {"then a written file", true, false},
      {"unreachable share, staged", false, true}, {"then a staged file", true, true},
      {"unreachable again", false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    const std::string destination = (step.reachable ? share_ : kUnreachableShare) + "\\flag";
    const std::string staging = kStagingFolder + "flag";
    const int result = step.staged ? WritePayload("BT", kProgramId, staging, destination)
                                   : WritePayload("Codepage", kLanguageId, destination, "");
    EXPECT_EQ(result, step.reachable ? 1 : 0);
    EXPECT_EQ(g_bLastCopyFailed, step.reachable ? 0 : 1);
    EXPECT_FALSE(Exists(staging));
  }
}

TEST_F(WritePayloadTest, AShareWithoutRoomForTheWholeFileIsAFailure) {
  struct Case {
    const char* name;
    int id;
    bool staged;
    int result;
  };
  const Case cases[] = {
      {"fits.950", kLanguageId, false, 1},
      {"too-large", kProgramId, false, 0},
      {"too-large-staged", kProgramId, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string destination = fullShare_ + "\\" + c.name;
    const std::string staging = kStagingFolder + c.name;
    EXPECT_EQ(c.staged
                  ? WritePayload("BT", c.id, staging, destination)
                  : WritePayload(c.id == kLanguageId ? "Codepage" : "BT", c.id, destination, ""),
              c.result);
    EXPECT_EQ(g_bLastCopyFailed, 1 - c.result);
    EXPECT_FALSE(Exists(staging));
  }
}

TEST_F(WritePayloadTest, ALowerCaseDriveLetterIsWrittenWithoutStaging) {
  const std::string local = "c:\\quenby-write-payload-test.950";
  const std::string old = "stays as it was";
  WriteWholeFile(InFolder("lower-case-final"), old);
  EXPECT_EQ(WritePayload("Codepage", kLanguageId, local, OnShare("lower-case-final")), 1);
  EXPECT_EQ(g_bLastCopyFailed, 0);
  EXPECT_TRUE(Holds(local, language_));
  EXPECT_TRUE(Holds(InFolder("lower-case-final"), old));
  DeleteFileA(local.c_str());
}

// The network layer's answers in turn; past the list it refuses.
std::vector<unsigned long> answers;
std::vector<std::string> requests;

unsigned long RecordingRequest(const char* remoteName) {
  requests.push_back(remoteName);
  return requests.size() <= answers.size() ? answers[requests.size() - 1] : ERROR_NO_NETWORK;
}

TEST_F(WritePayloadTest, TheNetworkLayerIsAskedUpToSixTimesForTheWritePath) {
  struct Case {
    const char* label;
    std::vector<unsigned long> answers;
    std::size_t requests;
  };
  const Case cases[] = {
      {"always refused", {}, 6},
      {"connected at once", {NO_ERROR}, 1},
      {"connected at the third", {ERROR_NO_NETWORK, ERROR_BAD_NET_NAME, NO_ERROR}, 3},
  };
  const NetworkConnectionRequest system = ReplaceNetworkConnectionRequest(RecordingRequest);
  for (const Case& c : cases) {
    for (bool staged : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (staged ? ", staged" : ""));
      answers = c.answers;
      requests.clear();
      const std::string writePath = staged ? kStagingFolder + "asked" : OnShare("asked.936");
      const int result = staged ? WritePayload("BT", kProgramId, writePath, OnShare("asked"))
                                : WritePayload("Codepage", kLanguageId, writePath, "");
      EXPECT_EQ(result, 1) << "the answers do not decide the outcome";
      EXPECT_EQ(requests, std::vector<std::string>(c.requests, writePath));
    }
  }
  ReplaceNetworkConnectionRequest(system);
}

}  // namespace
}  // namespace quenby
