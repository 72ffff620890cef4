// The install worker's share-name step on scripted answers: when it stops asking, and which
// layout the answers leave, a too-long answer above all.
#include "install/share_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenby {
namespace {

// One attempt's outcome: a name the device wrote, silence, or a name too long for the field.
struct Answer {
  QueryAnswer kind;
  std::string name;
};
const Answer kSilence{QueryAnswer::None, ""};
const Answer kTooLong{QueryAnswer::TooLong, ""};
Answer Named(std::string name) {
  return {QueryAnswer::Written, std::move(name)};
}

struct Case {
  const char* what;
  std::vector<Answer> answers;  // attempts after the last one listed are silent
  std::optional<VolumeLayout> layout;
  int attempts;
};

TEST(ShareLayout, TheAnswersOfTheTenAttemptsDecideTheLayout) {
  const std::vector<Answer> nine_silent(9, kSilence);
  std::vector<Answer> too_long_last = nine_silent;
  too_long_last.push_back(kTooLong);
  const Case cases[] = {
      {"silence throughout", {}, VolumeLayout::HddA, 10},
      {"HDD_1 at once", {Named("HDD_1")}, VolumeLayout::Hdd1, 1},
      {"hdd_a after silence", {kSilence, kSilence, Named("hdd_a")}, VolumeLayout::HddA, 3},
      {"another volume throughout", std::vector<Answer>(10, Named("USB_A")), std::nullopt, 10},
      {"another volume, then HDD_1", {Named("USB_A"), Named("HDD_1")}, VolumeLayout::Hdd1, 2},
      {"another volume, then silence", {Named("USB_A")}, VolumeLayout::HddA, 10},
      // Once a name was too long, nothing later makes the layout known.
      {"too long, then silence", {kTooLong}, std::nullopt, 1},
      {"too long, then HDD_1", {kTooLong, Named("HDD_1")}, std::nullopt, 1},
      {"silence, then too long at the tenth", too_long_last, std::nullopt, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoundedText sharename{20};
    sharename.Set("stale");
    int attempts = 0;
    const auto layout = AskShareLayout(sharename, [&] {
      const std::size_t at = static_cast<std::size_t>(attempts++);
      const Answer answer = at < c.answers.size() ? c.answers[at] : kSilence;
      EXPECT_TRUE(sharename.empty()) << "each attempt starts from an empty name";
      if (answer.kind == QueryAnswer::Written) sharename.Set(answer.name);
      return answer.kind;
    });
    EXPECT_EQ(layout, c.layout);
    EXPECT_EQ(attempts, c.attempts);
  }
}

}  // namespace
}  // namespace quenby
