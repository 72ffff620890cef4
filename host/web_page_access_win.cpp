// A device's web page on Windows: the window's WinINet check and its default-browser start.
#include <windows.h>

#include <wininet.h>

#include "host/registry_text.h"
#include "host/web_launcher.h"
#include "host/web_page_access.h"

namespace quenby {

// WinINet takes no interface: its connection follows the system's route.
bool HttpCheckFollowsInterface(const std::string&) {
  return false;
}

HttpReach AnswersHttp(const std::string& ip, const std::string&) {
  const std::optional<std::string> url = CheckUrl(ip);
  if (!url) return HttpReach::kNotAnswered;
  if (InternetCheckConnectionA(url->c_str(), FLAG_ICC_FORCE_CONNECTION, 0) != FALSE)
    return HttpReach::kAnswered;
  // WinINet tells a refusal from silence only by its timeout.
  return GetLastError() == ERROR_INTERNET_TIMEOUT ? HttpReach::kSilent : HttpReach::kNotAnswered;
}

std::optional<std::string> OpenWebPage(const std::string& ip) {
  if (!IsPlainDottedQuad(ip)) return "not an address to open: " + ip;
  unsigned last_start = 0;
  OpenInDefaultBrowser(
      ip,
      [](const std::string& subkey) {
        return ReadRegistryText(HKEY_LOCAL_MACHINE, subkey.c_str(), "");
      },
      [&](const std::string& command_line) {
        last_start = WinExec(command_line.c_str(), SW_HIDE);
        return last_start;
      });
  // Above 31: started.
  if (last_start > 31) return std::nullopt;
  return "the browser could not be started (result " + std::to_string(last_start) +
         "); open http://" + ip + " yourself";
}

}  // namespace quenby
