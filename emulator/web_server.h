// The device's HTTP server: port 80 of every address in the device's namespace, so that it
// answers at the device's new address after a move. One request per connection; it runs on a
// thread of its own beside the protocol's loop.
#pragma once

#include <string>

namespace nasemu {

class WebServer {
 public:
  explicit WebServer(std::string device_name) : device_name_(std::move(device_name)) {}
  ~WebServer();
  WebServer(WebServer&& other) noexcept;
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;
  WebServer& operator=(WebServer&&) = delete;

  // Opens the listening socket; false (errno set) when it cannot.
  bool Listen();
  // Answers clients until the process ends; returns only when waiting for them fails.
  void Serve();

 private:
  std::string device_name_;
  int listener_ = -1;
};

}  // namespace nasemu
