// Finding the program's main window and the modal windows it opens.
#pragma once

#include <windows.h>

namespace quenby::gui {

// The program's main window: visible, top level, titled "Veltrow Quenby Utility", with the
// device list (control 1000). nullptr while there is none.
HWND FindMainWindow();
// A visible dialog of the main window's thread other than the main window itself (the About
// dialog, a message box). nullptr while there is none.
HWND FindModalWindow(HWND main);
// A visible message box of any program (a dialog with the box's text control, 0xFFFF), for a
// program whose only window is a box. nullptr while there is none.
HWND FindMessageBox();

}  // namespace quenby::gui
