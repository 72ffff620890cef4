#include "protocol/address_rules.h"

namespace quenby {
namespace {

struct OctetRule {
  int lowest;
  int highest;
  const char* message;
};

using AddressRules = OctetRule[4];

const AddressRules kIpAddressRules = {
    {1, 254, "Invalid IP address in 1st digit. It should be 1-254."},
    {0, 254, "Invalid IP address in 2nd digit. It should be 0-254."},
    {0, 254, "Invalid IP address in 3rd digit. It should be 0-254."},
    {1, 254, "Invalid IP address in 4th digit. It should be 1-254."},
};
const AddressRules kNetmaskRules = {
    {1, 255, "Invalid subnet mask address in 1st digit. It should be 1-255."},
    {0, 255, "Invalid subnet mask address in 2nd digit. It should be 0-255."},
    {0, 255, "Invalid subnet mask address in 3rd digit. It should be 0-255."},
    {0, 254, "Invalid subnet mask address in 4th digit. It should be 0-254."},
};
const AddressRules kGatewayRules = {
    {1, 255, "Invalid gateway IP address in 1st digit. It should be 1-255."},
    {0, 255, "Invalid gateway IP address in 2nd digit. It should be 0-255."},
    {0, 255, "Invalid gateway IP address in 3rd digit. It should be 0-255."},
    {1, 254, "Invalid gateway IP address in 4th digit. It should be 1-254."},
};

const AddressRules& RulesOf(AddressField field) {
  switch (field) {
    case AddressField::IpAddress:
      return kIpAddressRules;
    case AddressField::Netmask:
      return kNetmaskRules;
    case AddressField::Gateway:
      break;
  }
  return kGatewayRules;
}

}  // namespace

std::optional<OctetFault> CheckAddress(AddressField field, const Octets& octets, bool blank) {
  if (field == AddressField::Gateway && blank) return std::nullopt;
  const AddressRules& rules = RulesOf(field);
  for (int i = 0; i < 4; ++i) {
    const int value = octets[static_cast<std::size_t>(i)];
    if (value < rules[i].lowest || value > rules[i].highest) return OctetFault{i, rules[i].message};
  }
  return std::nullopt;
}

}  // namespace quenby
