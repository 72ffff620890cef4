// Reading a message box: its caption, its text and which system icon it shows.
#pragma once

#include <windows.h>

#include <string>

namespace quenby::gui {

// "caption<TAB>text<TAB>icon", icon one of stop, exclamation, information, question, none
// (other for an icon that is none of the system's).
std::string MessageBoxSummary(HANDLE process, HWND box);

}  // namespace quenby::gui
