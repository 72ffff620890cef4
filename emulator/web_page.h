// The device's web page: what its HTTP server answers to the bytes a client has sent.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nasemu {

// Bytes of a request head the server reads at most; a longer head is refused.
inline constexpr std::size_t kMaxRequestHead = 8192;

// The whole answer to the request head that `received` begins with, once the head has ended
// (an empty line) or has grown past kMaxRequestHead; nothing while more is to come. GET and HEAD
// of any path get the page; another method gets 405, anything else that is no request line
// 400, a head too long 431. The server closes the connection after each answer.
std::optional<std::string> WebAnswer(std::string_view received, std::string_view device_name);

// The page: a small HTML document naming the device, with the name's markup characters escaped
// and its control bytes shown as '?'.
std::string WebPage(std::string_view device_name);

}  // namespace nasemu
