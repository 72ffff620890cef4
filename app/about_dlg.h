// The About box: the program's name, icon, notice and version, and an OK button.
#pragma once

#include "resources/resource_ids.h"
#include "ui/dialog.h"

namespace quenby {

class CAboutDlg : public ui::Dialog {
 public:
  explicit CAboutDlg(HWND parent) : Dialog(IDD_ABOUTBOX, parent) {}
};

}  // namespace quenby
