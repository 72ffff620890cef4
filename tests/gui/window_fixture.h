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

// What the window's test build is given besides the LAN.
struct WindowSetup {
  // The fake drive table (tests/fakes/fake_network_drives.h) and the connection script
  // (tests/fakes/fake_network_connections.h).
  json drives = json::object();
  json connections = json::object();
  std::string windows_version = {};  // Wine's name of the version it is told; "" for the prefix's
  std::string program = "quenby_fake_drives.exe";  // or a copy elsewhere, as GuiSession takes it
  std::vector<std::string> environment;            // more NAME=VALUE entries for the program
};

class Window {
 public:
  // Starts the window on `bed`; `drives` is the fake drive table (see
  // tests/fakes/fake_network_drives.h).
  Window(const lanbed::LanBed& bed, const json& drives = json::object())
      : Window(bed, WithDrives(drives)) {}

  // The same with a connection script and a Windows version; the connection calls are recorded
  // for ConnectionCalls.
  Window(const lanbed::LanBed& bed, const WindowSetup& setup)
      : record_path_(bed.folder() + "/connections.jsonl") {
    const std::string drives = bed.folder() + "/drives.json";
    const std::string script = bed.folder() + "/connections.json";
    lanbed::WriteFile(drives, setup.drives.dump());
    lanbed::WriteFile(script, setup.connections.dump());
    lanbed::WriteFile(record_path_, "");
    std::vector<std::string> environment = setup.environment;
    environment.insert(environment.end(),
                       {"QUENBY_FAKE_DRIVES=Z:" + drives, "QUENBY_FAKE_CONNECTIONS=Z:" + script,
                        "QUENBY_CONNECTIONS_RECORD=Z:" + record_path_});
    session_ = std::make_unique<GuiSession>(bed, setup.program, std::move(environment),
                                            setup.windows_version);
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
  // A click on the device list's row of the device named `name`.
  void ChooseDevice(const std::string& name) {
    const auto rows = List(1000);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].cells.at(0) == name) {
        Drive({"click-row 1000 " + std::to_string(i)});
        return;
      }
    }
    ADD_FAILURE() << "no device row " << name;
  }
  bool AnyDeviceSelected() {
    for (const ListRow& row : List(1000))
      if (row.selected) return true;
    return false;
  }

  // Waits up to `seconds` for a message box (a modal window with an OK button), reads it as
  // "caption<TAB>text<TAB>icon" and presses OK; "(no message box)" when none came.
  std::string AnswerMessageBox(int seconds = 30) {
    const auto lines =
        Lines(Drive({"modal " + std::to_string(seconds) + " 1", "msgbox", "press 1", "back"}));
    return lines.size() >= 2 ? lines[1] : "(no message box)";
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

  // The connection calls made since the last time this was asked, oldest first, one object
  // each (see ConnectionCallJson in tests/fakes/fake_network_connections.h).
  std::vector<json> ConnectionCalls() {
    std::vector<json> calls;
    const auto lines = Lines(lanbed::ReadFile(record_path_));
    for (std::size_t i = calls_seen_; i < lines.size(); ++i) calls.push_back(json::parse(lines[i]));
    calls_seen_ = lines.size();
    return calls;
  }

  GuiSession& session() { return *session_; }

  static std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }

 private:
  static WindowSetup WithDrives(const json& drives) {
    WindowSetup setup;
    setup.drives = drives;
    return setup;
  }

  std::string record_path_;
  std::size_t calls_seen_ = 0;
  std::unique_ptr<GuiSession> session_;
};

}  // namespace quenby::test
