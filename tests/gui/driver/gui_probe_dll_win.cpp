// The driver's probe: runs in the program's process on a thread of its own that the driver
// starts, reads what the driver asked for and writes the answer into the request.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/gui/driver/probe_request.h"

namespace {

using quenby::gui::ProbeOperation;
using quenby::gui::ProbeRequest;

// How long the program's window thread may take to answer; it may be busy in a handler.
const UINT kAnswerLimitMs = 20000;

bool SystemMenu(HWND window, std::string& reply) {
  HMENU menu = GetSystemMenu(window, FALSE);
  const int count = menu == nullptr ? -1 : GetMenuItemCount(menu);
  if (count < 0) {
    reply = "the window has no system menu";
    return false;
  }
  for (int item = 0; item < count; ++item) {
    char text[512] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text - 1;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(item), TRUE, &info)) {
      reply = "cannot read system menu item " + std::to_string(item);
      return false;
    }
    if (info.fType & MFT_SEPARATOR)
      reply += "separator\n";
    else
      reply += std::to_string(info.wID) + "\t" + text + "\n";
  }
  return true;
}

// The program loaded the system icons shared, so its handles are the ones LoadIcon gives here.
bool IconName(HWND control, std::string& reply) {
  DWORD_PTR icon = 0;
  if (!SendMessageTimeoutA(control, STM_GETICON, 0, 0, SMTO_NORMAL, kAnswerLimitMs, &icon)) {
    reply = "the icon control did not answer";
    return false;
  }
  struct Candidate {
    LPCSTR id;
    const char* name;
  };
  const Candidate candidates[] = {{IDI_HAND, "stop"},
                                  {IDI_EXCLAMATION, "exclamation"},
                                  {IDI_ASTERISK, "information"},
                                  {IDI_QUESTION, "question"}};
  reply = "none";
  if (icon == 0) return true;
  for (const Candidate& candidate : candidates)
    if (reinterpret_cast<DWORD_PTR>(LoadIconA(nullptr, candidate.id)) == icon)
      reply = candidate.name;
  if (reply == "none") reply = "other";
  return true;
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI QuenbyProbe(void* parameter) {
  auto* request = static_cast<ProbeRequest*>(parameter);
  HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(request->window));
  std::string reply;
  bool ok = false;
  switch (request->operation) {
    case ProbeOperation::kSystemMenu:
      ok = SystemMenu(window, reply);
      break;
    case ProbeOperation::kIconName:
      ok = IconName(window, reply);
      break;
    default:
      reply = "unknown probe operation";
  }
  std::snprintf(request->reply, sizeof request->reply, "%s", reply.c_str());
  request->ok = ok && reply.size() < sizeof request->reply ? 1 : 0;
  return 0;
}
