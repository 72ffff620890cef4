// The emulated device's HTTP request head, arriving in pieces as the server reads it.
#include <string>

#include "emulator/web_page.h"
#include "tests/fuzz/fuzz_check.h"

using namespace nasemu;

namespace {

constexpr std::string_view kName = "<Archive & \"Co\">";

// The answer is a whole HTTP message: a status line, and a body as long as its header says.
void CheckAnswer(const std::string& answer) {
  FUZZ_CHECK(answer.rfind("HTTP/1.1 ", 0) == 0);
  const std::size_t head_end = answer.find("\r\n\r\n");
  FUZZ_CHECK(head_end != std::string::npos);
  const std::size_t length_at = answer.find("Content-Length: ");
  FUZZ_CHECK(length_at != std::string::npos && length_at < head_end);
  const std::size_t length = std::stoul(answer.substr(length_at + 16));
  const std::size_t body = answer.size() - head_end - 4;
  FUZZ_CHECK(body == length || body == 0);              // HEAD: no body
  FUZZ_CHECK(answer.find(kName) == std::string::npos);  // the name's markup escaped
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte sets the size of the pieces the client sends.
  const std::size_t piece = data[0] % 64 + 1;
  const std::string_view sent(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string received;
  for (std::size_t at = 0; at < sent.size(); at += piece) {
    // The server reads no more of a head than it keeps.
    const std::size_t room = kMaxRequestHead - received.size();
    received.append(sent.substr(at, std::min(piece, room)));
    if (const auto answer = WebAnswer(received, kName)) {
      CheckAnswer(*answer);
      return 0;
    }
    FUZZ_CHECK(received.size() < kMaxRequestHead);  // a full head always gets its answer
  }
  return 0;
}
