// Input as a user gives it: clicks, keys and choices, each waited for until the program has
// handled it (except a posted click, whose handler may open a modal box).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "tests/gui/driver/input_settling_win.h"

namespace quenby::gui {

// A control a user could not reach (hidden or disabled) fails the command.
void RequireUsable(HWND control);

// A button click that returns once its handler has returned.
void ClickButton(HWND button);
// A button click queued for the program; returns at once.
void PostClickButton(HWND button);
// A left click at that screen point of the control, through its message queue.
void ClickAt(const ProgramQueue& queue, HWND control, POINT screen);
// A left click on a list view row's first cell, or on empty space below the last row.
void ClickRow(const ProgramQueue& queue, HWND list, int row);
void ClickBelowRows(const ProgramQueue& queue, HWND list);
void PressKey(const ProgramQueue& queue, HWND window, std::uint8_t key);
// Clicks into an edit field (an address control's first field) and types `text` into whichever
// window has the program's keyboard focus, a character at a time.
void TypeText(const ProgramQueue& queue, HWND control, const std::string& text);
// Selects an item of a drop-down list and tells its parent, as a choice with the mouse does.
void SelectComboItem(const ProgramQueue& queue, HWND combo, int index);

}  // namespace quenby::gui
