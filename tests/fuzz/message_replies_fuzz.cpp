// Every reader of a reply's bytes, on one datagram.
#include <algorithm>
#include <cstring>

#include "protocol/dotted_quad.h"
#include "protocol/message.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quenby;

namespace {

bool HasZero(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Datagram reply;
  reply.length = std::min(size, kBufferSize);
  std::memcpy(reply.bytes.data(), data, reply.length);

  ClientId client{};
  std::copy_n(reply.bytes.begin() + 1, 6, client.begin());
  FUZZ_CHECK(CheckEcho(reply, client) == (reply.length >= 7));
  KindOf(reply);

  const std::string address = ReplyAddressText(reply);
  FUZZ_CHECK(address.size() <= kAddressTextMax && DottedQuadBytes(address).has_value());

  const std::string value = ReplyValueText(reply);
  FUZZ_CHECK(!HasZero(value) && value.size() <= (reply.length > 28 ? reply.length - 28 : 0));

  const auto discovered = ReadDiscoveryReply(reply);
  if (!discovered) return 0;
  const MessageKind kind = KindOf(reply);
  FUZZ_CHECK(kind == MessageKind::DiscoverReply || kind == MessageKind::DiscoverReplyEx);
  FUZZ_CHECK(discovered->name.size() <= kNameMax && !HasZero(discovered->name));
  FUZZ_CHECK(discovered->ip == address);
  for (const std::string* text : {&discovered->netmask, &discovered->gateway})
    FUZZ_CHECK(text->size() <= kAddressTextMax && !HasZero(*text));
  FUZZ_CHECK(DottedQuadBytes(discovered->ip) == discovered->key.addr);
  return 0;
}
