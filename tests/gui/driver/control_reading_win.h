// Reading what the program's controls show, across the process boundary.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quenby::gui {

// "rows N", then each row (see ListRow).
std::vector<std::string> ListRows(HANDLE process, HWND list);
// "heading<TAB>width" for each column.
std::vector<std::string> ListColumns(HANDLE process, HWND list);
// As ListColumns, each line with the width of the heading's text in the list's font.
std::vector<std::string> ListHeadings(HANDLE process, HWND list);
// "items N selected K", then each item.
std::vector<std::string> ComboItems(HWND combo);
// "blank" or a.b.c.d.
std::string AddressText(HANDLE process, HWND address);
// "id<TAB>kind<TAB>text<TAB>left top right bottom" for each static control and group box.
std::vector<std::string> Statics(HWND window);

// An address control's four field windows from the left; none for any other control.
std::vector<HWND> AddressFields(HWND control);
// The control of `window` with the program's keyboard focus: "ID", "ID FIELD" inside an address
// control, or "none".
std::string FocusText(HWND window);
// "masked" when an edit field shows a password character, else "plain".
std::string MaskedText(HWND edit);

// Where a list view row is on the screen: the row's first cell, clipped to what is in sight.
RECT ListRowScreenRect(HANDLE process, HWND list, int row);

}  // namespace quenby::gui
