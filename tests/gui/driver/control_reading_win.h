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
// "items N selected K", then each item.
std::vector<std::string> ComboItems(HWND combo);
// "blank" or a.b.c.d.
std::string AddressText(HANDLE process, HWND address);
// "id<TAB>kind<TAB>text<TAB>left top right bottom" for each static control and group box.
std::vector<std::string> Statics(HWND window);

// Where a list view row is on the screen: the row's first cell, clipped to what is in sight.
RECT ListRowScreenRect(HANDLE process, HWND list, int row);

}  // namespace quenby::gui
