// nasemu: an emulated storage device for the test bed. Runs inside the device's own network
// namespace and answers the device protocol from its JSON config.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "emulator/responder.h"

namespace {

using namespace nasemu;

std::string HexOf(std::span<const std::uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return hex;
}

in_addr ToInAddr(const std::string& dotted) {
  in_addr address{};
  inet_pton(AF_INET, dotted.c_str(), &address);
  return address;
}

int OpenSocket(const DeviceConfig& config) {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return -1;
  const int on = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(quenby::kDevicePort);
  bound.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(s, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
    close(s);
    return -1;
  }
  ip_mreq membership{};
  membership.imr_multiaddr = ToInAddr(config.group);
  membership.imr_interface = ToInAddr(config.ip);
  setsockopt(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
  const in_addr own = ToInAddr(config.ip);
  setsockopt(s, IPPROTO_IP, IP_MULTICAST_IF, &own, sizeof own);
  const unsigned char loop = 0;
  setsockopt(s, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
  return s;
}

void Send(int s, const Outgoing& datagram) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(datagram.to.port);
  target.sin_addr = ToInAddr(datagram.to.address);
  sendto(s, datagram.bytes.data(), datagram.bytes.size(), 0,
         reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

int Serve(Responder& device) {
  const DeviceConfig& config = device.config();
  const int s = OpenSocket(config);
  if (s < 0) {
    std::perror("nasemu: socket");
    return 1;
  }
  FILE* log = nullptr;
  if (!config.log_path.empty() && (log = std::fopen(config.log_path.c_str(), "a")) == nullptr) {
    std::perror(("nasemu: " + config.log_path).c_str());
    return 1;
  }
  std::printf("nasemu: %s listening on %s\n", config.name.c_str(), config.ip.c_str());
  std::fflush(stdout);

  std::vector<std::uint8_t> buffer(65536);
  for (;;) {
    sockaddr_in from{};
    socklen_t from_length = sizeof from;
    const ssize_t got = recvfrom(s, buffer.data(), buffer.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &from_length);
    if (got < 0) continue;
    const std::span<const std::uint8_t> datagram(buffer.data(), static_cast<std::size_t>(got));
    if (log != nullptr) {
      std::fprintf(log, "%s\n", HexOf(datagram).c_str());
      std::fflush(log);
    }
    char sender[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, sender, sizeof sender);
    const auto outgoing = device.Handle(datagram, {sender, ntohs(from.sin_port)});
    if (outgoing.empty()) continue;
    if (config.reply_delay_ms > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(config.reply_delay_ms));
    for (const Outgoing& out : outgoing) Send(s, out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nasemu CONFIG.json\n");
    return 2;
  }
  try {
    Responder device(LoadConfig(argv[1]));
    return Serve(device);
  } catch (const ConfigError& error) {
    std::fprintf(stderr, "nasemu: %s\n", error.what());
    return 2;
  }
}
