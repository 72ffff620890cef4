// One set of dialog colours for the whole program: the background of every dialog and message
// box and of their static texts and group boxes, and the colour of that text. Edit fields,
// list views, combo boxes and push buttons keep the system colours.
#pragma once

#include <windows.h>

#include <optional>

namespace ui {

void SetDialogColours(COLORREF background, COLORREF text);

// The answer of a dialog procedure to a WM_CTLCOLOR* message: the background brush for the
// dialog itself and its static texts and group boxes; none (default colours) for the rest, or
// when no colours are set.
std::optional<INT_PTR> DialogColour(UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace ui
