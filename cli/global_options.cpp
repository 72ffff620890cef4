#include "cli/global_options.h"

#include "protocol/typed_address.h"

namespace quenby {

void AddGlobalOptions(CLI::App& app, GlobalOptions& options) {
  app.add_option("--group", options.group, "multicast group of the device protocol (224.0.0.1)")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            const auto bytes = ParseTypedAddress(text);
            if (!bytes) return "not four decimal numbers 0 to 255 joined by dots: " + text;
            if ((*bytes)[0] < 224 || (*bytes)[0] > 239) return "not a multicast group: " + text;
            return {};
          },
          "GROUP"));
  app.add_flag("--json", options.json, "print JSON: the result, or {\"error\", \"device\"}");
  app.add_option("--timeout", options.timeout,
                 "end the run with status 1 after this many SECONDS, whatever it waits for")
      ->check(CLI::PositiveNumber);
}

}  // namespace quenby
