#include "emulator/web_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <list>
#include <vector>

#include "emulator/web_page.h"

namespace nasemu {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kHttpPort = 80;
constexpr int kBacklog = 16;
// Clients served at once; more wait in the backlog.
constexpr std::size_t kMaxConnections = 16;
// A client that has not sent a whole request head by then is dropped.
constexpr auto kRequestLimit = std::chrono::seconds(10);
// After the answer, what the client still sends is read and dropped until it closes, so that
// the close does not reset the connection before the client has read the answer.
constexpr auto kLingerLimit = std::chrono::seconds(2);

struct Connection {
  enum class State { Reading, Writing, Lingering };
  int fd = -1;
  State state = State::Reading;
  std::string received;
  std::string answer;
  std::size_t sent = 0;
  Clock::time_point deadline;
};

// Reads what is there; false when the client has closed or the connection failed.
bool ReadSome(Connection& connection, std::array<char, 4096>& chunk) {
  std::size_t room = chunk.size();
  if (connection.state == Connection::State::Reading)
    room = std::min(room, kMaxRequestHead - connection.received.size());
  const ssize_t got = recv(connection.fd, chunk.data(), room, MSG_DONTWAIT);
  if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (got == 0) return false;
  if (connection.state == Connection::State::Reading)
    connection.received.append(chunk.data(), static_cast<std::size_t>(got));
  return true;
}

// Sends what the socket takes; false when the connection failed.
bool WriteSome(Connection& connection) {
  const ssize_t put = send(connection.fd, connection.answer.data() + connection.sent,
                           connection.answer.size() - connection.sent, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (put < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  connection.sent += static_cast<std::size_t>(put);
  return true;
}

// Moves a connection on after an event; false when it is done with.
bool Advance(Connection& connection, const std::string& device_name,
             std::array<char, 4096>& chunk) {
  switch (connection.state) {
    case Connection::State::Reading: {
      if (!ReadSome(connection, chunk)) return false;
      std::optional<std::string> answer = WebAnswer(connection.received, device_name);
      if (!answer) return true;
      connection.answer = std::move(*answer);
      connection.received.clear();
      connection.state = Connection::State::Writing;
      return WriteSome(connection) && Advance(connection, device_name, chunk);
    }
    case Connection::State::Writing:
      if (connection.sent < connection.answer.size()) return WriteSome(connection);
      shutdown(connection.fd, SHUT_WR);
      connection.state = Connection::State::Lingering;
      connection.deadline = Clock::now() + kLingerLimit;
      return true;
    case Connection::State::Lingering:
      return ReadSome(connection, chunk);
  }
  return false;
}

int WaitMs(const std::list<Connection>& connections, Clock::time_point now) {
  if (connections.empty()) return -1;
  Clock::time_point first = connections.front().deadline;
  for (const Connection& connection : connections) first = std::min(first, connection.deadline);
  if (first <= now) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(first - now).count());
}

}  // namespace

WebServer::~WebServer() {
  if (listener_ >= 0) close(listener_);
}

WebServer::WebServer(WebServer&& other) noexcept
    : device_name_(std::move(other.device_name_)), listener_(other.listener_) {
  other.listener_ = -1;
}

bool WebServer::Listen() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0) return false;
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(kHttpPort);
  bound.sin_addr.s_addr = htonl(INADDR_ANY);
  return bind(listener_, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0 &&
         listen(listener_, kBacklog) == 0;
}

void WebServer::Serve() {
  std::list<Connection> connections;
  std::array<char, 4096> chunk{};
  std::vector<pollfd> watched;
  for (;;) {
    watched.clear();
    watched.push_back({connections.size() < kMaxConnections ? listener_ : -1, POLLIN, 0});
    for (const Connection& connection : connections) {
      const bool writing = connection.state == Connection::State::Writing;
      watched.push_back({connection.fd, static_cast<short>(writing ? POLLOUT : POLLIN), 0});
    }
    const int ready = poll(watched.data(), watched.size(), WaitMs(connections, Clock::now()));
    if (ready < 0 && errno != EINTR) {
      std::perror("nasemu: web server");
      return;
    }

    auto event = watched.begin() + 1;
    const auto now = Clock::now();
    for (auto connection = connections.begin(); connection != connections.end(); ++event) {
      const bool done = event->revents != 0 ? !Advance(*connection, device_name_, chunk)
                                            : connection->deadline <= now;
      if (done) {
        close(connection->fd);
        connection = connections.erase(connection);
      } else {
        ++connection;
      }
    }

    if (watched.front().revents & POLLIN) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (client >= 0)
        connections.push_back(
            {client, Connection::State::Reading, {}, {}, 0, Clock::now() + kRequestLimit});
    }
  }
}

}  // namespace nasemu
