// The installs' portable pieces of quenbyctl: the language named on the command line and the
// progress shown while files are written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/install_display.h"
#include "cli/language_choice.h"

namespace quenby {
namespace {

TEST(LanguageChoice, TakesTheRowsTextItsCodePageOrItsNumber) {
  const std::pair<const char*, int> cases[] = {
      {"Western European", 2},
      {"western EUROPEAN", 2},
      {"850", 2},
      {"2", 2},
      {"0", 0},
      {"950", 0},
      {"Japanese SJIS", 8},
      {"8", 8},
      {"Turkish", 5},
      {"857", 5},
      {"866", 7},
      {"Cyrillic", 7},
  };
  for (const auto& [text, row] : cases) {
    const LanguageChoice choice = ChooseLanguage(text);
    ASSERT_TRUE(choice.row.has_value()) << text << ": " << choice.error;
    EXPECT_EQ(*choice.row, row) << text;
  }
}

TEST(LanguageChoice, RefusesAnythingElseListingTheChoices) {
  for (const char* text : {"", "9", "02", " 850", "850 ", "Western", "437", "-1",
                           "Western  European", "Western European\n"}) {
    const LanguageChoice choice = ChooseLanguage(text);
    EXPECT_FALSE(choice.row.has_value()) << text;
    EXPECT_NE(choice.error.find("0 Traditional Chinese (950)"), std::string::npos) << choice.error;
    EXPECT_NE(choice.error.find("8 Japanese SJIS (932)"), std::string::npos) << choice.error;
  }
}

struct Shown {
  std::string text;
  InstallDisplay display;
  explicit Shown(DisplayKind kind)
      : display(kind, [this](const std::string& more) { text += more; }) {}
};

InstallFile File(const char* name) {
  return {"Codepage", 143, name, "", "", {"HDD_1", ".systemfile", ".codepages", name}};
}

TEST(InstallDisplay, RedrawsOneLineOnATerminal) {
  Shown shown(DisplayKind::Terminal);
  const InstallFile first = File("codepage.850"), second = File("unicode_map.850");
  shown.display.Starting(first, 0, 2);
  shown.display.Done(first, {true, "", 132});
  shown.display.Starting(second, 1, 2);
  shown.display.Wrote(second, 65536);
  shown.display.Finish();
  EXPECT_EQ(shown.text,
            "\r\033[Kwriting file 1 of 2, 0 bytes written: codepage.850"
            "\r\033[Kwriting file 2 of 2, 132 bytes written: unicode_map.850"
            "\r\033[Kwriting file 2 of 2, 65668 bytes written: unicode_map.850"
            "\r\033[K");
  EXPECT_EQ(shown.text.find('\n'), std::string::npos);

  shown.text.clear();
  shown.display.WaitLeft(2);
  shown.display.WaitLeft(1);
  shown.display.Finish();
  EXPECT_EQ(shown.text,
            "\r\033[KThe system is restarting. Please wait a moment. 2 s left"
            "\r\033[KThe system is restarting. Please wait a moment. 1 s left\r\033[K");
}

TEST(InstallDisplay, PlainLinesNameEachFileWrittenAndTheWaitOnce) {
  Shown shown(DisplayKind::Lines);
  const InstallFile first = File("codepage.850"), second = File("nls_cp850.ko");
  shown.display.Starting(first, 0, 2);
  shown.display.Wrote(first, 132);
  shown.display.Done(first, {true, "", 132});
  shown.display.Starting(second, 1, 2);
  shown.display.Done(second, {false, "the folder does not exist", 0});
  shown.display.WaitLeft(90);
  shown.display.WaitLeft(89);
  shown.display.Finish();
  EXPECT_EQ(shown.text,
            "wrote HDD_1/.systemfile/.codepages/codepage.850 (132 bytes)\n"
            "waiting 90 s for the device to restart\n");
}

TEST(InstallDisplay, StandInsAreCountedInGoodEnglish) {
  EXPECT_EQ(StandInsNote(0, 4), "");
  EXPECT_EQ(StandInsNote(1, 2),
            "1 of the 2 files written is a stand-in that does nothing on a device (this build "
            "carries no real file for it)");
  EXPECT_EQ(StandInsNote(2, 4),
            "2 of the 4 files written are stand-ins that do nothing on a device (this build "
            "carries no real file for them)");
}

TEST(InstallDisplay, ShowsNothingForJson) {
  Shown shown(DisplayKind::Quiet);
  const InstallFile file = File("codepage.850");
  shown.display.Starting(file, 0, 1);
  shown.display.Wrote(file, 132);
  shown.display.Done(file, {true, "", 132});
  shown.display.WaitLeft(3);
  shown.display.Finish();
  EXPECT_EQ(shown.text, "");
}

}  // namespace
}  // namespace quenby
