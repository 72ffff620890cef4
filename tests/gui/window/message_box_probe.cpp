// Shows one message box in the program's colours, so that the tests can check every caption and
// icon pair: its kind from QUENBY_BOX_KIND (error, warning, confirm, address or plain), its text
// from QUENBY_BOX_TEXT. Exit status 2 for an unknown kind.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "ui/colours.h"
#include "ui/message_box.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const char* kind_variable = std::getenv("QUENBY_BOX_KIND");
  const char* text_variable = std::getenv("QUENBY_BOX_TEXT");
  const std::string kind = kind_variable ? kind_variable : "";
  const std::string text = text_variable ? text_variable : "";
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
