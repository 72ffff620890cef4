#include "protocol/link_kind.h"

#include <system_error>

namespace quenby {

LinkKind LinkKindOf(const LinuxLinkFacts& facts) {
  if (!facts.listed) return LinkKind::Unknown;
  if (!facts.running) return LinkKind::Down;
  if (facts.wireless) return LinkKind::Wireless;
  if (facts.point_to_point) return LinkKind::PointToPoint;
  return LinkKind::Wired;
}

LinuxLinkFacts ReadSysfsLink(const std::filesystem::path& net_folder, const std::string& card,
                             bool running, bool point_to_point) {
  std::error_code ignored;
  const std::filesystem::path folder = net_folder / card;
  // A card name is one path part; anything else reads as unknown.
  const bool one_part =
      !card.empty() && card.find('/') == std::string::npos && card != "." && card != "..";
  LinuxLinkFacts facts;
  facts.listed = one_part && std::filesystem::is_directory(folder, ignored);
  facts.running = running;
  facts.point_to_point = point_to_point;
  facts.wireless = facts.listed && (std::filesystem::exists(folder / "wireless", ignored) ||
                                    std::filesystem::exists(folder / "phy80211", ignored));
  return facts;
}

LinkKind LinkKindOf(const AdapterFacts& facts) {
  // The IANA interface types that GetAdaptersAddresses gives.
  constexpr std::uint32_t kEthernet = 6, kPpp = 23, kIeee80211 = 71, kTunnel = 131,
                          kMobileBroadband = 243, kMobileBroadband2 = 244;
  if (!facts.up) return LinkKind::Down;
  switch (facts.if_type) {
    case kEthernet:
      return LinkKind::Wired;
    case kIeee80211:
      return LinkKind::Wireless;
    case kPpp:
    case kTunnel:
    case kMobileBroadband:
    case kMobileBroadband2:
      return LinkKind::PointToPoint;
    default:
      return LinkKind::Unknown;
  }
}

bool AnswersComeAtOnce(LinkKind link, bool heard_prompt_answer) {
  switch (link) {
    case LinkKind::Wired:
    case LinkKind::PointToPoint:
    case LinkKind::Down:
      return true;
    case LinkKind::Wireless:
      return false;
    case LinkKind::Unknown:
      break;
  }
  return heard_prompt_answer;
}

}  // namespace quenby
