// A connection that must leave by one card, after the system answered the request to bind it
// there: bound to the card, to its address alone where the privilege is missing, or not at all.
#include <gtest/gtest.h>

#include <cerrno>

#include "protocol/socket_layer.h"

namespace quenby {
namespace {

TEST(CardBinding, OnlyAMissingPrivilegeFallsBackToTheAddressAlone) {
  const struct {
    int error;
    CardBinding binding;
  } cases[] = {
      {0, CardBinding::kToCard},
      // Linux before 5.7 without CAP_NET_RAW: the device is live, the check must still try.
      {EPERM, CardBinding::kToAddressOnly},
      {ENODEV, CardBinding::kFailed},  // the card went away
      {EINVAL, CardBinding::kFailed},
      {ENOPROTOOPT, CardBinding::kFailed},
  };
  for (const auto& c : cases) EXPECT_EQ(BindingAfterCardRequest(c.error), c.binding) << c.error;
}

}  // namespace
}  // namespace quenby
