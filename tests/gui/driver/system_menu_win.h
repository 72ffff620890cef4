// The items of a window's system menu.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quenby::gui {

// "id<TAB>text" per item, "separator" for a separator.
std::vector<std::string> SystemMenuItems(HANDLE process, HWND window);

}  // namespace quenby::gui
