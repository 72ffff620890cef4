#include "cli/language_choice.h"

#include <algorithm>
#include <cctype>

#include "install/payload_catalogue.h"

namespace quenby {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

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
