// The program's message boxes: one OK button, a caption and an icon that always go together,
// and the dialog colours.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace ui {

enum class BoxKind {
  Error,         // "Error" with the stop icon
  Warning,       // "Warning" with the exclamation icon
  Confirm,       // "Confirm" with the information icon
  AddressError,  // "Error" with the information icon, for refused address input
  Plain,         // the program's name as caption, no icon
};

// Shows `text` modally over `owner` and returns when the user has pressed OK.
void ShowMessage(HWND owner, std::string_view text, BoxKind kind);

// The executable's file name without folder and extension.
std::string ProgramName();

}  // namespace ui
