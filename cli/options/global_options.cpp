#include "cli/options/global_options.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "protocol/typed_address.h"

namespace quenby {
namespace {

constexpr double kLongestTimeout = 86400;

}  // namespace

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
  app.add_option("--iface", options.iface,
                 "use only this interface: its INDEX as discover shows it, its name or its address")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            return text.empty() ? "an interface's index, name or address is needed" : "";
          },
          "IFACE"));
  app.add_flag("--json", options.json, "print JSON: the result, or {\"error\", \"device\"}");
  app.add_option("--timeout", options.timeout,
                 "end the run with status 1 after this many SECONDS (above 0, at most a day), "
                 "whatever it waits for")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // Read whole and bounded, so that "nan" or "1e300" cannot end the run at once.
            char* end = nullptr;
            const double seconds = std::strtod(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(seconds) ||
                seconds <= 0 || seconds > kLongestTimeout)
              return "not a number of seconds above 0 and at most " +
                     std::to_string(static_cast<int>(kLongestTimeout)) + ": " + text;
            return {};
          },
          "SECONDS"));
}

void AddTriesOption(CLI::App& command, int& tries) {
  command
      .add_option("--tries", tries,
                  "send each request at most N times within its wait (default: again after "
                  "each 100 ms without an answer, but control, notify-addon and an install's "
                  "\"stop\" and add-on notice once)")
      ->check(CLI::Range(1, 100));
}

void AddDeviceOptions(CLI::App& command, std::string& device, int& type_filter,
                      int& subtype_filter) {
  command
      .add_option("--device", device, "the device's address (a.b.c.d), or the name discover lists")
      ->required();
  command
      .add_option("--type", type_filter,
                  "device type of an extended discovery reply, 0 for any (3)")
      ->check(CLI::Range(0, 255));
  command
      .add_option("--subtype", subtype_filter,
                  "device subtype of an extended discovery reply, 0 for any (3)")
      ->check(CLI::Range(0, 255));
}

}  // namespace quenby
