#include "protocol/link_kind.h"

#include <fstream>
#include <set>
#include <system_error>

namespace quenby {
namespace {

namespace fs = std::filesystem;

// A card name is one path part; anything else names no card.
bool OnePart(const std::string& card) {
  return !card.empty() && card.find('/') == std::string::npos && card != "." && card != "..";
}

bool IsTap(const fs::path& folder) {
  // tun_flags holds the device's IFF_ flags in hexadecimal; IFF_TAP is 0x0002.
  std::ifstream in(folder / "tun_flags");
  unsigned long flags = 0;
  return in && (in >> std::hex >> flags) && (flags & 0x0002) != 0;
}

// The cards right below `folder`'s card.
std::vector<std::string> LowerCards(const fs::path& folder) {
  std::error_code ignored;
  std::vector<std::string> lower;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("lower_", 0) == 0) lower.push_back(name.substr(6));
  }
  for (const auto& entry : fs::directory_iterator(folder / "brif", ignored))
    lower.push_back(entry.path().filename().string());
  std::ifstream slaves(folder / "bonding" / "slaves");
  for (std::string slave; slaves >> slave;) lower.push_back(slave);
  return lower;
}

// Reads the card and everything below it, each card once, to a bounded depth.
void ReadBelow(const fs::path& net_folder, const std::string& card, int depth,
               std::set<std::string>& seen, LinuxLinkFacts& facts) {
  constexpr int kDeepest = 8;
  if (depth > kDeepest || !OnePart(card) || !seen.insert(card).second) return;
  std::error_code ignored;
  const fs::path folder = net_folder / card;
  if (!fs::is_directory(folder, ignored)) return;
  facts.wireless = facts.wireless || fs::exists(folder / "wireless", ignored) ||
                   fs::exists(folder / "phy80211", ignored);
  facts.layer2_tunnel = facts.layer2_tunnel || IsTap(folder);
  for (const std::string& lower : LowerCards(folder))
    ReadBelow(net_folder, lower, depth + 1, seen, facts);
}

}  // namespace

LinkKind LinkKindOf(const LinuxLinkFacts& facts) {
  if (!facts.listed) return LinkKind::Unknown;
  if (!facts.running) return LinkKind::Down;
  if (facts.wireless) return LinkKind::Wireless;
  if (facts.point_to_point) return LinkKind::PointToPoint;
  if (facts.layer2_tunnel) return LinkKind::Unknown;
  return LinkKind::Wired;
}

LinuxLinkFacts ReadSysfsLink(const fs::path& net_folder, const std::string& card, bool running,
                             bool point_to_point) {
  std::error_code ignored;
  LinuxLinkFacts facts;
  facts.listed = OnePart(card) && fs::is_directory(net_folder / card, ignored);
  facts.running = running;
  facts.point_to_point = point_to_point;
  if (facts.listed) {
    std::set<std::string> seen;
    ReadBelow(net_folder, card, 0, seen, facts);
  }
  return facts;
}

LinkKind LinkKindOf(const AdapterFacts& facts) {
  // The IANA interface types that GetAdaptersAddresses gives, and the NDIS physical media.
  constexpr std::uint32_t kEthernet = 6, kPpp = 23, kIeee80211 = 71, kTunnel = 131,
                          kMobileBroadband = 243, kMobileBroadband2 = 244;
  constexpr std::uint32_t kMediumWirelessLan = 1, kMediumNative80211 = 9;
  if (!facts.up) return LinkKind::Down;
  if (facts.if_type == kIeee80211 || facts.physical_medium == kMediumWirelessLan ||
      facts.physical_medium == kMediumNative80211)
    return LinkKind::Wireless;
  bool lower_unknown = false;
  for (const AdapterFacts& lower : facts.lower) {
    AdapterFacts counted = lower;
    counted.up = true;  // a member that is down carries nothing, but says what the bridge is
    const LinkKind kind = LinkKindOf(counted);
    if (kind == LinkKind::Wireless) return LinkKind::Wireless;
    lower_unknown = lower_unknown || kind != LinkKind::Wired;
  }
  switch (facts.if_type) {
    case kEthernet:
      // A virtual adapter (a TAP, a bridge whose members the system does not name) says
      // nothing of the link behind it; a bridge of cards is a cable.
      if (!facts.hardware && (facts.lower.empty() || lower_unknown)) return LinkKind::Unknown;
      return LinkKind::Wired;
    case kPpp:
    case kTunnel:
    case kMobileBroadband:
    case kMobileBroadband2:
      return LinkKind::PointToPoint;
    default:
      return LinkKind::Unknown;
  }
}

bool MayEndEarly(LinkKind link, AnswersHeard heard, bool another_answered_at_once) {
  switch (link) {
    case LinkKind::PointToPoint:
    case LinkKind::Down:
      return true;
    case LinkKind::Wireless:
      return false;
    case LinkKind::Wired:
    case LinkKind::Unknown:
      break;
  }
  switch (heard) {
    case AnswersHeard::AtOnce:
      return true;
    case AnswersHeard::OnlyLate:
      return false;
    case AnswersHeard::Nothing:
      break;
  }
  return another_answered_at_once;
}

}  // namespace quenby
