// The fake drive calls: what it answers, and reading its table from JSON, the way the window's
// test build gets its drive letters.
#include "tests/fakes/fake_network_drives.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace quenby {
namespace {

TEST(FakeNetworkDrives, AnswersLikeTheSystemCalls) {
  FakeNetworkDrives drives({{"z:", {kDriveRemote, R"(\\NAS1\HDD_1)"}},
                            {"L:", {kDriveRemote, "\\\\" + std::string(253, 'H')}},
                            {"K:", {kDriveRemote, "\\\\" + std::string(254, 'H')}}});
  EXPECT_EQ(drives.RemoteName("Z:"), R"(\\NAS1\HDD_1)");
  EXPECT_EQ(drives.DriveType("Z:"), kDriveRemote);
  EXPECT_EQ(drives.DriveType("Q:"), kDriveNoRootDir) << "a letter not listed is free";
  EXPECT_EQ(drives.RemoteName("Q:"), std::nullopt);
  // 255 characters and the zero fill the system's buffer; one more does not fit.
  EXPECT_TRUE(drives.RemoteName("L:"));
  EXPECT_EQ(drives.RemoteName("K:"), std::nullopt);
}

// A file under the temporary folder, removed after the test.
class DrivesFile : public ::testing::Test {
 protected:
  DrivesFile() {
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("quenby-drives-" + std::to_string(serial++) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
  }
  ~DrivesFile() override {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  std::string Write(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
    return path_.string();
  }

  std::filesystem::path path_;
};

TEST_F(DrivesFile, GoodTableLoads) {
  const std::string path = Write(R"({"Z:": {"type": 4, "remote": "\\\\NAS1\\HDD_1"},
                                     "C:": {"type": 3},
                                     "Y:": {"type": 4, "error": true},
                                     "X:": {"type": 4, "remote": "\\\\NAS1\\HDD_2",
                                            "error": true},
                                     "w:": {"type": 4, "remote": "\\\\NAS2\\HDD_1",
                                            "error": false}})");
  std::string error;
  auto drives = LoadFakeNetworkDrives(path, error);
  ASSERT_TRUE(drives) << error;
  EXPECT_EQ(drives->RemoteName("Z:"), R"(\\NAS1\HDD_1)");
  EXPECT_EQ(drives->DriveType("C:"), kDriveFixed);
  EXPECT_EQ(drives->RemoteName("C:"), std::nullopt);
  EXPECT_EQ(drives->DriveType("Y:"), kDriveRemote);
  EXPECT_EQ(drives->RemoteName("Y:"), std::nullopt);
  EXPECT_EQ(drives->RemoteName("X:"), std::nullopt) << "error wins over a remote name";
  EXPECT_EQ(drives->RemoteName("W:"), R"(\\NAS2\HDD_1)");
  EXPECT_EQ(drives->DriveType("Q:"), kDriveNoRootDir);
}

TEST_F(DrivesFile, EmptyTableLeavesEveryLetterFree) {
  std::string error;
  auto drives = LoadFakeNetworkDrives(Write("{}"), error);
  ASSERT_TRUE(drives) << error;
  EXPECT_EQ(drives->DriveType("C:"), kDriveNoRootDir);
}

TEST_F(DrivesFile, MissingFileIsAnError) {
  std::string error;
  EXPECT_FALSE(LoadFakeNetworkDrives(path_.string(), error));
  EXPECT_NE(error.find(path_.string()), std::string::npos) << error;
}

TEST_F(DrivesFile, BadJsonIsAnErrorNamingTheFile) {
  for (const std::string text : {"", "{", R"({"Z:": {"type": 4,}})", "[]", R"("Z:")"}) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(LoadFakeNetworkDrives(Write(text), error));
    EXPECT_NE(error.find(path_.string()), std::string::npos) << error;
  }
}

TEST(ParseFakeNetworkDrives, BadEntryIsAnErrorNamingIt) {
  struct Case {
    std::string text;
    std::string named;  // what the message must hold
  };
  const Case cases[] = {
      {R"({"Z:": 4})", "drive Z: must be an object"},
      {R"({"Z:": {}})", "drive Z: type is required"},
      {R"({"Z:": {"type": 7}})", "drive Z: type"},
      {R"({"Z:": {"type": -1}})", "drive Z: type"},
      {R"({"Z:": {"type": 4.0}})", "drive Z: type"},
      {R"({"Z:": {"type": "4"}})", "drive Z: type"},
      {R"({"Z:": {"type": 4, "remote": 5}})", "drive Z: remote"},
      {R"({"Z:": {"type": 4, "error": "yes"}})", "drive Z: error"},
      {R"({"Z:": {"type": 4, "remot": "\\\\NAS1\\HDD_1"}})", "\"remot\""},
      {R"({"ZZ": {"type": 4}})", "\"ZZ\""},
      {R"({"Z": {"type": 4}})", "\"Z\""},
      {R"({"1:": {"type": 4}})", "\"1:\""},
      {R"({"Z:\\": {"type": 4}})", R"("Z:\")"},
      {R"({"z:": {"type": 1}, "Z:": {"type": 4}})", "drive Z: is listed twice"},
      {R"({"C:": {"type": 3}, "Y:": {"type": 4, "error": 1}})", "drive Y: error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ParseFakeNetworkDrives(c.text, error));
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace quenby
