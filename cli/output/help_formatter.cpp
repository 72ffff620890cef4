#include "cli/output/help_formatter.h"

#include <sstream>
#include <string>

namespace quenby {
namespace {

class SubcommandsAsSections : public CLI::Formatter {
 public:
  std::string make_expanded(const CLI::App* sub) const override {
    std::istringstream lines(make_positionals(sub) + make_groups(sub, CLI::AppFormatMode::Sub));
    std::string out =
        "\n" + sub->get_display_name(true) + ":\n  " + sub->get_description() + "\n\n";
    // The group labels stand at the margin; the options below them are indented.
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.front() == ' ') out += "  " + line + "\n";
    return out;
  }
};

}  // namespace

std::shared_ptr<CLI::Formatter> HelpFormatter() {
  return std::make_shared<SubcommandsAsSections>();
}

}  // namespace quenby
