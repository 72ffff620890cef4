// Connection calls answered from a script and recorded, for unit tests and for the window's test
// build (Wine has no network provider). A connection made or removed here shows in the fake
// drive table, so that the next scan sees it as it would see the system's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/network_connections.h"
#include "tests/fakes/fake_network_drives.h"

namespace quenby {

struct ConnectionCall {
  enum class Kind { kAdd, kCancel, kCurrentUser };
  Kind kind = Kind::kAdd;
  std::string local;                    // add: the local drive name; cancel: the name given
  std::string remote;                   // add only
  std::optional<std::string> user;      // add: as passed, none for null; user call: the answer
  std::optional<std::string> password;  // add only, as passed
  unsigned flags = 0;
  bool force = false;  // cancel only
  unsigned long result = 0;
  bool operator==(const ConnectionCall&) const = default;
};

struct ConnectionScript {
  // Results of the successive adds; the adds after the last listed succeed.
  std::vector<unsigned long> add_results;
  // Results of the successive cancels; later ones answer as the system does: success for a
  // connected drive of the table, kNotConnected for any other name.
  std::vector<unsigned long> cancel_results;
  // The current user's network name; none: the call fails with kNoNetwork.
  std::optional<std::string> current_user;
};

class FakeNetworkConnections final : public NetworkConnections {
 public:
  // `drives` must outlive this object.
  explicit FakeNetworkConnections(FakeNetworkDrives& drives, ConnectionScript script = {});

  unsigned long AddConnection(const std::string& local, const std::string& remote,
                              const std::optional<std::string>& password,
                              const std::optional<std::string>& user, unsigned flags) override;
  unsigned long CancelConnection(const std::string& name, unsigned flags, bool force) override;
  std::optional<std::string> CurrentUser() override;

  // Every call, in order.
  const std::vector<ConnectionCall>& calls() const { return calls_; }
  // Also hands every call to `observer` as it is made.
  void Observe(std::function<void(const ConnectionCall&)> observer) {
    observer_ = std::move(observer);
  }

 private:
  unsigned long Record(ConnectionCall call);

  FakeNetworkDrives& drives_;
  ConnectionScript script_;
  std::size_t adds_ = 0;
  std::size_t cancels_ = 0;
  std::vector<ConnectionCall> calls_;
  std::function<void(const ConnectionCall&)> observer_;
};

// Reads a script of the form
//   {"add": [1326, 0], "cancel": [2250], "user": "alice"}
// Every field may be left out ("user" also given as null: the call fails). Neither throws: on
// a text that is not JSON, an unknown field or a value of the wrong kind they return nothing
// and set `error` to a one-line message.
std::optional<ConnectionScript> ParseConnectionScript(std::string_view json_text,
                                                      std::string& error);
// The same, from the file at `path`; a file that cannot be read is an error too.
std::optional<ConnectionScript> LoadConnectionScript(const std::string& path, std::string& error);

// One call as one line of JSON, user names and passwords as given (test values only):
//   {"call": "add", "local": "Z:", "remote": "\\\\NAS1\\HDD_1", "user": null, "password": "",
//    "flags": 1, "result": 0}
//   {"call": "cancel", "name": "Z:", "flags": 1, "force": true, "result": 2250}
//   {"call": "user", "user": "alice", "result": 0}
// Bytes that are not UTF-8 read as U+FFFD.
std::string ConnectionCallJson(const ConnectionCall& call);

}  // namespace quenby
