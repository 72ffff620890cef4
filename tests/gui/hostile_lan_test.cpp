// The window on a hostile LAN: its device list holds exactly the well-formed devices with their
// control bytes masked, and it stays usable after an Apply behind a stream of datagrams.
#include <set>
#include <thread>

#include "resources/resource_ids.h"
#include "tests/gui/window_fixture.h"
#include "tests/net/hostile_lan.h"

namespace quenby::test {
namespace {

TEST(HostileWindow, ListsTheWellFormedDevicesWithTheirControlBytesMasked) {
  lanbed::LanBed bed(HostileLan("gui-hostile"));
  Window window(bed);
  int crowd = 0;
  std::set<std::string> lan0;
  for (const ListRow& row : window.List(IDC_DEVICE_LIST)) {
    for (const std::string& cell : row.cells) EXPECT_TRUE(NoControlBytes(cell)) << cell;
    const std::string& name = row.cells.at(0);
    if (row.cells.at(1).rfind("10.77.2.", 0) == 0) {
      EXPECT_EQ(name.rfind("Crowd", 0), 0u) << name;
      ++crowd;
    } else {
      lan0.insert(name.substr(0, std::min<std::size_t>(name.size(), 16)));
    }
  }
  EXPECT_EQ(crowd, 32);
  EXPECT_EQ(lan0, (std::set<std::string>{"Spoiler", "?[2J?]0;owned???", std::string(16, 'L')}));
}

TEST(HostileWindow, StaysUsableAfterApplyBehindAStream) {
  // The first-try Login of the Apply starts the stream. Under Wine its answer may be lost in
  // the stream (the socket's queue overflows), and then the Login dialog asks: whatever comes,
  // it comes (alone on the machine, about 22 s on two cores; the bound only guards against a
  // hang), and the window goes on working.
  lanbed::LanBed bed(StreamLan("gui-stream", json::object()));
  Window window(bed);
  window.ChooseDevice("Streamer");
  window.Drive({"clear " + std::to_string(IDC_IP_ADDRESS),
                "type " + std::to_string(IDC_IP_ADDRESS) + " 10.77.1.50"});
  std::string answered;
  const double seconds = SecondsOf([&] {
    window.Drive({"post-click " + std::to_string(IDC_APPLY)});
    const auto modal = Lines(window.Drive({"modal 90", "caption", "back"}));
    if (modal.size() >= 2 && modal[1] == "Login") {
      window.Drive({"modal 90", "press 2", "back"});  // Cancel
      answered = "Login, " + window.AnswerMessageBox();
    } else {
      answered = window.AnswerMessageBox();
    }
  });
  EXPECT_LT(seconds, 120.0) << answered;
  EXPECT_NE(answered, "(no message box)");

  // Once the stream is over, Refresh finds the device where it is now.
  std::this_thread::sleep_for(std::chrono::seconds(8));
  window.Drive({"click " + std::to_string(IDC_REFRESH)});
  const auto rows = window.List(IDC_DEVICE_LIST);
  ASSERT_EQ(rows.size(), 1u) << answered;
  const std::string ip = rows[0].cells.at(1);
  EXPECT_TRUE(ip == "10.77.1.10" || ip == "10.77.1.50") << ip;
  EXPECT_EQ(ip == "10.77.1.50", bed.DeviceSets(0).size() == 1u) << answered;
}

}  // namespace
}  // namespace quenby::test
