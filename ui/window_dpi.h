// The DPI a window is drawn at.
#pragma once

#include <windows.h>

namespace ui {

// GetDpiForWindow where the system has it (Windows 10 1607 on); before that the screen's
// LOGPIXELSX, which is the one DPI of every monitor there. 96 when neither can be read.
int WindowDpi(HWND window);

}  // namespace ui
