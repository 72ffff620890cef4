// An address text as the socket calls of either system take it.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include <string_view>

#include "protocol/dotted_quad.h"

namespace quenby {

// 0.0.0.0 for a text that is no address.
inline in_addr ToInAddr(std::string_view dotted) {
  in_addr address{};
  address.s_addr = htonl(HostOrder(dotted));
  return address;
}

}  // namespace quenby
