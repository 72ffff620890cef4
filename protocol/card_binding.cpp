#include <cerrno>

#include "protocol/socket_layer.h"

namespace quenby {

CardBinding BindingAfterCardRequest(int error) {
  if (error == 0) return CardBinding::kToCard;
  // A kernel before 5.7 asks CAP_NET_RAW for it; the address alone still picks the source.
  if (error == EPERM) return CardBinding::kToAddressOnly;
  return CardBinding::kFailed;
}

}  // namespace quenby
