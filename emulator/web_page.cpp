#include "emulator/web_page.h"

#include <algorithm>
#include <vector>

namespace nasemu {
namespace {

// Where the head ends (past its empty line), or npos while it has not.
std::size_t HeadEnd(std::string_view received) {
  const std::size_t crlf = received.find("\r\n\r\n");
  const std::size_t lf = received.find("\n\n");
  const std::size_t end = std::min(crlf == std::string_view::npos ? crlf : crlf + 4,
                                   lf == std::string_view::npos ? lf : lf + 2);
  return end;
}

bool IsTokenCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsVisible(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte != 0x7F;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    const std::size_t blank = line.find(' ', start);
    words.push_back(line.substr(start, blank - start));
    if (blank == std::string_view::npos) return words;
    start = blank + 1;
  }
}

struct RequestLine {
  std::string_view method;
  bool valid = false;
};

// "METHOD TARGET HTTP/x.y", one blank between the three.
RequestLine ParseRequestLine(std::string_view head) {
  std::string_view line = head.substr(0, head.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto words = Words(line);
  if (words.size() != 3) return {};
  const std::string_view method = words[0], target = words[1], version = words[2];
  const bool valid =
      !method.empty() && std::all_of(method.begin(), method.end(), IsTokenCharacter) &&
      !target.empty() && std::all_of(target.begin(), target.end(), IsVisible) &&
      version.size() == 8 && version.substr(0, 5) == "HTTP/" && version[5] >= '0' &&
      version[5] <= '9' && version[6] == '.' && version[7] >= '0' && version[7] <= '9';
  return {method, valid};
}

std::string Answer(std::string_view status, std::string_view type, const std::string& body,
                   bool with_body, std::string_view extra_header = {}) {
  std::string answer = "HTTP/1.1 " + std::string(status) + "\r\n";
  answer += "Content-Type: " + std::string(type) + "\r\n";
  answer += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  answer += extra_header;
  answer += "Connection: close\r\n\r\n";
  if (with_body) answer += body;
  return answer;
}

std::string Refusal(std::string_view status, std::string_view extra_header = {}) {
  return Answer(status, "text/plain", std::string(status) + "\n", true, extra_header);
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    }
  }
  return out;
}

}  // namespace

std::string WebPage(std::string_view device_name) {
  const std::string name = Escaped(device_name);
  return "<!DOCTYPE html>\n<html><head><title>" + name + "</title></head>\n<body><h1>" + name +
         "</h1>\n<p>Web configuration of " + name + ".</p></body></html>\n";
}

std::optional<std::string> WebAnswer(std::string_view received, std::string_view device_name) {
  const std::size_t end = HeadEnd(received);
  if (end == std::string_view::npos && received.size() < kMaxRequestHead) return std::nullopt;
  if (end == std::string_view::npos || end > kMaxRequestHead)
    return Refusal("431 Request Header Fields Too Large");
  const RequestLine request = ParseRequestLine(received.substr(0, end));
  if (!request.valid) return Refusal("400 Bad Request");
  if (request.method != "GET" && request.method != "HEAD")
    return Refusal("405 Method Not Allowed", "Allow: GET, HEAD\r\n");
  return Answer("200 OK", "text/html", WebPage(device_name), request.method == "GET");
}

}  // namespace nasemu
