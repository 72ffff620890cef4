// The window on an emulated LAN: quenby's test build (drive letters from a fake table) under
// Wine on the bed's PC, driven through the GUI driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testbed/lan_bed.h"
#include "testbed/lan_description.h"
#include "tests/gui/driver_output.h"
#include "tests/gui/gui_session.h"

namespace quenby::test {

using nlohmann::json;

// One row of a list view as the driver prints it.
struct ListRow {
  bool selected = false;
  std::vector<std::string> cells;
};

class Window {
 public:
  // Starts the window on `bed`; `drives` is the fake drive table (see host/fake_network_drives.h).
  // `program` is the window's test build, or a copy of it elsewhere (as GuiSession takes it);
  // `environment` adds to the program's environment.
  Window(const lanbed::LanBed& bed, const json& drives = json::object(),
         const std::string& program = "quenby_fake_drives.exe",
         std::vector<std::string> environment = {}) {
    const std::string path = bed.folder() + "/drives.json";
    lanbed::WriteFile(path, drives.dump());
    environment.push_back("QUENBY_FAKE_DRIVES=Z:" + path);
    session_ = std::make_unique<GuiSession>(bed, program, std::move(environment));
    Drive({"main 60"});
  }

  // Runs driver commands against the main window; the output, or a test failure.
  std::string Drive(std::vector<std::string> commands) {
    commands.insert(commands.begin(), "main 10");
    std::string out = session_->DriveOrFail(commands);
    return out.substr(out.find('\n') + 1);  // without the "ok" of finding the window
  }

  std::vector<ListRow> List(int id) {
    std::vector<ListRow> rows;
    const auto lines = Lines(Drive({"list " + std::to_string(id)}));
    for (std::size_t i = 1; i < lines.size(); ++i) {
      rows.push_back({lines[i].rfind("* ", 0) == 0, Fields(lines[i].substr(2))});
    }
    return rows;
  }
  std::string Address(int id) { return Trimmed(Drive({"ipaddr " + std::to_string(id)})); }
  bool Enabled(int id) { return Trimmed(Drive({"enabled " + std::to_string(id)})) == "enabled"; }
  bool Visible(int id) { return Trimmed(Drive({"visible " + std::to_string(id)})) == "visible"; }
  // Items of a combo box and the selected index.
  std::pair<std::vector<std::string>, int> Combo(int id) {
    auto lines = Lines(Drive({"combo " + std::to_string(id)}));
    int items = 0, selected = -1;
    std::sscanf(lines.at(0).c_str(), "items %d selected %d", &items, &selected);
    lines.erase(lines.begin());
    for (std::string& line : lines) line = Unescaped(line);
    return {lines, selected};
  }

  GuiSession& session() { return *session_; }

  static std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }

 private:
  std::unique_ptr<GuiSession> session_;
};

}  // namespace quenby::test
