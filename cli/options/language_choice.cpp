#include "cli/options/language_choice.h"

#include "install/payload_catalogue.h"
#include "protocol/ascii_case.h"

namespace quenby {

std::string LanguageChoices() {
  std::string out;
  const auto rows = PayloadCatalogue();
  for (std::size_t row = 0; row < rows.size(); ++row)
    out += (row == 0 ? "" : ", ") + std::to_string(row) + " " + rows[row].text + " (" +
           rows[row].codepage + ")";
  return out;
}

LanguageChoice ChooseLanguage(std::string_view text) {
  const auto rows = PayloadCatalogue();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const bool number = text.size() == 1 && text[0] == static_cast<char>('0' + row);
    if (number || text == rows[row].codepage || SameIgnoringCase(text, rows[row].text))
      return {static_cast<int>(row), {}};
  }
  return {std::nullopt, "--language: \"" + std::string(text) +
                            "\" names no language; give a row's text, its code page or its "
                            "number: " +
                            LanguageChoices()};
}

}  // namespace quenby
