// The program's start: the network first, then the main dialog, whose end is the program's.
#include <windows.h>

#include <commctrl.h>
#include <conio.h>

#include <string>

#include "app/finder_dlg.h"
#include "protocol/clock.h"
#include "state/process_state.h"
#include "ui/colours.h"

namespace quenby {

namespace {

// The queries' trace lines go to the process console when one is attached, and nowhere else.
void TraceToConsole(std::string_view line) {
  if (GetConsoleWindow()) _cprintf("%s", std::string(line).c_str());
}

}  // namespace

// The application object: it holds nothing; its one job is the start-up step.
class CFinderApp {
 public:
  int InitInstance();
};

int CFinderApp::InitInstance() {
  // The list views and address controls are common controls.
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES};
  InitCommonControlsEx(&classes);

  if (!StartNetwork(g_protocol.session, PlatformSockets(), SystemClock())) return 1;
  g_protocol.trace = &TraceToConsole;

  CFinderDlg dialog;
  ui::SetDialogColours(RGB(0, 98, 147), RGB(255, 255, 255));
  dialog.DoModal();
  return 0;
}

}  // namespace quenby

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  quenby::CFinderApp application;
  return application.InitInstance();
}
