// What install-language's --language takes: a row of the Language dialog named by its text
// (exactly or in any case), its code page, or its row number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quenby {

struct LanguageChoice {
  std::optional<int> row;  // the catalogue's row
  std::string error;       // when none: what was wrong, with every choice listed
};

LanguageChoice ChooseLanguage(std::string_view text);

// "0 Traditional Chinese (950), 1 Simplified Chinese (936), ...".
std::string LanguageChoices();

}  // namespace quenby
