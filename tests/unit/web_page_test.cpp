// The emulated device's web page: answers to whole, partial, oversized and junk request heads,
// and a device name that carries markup.
#include <gtest/gtest.h>

#include "emulator/web_page.h"

namespace nasemu {
namespace {

std::string StatusLine(const std::string& answer) {
  return answer.substr(0, answer.find("\r\n"));
}

std::string Body(const std::string& answer) {
  const auto end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "(no head)" : answer.substr(end + 4);
}

TEST(WebPage, AnswersEachRequestHeadOnceItHasEnded) {
  const std::string page = WebPage("VELTROW-A");
  using namespace std::string_literals;
  const std::string junk = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n"s;
  const struct {
    std::string received;
    const char* status;  // nullptr: nothing yet
    std::string body;
  } cases[] = {
      {"GET / HTTP/1.1\r\nHost: 10.77.1.10\r\n\r\n", "HTTP/1.1 200 OK", page},
      {"GET /setup/index.html?x=1 HTTP/1.0\n\n", "HTTP/1.1 200 OK", page},
      {"HEAD / HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK", ""},
      {"POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 Method Not Allowed",
       "405 Method Not Allowed\n"},
      {"", nullptr, ""},
      {"GET / HTTP/1.1\r\nHost: 10.77.1.10\r\n", nullptr, ""},
      {"GET /\r\n\r\n", "HTTP/1.1 400 Bad Request", "400 Bad Request\n"},
      {"GET  / HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request", "400 Bad Request\n"},
      {"GET / FTP/1.0\r\n\r\n", "HTTP/1.1 400 Bad Request", "400 Bad Request\n"},
      {"G(T / HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request", "400 Bad Request\n"},
      {std::string("GET /\0 HTTP/1.1\r\n\r\n", 19), "HTTP/1.1 400 Bad Request",
       "400 Bad Request\n"},
      {junk, "HTTP/1.1 400 Bad Request", "400 Bad Request\n"},
      {"\r\n\r\n", "HTTP/1.1 400 Bad Request", "400 Bad Request\n"},
      {std::string(kMaxRequestHead - 1, 'x'), nullptr, ""},
      {std::string(kMaxRequestHead, 'x'), "HTTP/1.1 431 Request Header Fields Too Large",
       "431 Request Header Fields Too Large\n"},
      {"GET / HTTP/1.1\r\nX: " + std::string(kMaxRequestHead, 'a') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large", "431 Request Header Fields Too Large\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.received.substr(0, 40));
    const auto answer = WebAnswer(c.received, "VELTROW-A");
    if (!c.status) {
      EXPECT_EQ(answer, std::nullopt);
      continue;
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(StatusLine(*answer), c.status);
    EXPECT_EQ(Body(*answer), c.body);
    EXPECT_NE(answer->find("Connection: close\r\n"), std::string::npos);
  }
}

TEST(WebPage, TheHeadDescribesThePageAlsoForHead) {
  const std::string page = WebPage("VELTROW-A");
  const std::string length = "Content-Length: " + std::to_string(page.size()) + "\r\n";
  for (const char* method : {"GET", "HEAD"}) {
    SCOPED_TRACE(method);
    const auto answer = WebAnswer(std::string(method) + " / HTTP/1.1\r\n\r\n", "VELTROW-A");
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find("Content-Type: text/html\r\n"), std::string::npos);
    EXPECT_NE(answer->find(length), std::string::npos);
  }
  const auto refused = WebAnswer("DELETE / HTTP/1.1\r\n\r\n", "VELTROW-A");
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("Allow: GET, HEAD\r\n"), std::string::npos);
}

TEST(WebPage, NamesTheDeviceWithItsMarkupEscaped) {
  EXPECT_NE(WebPage("VELTROW-A").find("<title>VELTROW-A</title>"), std::string::npos);
  const std::string page = WebPage("<b>A&B</b> \"x\" 'y'\x01\x7f\xe9");
  EXPECT_NE(page.find("&lt;b&gt;A&amp;B&lt;/b&gt; &quot;x&quot; &#39;y&#39;??\xe9"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

}  // namespace
}  // namespace nasemu
