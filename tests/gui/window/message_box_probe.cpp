// Shows one message box of the kind its command line names, in the program's colours, so that
// the tests can check every caption and icon pair: message_box_probe KIND TEXT, KIND one of
// error, warning, confirm, address, plain.
#include <windows.h>

#include <string>

#include "ui/colours.h"
#include "ui/message_box.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  const std::string line = command_line;
  const auto blank = line.find(' ');
  const std::string kind = line.substr(0, blank);
  const std::string text = blank == std::string::npos ? "" : line.substr(blank + 1);
  const struct {
    const char* name;
    ui::BoxKind kind;
  } kinds[] = {{"error", ui::BoxKind::Error},
               {"warning", ui::BoxKind::Warning},
               {"confirm", ui::BoxKind::Confirm},
               {"address", ui::BoxKind::AddressError},
               {"plain", ui::BoxKind::Plain}};
  for (const auto& entry : kinds) {
    if (kind != entry.name) continue;
    ui::SetDialogColours(RGB(0, 98, 147), RGB(255, 255, 255));
    ui::ShowMessage(nullptr, text, entry.kind);
    return 0;
  }
  return 2;
}
