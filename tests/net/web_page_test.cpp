// The emulated device's web page over a real connection from the bed's PC: served at whatever
// address the device has, refused when the device has none, and still served after junk.
#include "tests/net/net_fixture.h"

namespace quenby::test {
namespace {

// Exit status of the exchange when the connection could not be made.
constexpr int kNotConnected = 7;

// Sends `request` to port 80 of `ip` from the PC and gives back all that came back before the
// device closed the connection; or, without `read_answer`, closes the connection at once.
lanbed::CommandResult HttpExchange(const lanbed::LanBed& bed, const std::string& ip,
                                   const std::string& request, bool read_answer = true) {
  const std::string then = read_answer ? "timeout 10 cat <&3" : "exec 3>&-";
  return bed.RunInPc(
      {"bash", "-c", "exec 3<>\"/dev/tcp/$0/80\" || exit 7; printf '%s' \"$1\" >&3; " + then, ip,
       request},
      std::chrono::seconds(30));
}

std::string StatusLine(const lanbed::CommandResult& result) {
  return result.out.substr(0, result.out.find("\r\n"));
}

const std::string kGet = "GET / HTTP/1.1\r\nHost: device\r\n\r\n";

TEST(WebPage, ServedAtTheDevicesAddressAfterJunkAndAfterAMove) {
  lanbed::LanBed bed(
      Bed("web", 1, {PcInterface(0)},
          {Device(0, 10, "VELTROW <A&B>"), Device(0, 11, "VELTROW-B", {{"web_page", false}})}));
  const auto page = HttpExchange(bed, "10.77.1.10", kGet);
  ASSERT_EQ(page.exit_code, 0) << page.err;
  EXPECT_EQ(StatusLine(page), "HTTP/1.1 200 OK");
  EXPECT_NE(page.out.find("<h1>VELTROW &lt;A&amp;B&gt;</h1>"), std::string::npos) << page.out;

  EXPECT_EQ(HttpExchange(bed, "10.77.1.11", kGet).exit_code, kNotConnected);

  const struct {
    std::string request;
    const char* status;
  } junk[] = {
      {std::string(20000, 'x'), "HTTP/1.1 431 Request Header Fields Too Large"},
      {"\x16\x03\x01\x02\xfc\x03\x03\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"BREW /pot HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
  };
  for (const auto& j : junk) {
    SCOPED_TRACE(j.request.substr(0, 20));
    EXPECT_EQ(StatusLine(HttpExchange(bed, "10.77.1.10", j.request)), j.status);
  }
  // A client that gives up half-way through its request, or before it has sent anything.
  EXPECT_EQ(HttpExchange(bed, "10.77.1.10", "GET / HTTP/1.1\r\n", false).exit_code, 0);
  EXPECT_EQ(HttpExchange(bed, "10.77.1.10", "", false).exit_code, 0);
  EXPECT_EQ(StatusLine(HttpExchange(bed, "10.77.1.10", kGet)), "HTTP/1.1 200 OK");

  // The emulated device takes the empty administrator password.
  const auto moved =
      bed.RunInPc({"env", "QUENBY_PASSWORD=", Program("quenbyctl"), "set-static", "--device",
                   "10.77.1.10", "--ip", "10.77.1.50", "--netmask", "255.255.255.0"});
  ASSERT_EQ(moved.exit_code, 0) << moved.err;
  EXPECT_EQ(StatusLine(HttpExchange(bed, "10.77.1.50", kGet)), "HTTP/1.1 200 OK");
}

}  // namespace
}  // namespace quenby::test
