// --timeout: a bound on the whole run, whatever the run is waiting for (discovery, a device
// that never answers, a stream of datagrams that cost no attempt, a password being typed).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quenby {

class Deadline {
 public:
  // After `seconds` (none when 0 or less), `expire` runs on a thread of its own unless the
  // Deadline has been destroyed first.
  Deadline(double seconds, std::function<void()> expire);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool over_ = false;
  std::thread thread_;
};

}  // namespace quenby
