// The window's test build: drive letters come from the JSON table that QUENBY_FAKE_DRIVES names
// (every letter free when it is not set), since Wine maps no network drives. Connections are
// made and removed on that table by the recording fake, scripted by the file that
// QUENBY_FAKE_CONNECTIONS names; each call is appended as one JSON line to the file that
// QUENBY_CONNECTIONS_RECORD names.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "state/process_state.h"
#include "tests/fakes/fake_network_connections.h"
#include "tests/fakes/fake_network_drives.h"

namespace quenby {
namespace {

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

[[noreturn]] void Refuse(const char* variable, const std::string& error) {
  std::fprintf(stderr, "%s: %s\n", variable, error.c_str());
  std::exit(3);
}

FakeNetworkDrives& FakeDrivesInUse() {
  static FakeNetworkDrives drives = [] {
    const char* path = Variable("QUENBY_FAKE_DRIVES");
    if (!path) return FakeNetworkDrives{};
    std::string error;
    auto loaded = LoadFakeNetworkDrives(path, error);
    if (!loaded) Refuse("QUENBY_FAKE_DRIVES", error);
    return *std::move(loaded);
  }();
  return drives;
}

ConnectionScript ScriptInUse() {
  const char* path = Variable("QUENBY_FAKE_CONNECTIONS");
  if (!path) return {};
  std::string error;
  auto loaded = LoadConnectionScript(path, error);
  if (!loaded) Refuse("QUENBY_FAKE_CONNECTIONS", error);
  return *std::move(loaded);
}

}  // namespace

NetworkDrives& NetworkDrivesInUse() {
  return FakeDrivesInUse();
}

NetworkConnections& NetworkConnectionsInUse() {
  static FakeNetworkConnections connections = [] {
    FakeNetworkConnections fake(FakeDrivesInUse(), ScriptInUse());
    if (const char* record = Variable("QUENBY_CONNECTIONS_RECORD")) {
      // Opened for each call, so that the line is in the file once the call has returned.
      fake.Observe([path = std::string(record)](const ConnectionCall& call) {
        std::ofstream(path, std::ios::binary | std::ios::app) << ConnectionCallJson(call) << '\n';
      });
    }
    return fake;
  }();
  return connections;
}

}  // namespace quenby
