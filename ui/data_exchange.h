// Moves values between a dialog's controls and its members, one call per control id. The same
// DoDataExchange serves both directions: loading shows the members, saving reads them back.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "ui/controls.h"

namespace ui {

class DataExchange {
 public:
  DataExchange(HWND dialog, bool saving) : dialog_(dialog), saving_(saving) {}

  bool saving() const { return saving_; }
  // False once a control named by id was not in the dialog.
  bool ok() const { return ok_; }

  // Binds `control` to the dialog's control `id`.
  void Bind(int id, Control& control);
  // An edit field's text: the field takes at most `max_length` characters, and a saved value
  // is never longer.
  void Text(int id, std::string& value, std::size_t max_length);

 private:
  HWND Item(int id);

  HWND dialog_;
  bool saving_;
  bool ok_ = true;
};

}  // namespace ui
