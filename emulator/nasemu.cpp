// nasemu: an emulated storage device for the test bed. Runs inside the device's own network
// namespace and answers the device protocol from its JSON config.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "emulator/address_move.h"
#include "emulator/log_lines.h"
#include "emulator/responder.h"
#include "emulator/send_queue.h"
#include "emulator/share_folders.h"
#include "emulator/smb_server.h"
#include "emulator/web_server.h"
#include "protocol/in_addr.h"

namespace {

using namespace nasemu;
using quenby::ToInAddr;

// Group membership and the multicast interface go by interface index, not by address, so that
// they stay as they are when the device moves.
int OpenSocket(const std::string& group, unsigned interface_index) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  const int on = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(quenby::kDevicePort);
  bound.sin_addr.s_addr = htonl(INADDR_ANY);
  ip_mreqn membership{};
  membership.imr_multiaddr = ToInAddr(group);
  membership.imr_ifindex = static_cast<int>(interface_index);
  ip_mreqn outgoing{};
  outgoing.imr_ifindex = static_cast<int>(interface_index);
  const unsigned char loop = 0;
  if (bind(s, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0 ||
      setsockopt(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0 ||
      setsockopt(s, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof outgoing) != 0 ||
      setsockopt(s, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// A log file gets whole lines, each with one write, so that a reader never sees half of one.
// No path, no file (fd stays -1); false, with a message, when it cannot be opened.
bool OpenLog(const std::string& path, int& fd) {
  if (path.empty()) return true;
  fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) return true;
  std::perror(("nasemu: " + path).c_str());
  return false;
}

void AppendLine(int log, std::string line) {
  if (log < 0) return;
  line.push_back('\n');
  if (write(log, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    std::perror("nasemu: log");
}

void Send(int s, const Outgoing& datagram) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(datagram.to.port);
  target.sin_addr = ToInAddr(datagram.to.address);
  sendto(s, datagram.bytes.data(), datagram.bytes.size(), 0,
         reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

// The web page's server on a thread of its own, which owns it; it runs until the process ends.
bool StartWebServer(const std::string& name) {
  WebServer server(name);
  if (!server.Listen()) {
    std::perror("nasemu: web server on port 80");
    return false;
  }
  std::thread([server = std::move(server)]() mutable { server.Serve(); }).detach();
  return true;
}

class Device {
 public:
  explicit Device(Responder& responder) : responder_(responder) {}

  int Serve() {
    const DeviceConfig& config = responder_.config();
    const auto interface = InterfaceWith(config.ip);
    if (!interface) {
      std::fprintf(stderr, "nasemu: no interface has the address %s\n", config.ip.c_str());
      return 1;
    }
    socket_ = OpenSocket(config.group, interface->index);
    if (socket_ < 0) {
      std::perror("nasemu: socket");
      return 1;
    }
    if (!OpenLog(config.log_path, log_) || !OpenLog(config.sets_log_path, sets_log_)) return 1;
    std::vector<std::string> folders = config.share_folders, made;
    // A share's own folder is served even when share_folders leaves it out.
    if (config.smb)
      for (const std::string& volume : ServedVolumes(config))
        if (std::find(folders.begin(), folders.end(), volume) == folders.end())
          folders.push_back(volume);
    if (std::string error; !config.shares_path.empty() &&
                           !MakeShareFolders(config.shares_path, folders, error, &made)) {
      std::fprintf(stderr, "nasemu: %s\n", error.c_str());
      return 1;
    }
    if (config.smb) {
      if (const std::string error = smb_.Start(config, made); !error.empty()) {
        std::fprintf(stderr, "nasemu: %s\n", error.c_str());
        return 1;
      }
      std::printf("nasemu: %s serves its volumes over SMB (smbd pid %d)\n", config.name.c_str(),
                  static_cast<int>(smb_.pid()));
    }
    if (config.web_page && !StartWebServer(config.name)) return 1;
    for (DeviceConfig& member : CrowdOf(config)) crowd_.emplace_back(std::move(member));
    std::printf("nasemu: %s listening on %s\n", config.name.c_str(), config.ip.c_str());
    std::fflush(stdout);

    stream_.emplace(config.hostile.stream, SendQueue::Clock::now());
    StrayStreamSender& stream = *stream_;
    const Endpoint group{config.group, quenby::kDevicePort};
    for (;;) {
      // A stream wants its datagrams every millisecond, answers or not.
      int wait = queue_.WaitMs(SendQueue::Clock::now());
      if (stream.Running(SendQueue::Clock::now())) wait = wait < 0 ? 1 : std::min(wait, 1);
      // A device whose smbd has ended is broken: it ends too, saying so.
      pollfd readable[2] = {{socket_, POLLIN, 0}, {smb_.ended_fd(), POLLIN, 0}};
      const int ready = poll(readable, smb_.ended_fd() < 0 ? 1 : 2, wait);
      if (ready < 0 && errno != EINTR) {
        std::perror("nasemu: poll");
        return 1;
      }
      if (ready > 0 && readable[1].revents != 0) {
        std::fprintf(stderr, "nasemu: %s\n", smb_.EndedBecause().c_str());
        return 1;
      }
      if (ready > 0 && readable[0].revents != 0) Receive();
      for (const Outgoing& out : queue_.TakeDue(SendQueue::Clock::now())) Send(socket_, out);
      for (auto& bytes : stream.TakeDue(SendQueue::Clock::now()))
        Send(socket_, {std::move(bytes), group, true, 0});
    }
  }

 private:
  void Receive() {
    sockaddr_in from{};
    socklen_t from_length = sizeof from;
    const ssize_t got = recvfrom(socket_, buffer_.data(), buffer_.size(), MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &from_length);
    if (got < 0) return;
    const auto arrived = SendQueue::Clock::now();
    const std::span<const std::uint8_t> datagram(buffer_.data(), static_cast<std::size_t>(got));
    AppendLine(log_, ReceivedLine(datagram));
    stream_->Received(datagram, arrived);
    char sender[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, sender, sizeof sender);

    const Response response = responder_.Handle(datagram, {sender, ntohs(from.sin_port)});
    // The crowd answers after the device; it records nothing and never moves.
    for (Responder& member : crowd_)
      for (const Outgoing& out : member.Handle(datagram, {sender, ntohs(from.sin_port)}).datagrams)
        queue_.Add(arrived + std::chrono::milliseconds(out.delay_ms), out);
    if (response.set) AppendLine(sets_log_, SetLine(*response.set));
    if (response.move && !Move(*response.move)) return;
    for (const Outgoing& out : response.datagrams)
      queue_.Add(arrived + std::chrono::milliseconds(out.delay_ms), out);
  }

  // The replies that come with a move go out from the new address, so the move comes first.
  bool Move(const AddressChange& change) {
    const std::string& name = responder_.config().name;
    const std::string error = MoveAddress(change);
    if (!error.empty()) {
      std::fprintf(stderr, "nasemu: %s did not move to %s: %s\n", name.c_str(), change.ip.c_str(),
                   error.c_str());
      return false;
    }
    responder_.Moved(change);
    std::printf("nasemu: %s moved to %s\n", name.c_str(), change.ip.c_str());
    std::fflush(stdout);
    return true;
  }

  Responder& responder_;
  SmbServer smb_;
  std::vector<Responder> crowd_;
  std::optional<StrayStreamSender> stream_;
  int socket_ = -1;
  int log_ = -1;
  int sets_log_ = -1;
  SendQueue queue_;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(65536);
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Runs one emulated storage device, which answers the device protocol as its JSON "
      "config says, inside the network namespace it is started in.",
      "nasemu"};
  app.set_version_flag("--version", std::string("nasemu ") + QUENBY_VERSION,
                       "print the version and end");
  std::string config_path;
  app.add_option("config", config_path, "the device's config (JSON)")->required();
  app.footer(
      "It runs until a signal ends it. Exit status: 1 it could not start or stopped on an error "
      "(no interface with the config's address, a socket, a log or share folder that cannot be "
      "opened, an smbd that does not start or ends); 2 a usage error or a config that cannot be "
      "used, with a message naming the "
      "field.\nThe config's fields are described in docs/emulated-lan.md "
      "(/usr/share/doc/quenby-tools/docs/emulated-lan.md when installed).");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    std::fprintf(stderr, "nasemu: %s\n", error.what());
    return 2;
  }
  try {
    Responder responder(LoadConfig(config_path));
    return Device(responder).Serve();
  } catch (const ConfigError& error) {
    std::fprintf(stderr, "nasemu: %s\n", error.what());
    return 2;
  }
}
