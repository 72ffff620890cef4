#include "tests/gui/driver/control_reading_win.h"

#include <commctrl.h>

#include <algorithm>

#include "tests/gui/driver/driver_command.h"
#include "tests/gui/driver/remote_memory_win.h"
#include "tests/gui/driver/window_basics_win.h"

namespace quenby::gui {
namespace {

constexpr std::size_t kTextLimit = 1024;

int ColumnCount(HWND list) {
  HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER));
  return header == nullptr ? 1 : static_cast<int>(Send(header, HDM_GETITEMCOUNT));
}

// Room in the target for a structure and the text buffer behind it.
constexpr std::size_t kRemoteSize = 64 + (kTextLimit + 1) * sizeof(wchar_t);

std::string CellText(HWND list, RemoteMemory& memory, int row, int column) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = static_cast<wchar_t*>(memory.At(sizeof item));
  item.cchTextMax = static_cast<int>(kTextLimit);
  const wchar_t nothing = L'\0';
  memory.Write(&item, sizeof item);
  memory.Write(&nothing, sizeof nothing, sizeof item);
  SendWide(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), memory.Param());
  return memory.ReadText(sizeof item, kTextLimit);
}

std::string StaticKind(HWND control) {
  const auto style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
  if (ClassName(control) == "Button") return "group";
  switch (style & SS_TYPEMASK) {
    case SS_ICON:
      return "icon";
    case SS_BITMAP:
      return "bitmap";
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
    case SS_ETCHEDFRAME:
      return "frame";
    default:
      return "text";
  }
}

bool IsStaticOrGroup(HWND control) {
  const std::string name = ClassName(control);
  if (_stricmp(name.c_str(), "Static") == 0) return true;
  const auto style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
  return _stricmp(name.c_str(), "Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX;
}

BOOL CALLBACK AddChild(HWND child, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
  return TRUE;
}

}  // namespace

std::vector<std::string> ListRows(HANDLE process, HWND list) {
  const int rows = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
  const int columns = ColumnCount(list);
  RemoteMemory memory(process, kRemoteSize);
  std::vector<std::string> lines{"rows " + std::to_string(rows)};
  for (int row = 0; row < rows; ++row) {
    std::vector<std::string> cells;
    for (int column = 0; column < columns; ++column)
      cells.push_back(CellText(list, memory, row, column));
    const bool selected =
        Send(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED;
    lines.push_back(ListRow(cells, selected));
  }
  return lines;
}

namespace {

// Per column "heading<TAB>width", and with `text_width` the width the list's own font gives the
// heading's text as a third field.
std::vector<std::string> ColumnLines(HANDLE process, HWND list, bool text_width) {
  RemoteMemory memory(process, kRemoteSize);
  std::vector<std::string> lines;
  for (int column = 0; column < ColumnCount(list); ++column) {
    LVCOLUMNW heading{};
    heading.mask = LVCF_TEXT | LVCF_WIDTH;
    heading.pszText = static_cast<wchar_t*>(memory.At(sizeof heading));
    heading.cchTextMax = static_cast<int>(kTextLimit);
    const wchar_t nothing = L'\0';
    memory.Write(&heading, sizeof heading);
    memory.Write(&nothing, sizeof nothing, sizeof heading);
    if (!SendWide(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), memory.Param()))
      throw CommandFailed("cannot read column " + std::to_string(column));
    memory.Read(&heading, sizeof heading);
    std::string line =
        OneLine(memory.ReadText(sizeof heading, kTextLimit)) + "\t" + std::to_string(heading.cx);
    if (text_width)
      line += "\t" + std::to_string(SendWide(list, LVM_GETSTRINGWIDTHW, 0,
                                             reinterpret_cast<LPARAM>(memory.At(sizeof heading))));
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::vector<std::string> ListColumns(HANDLE process, HWND list) {
  return ColumnLines(process, list, false);
}

std::vector<std::string> ListHeadings(HANDLE process, HWND list) {
  return ColumnLines(process, list, true);
}

std::vector<std::string> ComboItems(HWND combo) {
  const auto count = static_cast<int>(Send(combo, CB_GETCOUNT));
  const auto selected = static_cast<int>(Send(combo, CB_GETCURSEL));
  std::vector<std::string> lines{"items " + std::to_string(count) + " selected " +
                                 std::to_string(selected)};
  for (int item = 0; item < count; ++item) {
    const auto length = SendWide(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
    std::vector<wchar_t> text(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, L'\0');
    // CB_GETLBTEXT is one of the messages the system copies between processes.
    SendWide(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
    lines.push_back(OneLine(Utf8(text.data())));
  }
  return lines;
}

std::string AddressText(HANDLE process, HWND address) {
  if (Send(address, IPM_ISBLANK)) return "blank";
  RemoteMemory memory(process, sizeof(DWORD));
  Send(address, IPM_GETADDRESS, 0, memory.Param());
  DWORD packed = 0;
  memory.Read(&packed, sizeof packed);
  return DottedAddress(packed);
}

std::vector<HWND> AddressFields(HWND control) {
  if (ClassName(control) != WC_IPADDRESSA) return {};
  std::vector<HWND> fields;
  EnumChildWindows(control, AddChild, reinterpret_cast<LPARAM>(&fields));
  std::sort(fields.begin(), fields.end(),
            [](HWND a, HWND b) { return ScreenRect(a).left < ScreenRect(b).left; });
  return fields;
}

std::string FocusText(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ||
      info.hwndFocus == nullptr)
    return "none";
  HWND focus = info.hwndFocus;
  if (GetParent(focus) == window || focus == window) return std::to_string(ControlId(focus));
  HWND control = GetParent(focus);
  const std::vector<HWND> fields = AddressFields(control);
  const auto field = std::find(fields.begin(), fields.end(), focus);
  if (GetParent(control) != window || field == fields.end()) return "none";
  return std::to_string(ControlId(control)) + " " + std::to_string(field - fields.begin());
}

std::string MaskedText(HWND edit) {
  return Send(edit, EM_GETPASSWORDCHAR) != 0 ? "masked" : "plain";
}

std::vector<std::string> Statics(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(window, AddChild, reinterpret_cast<LPARAM>(&children));
  std::vector<std::string> lines;
  for (HWND child : children) {
    if (GetParent(child) != window || !IsStaticOrGroup(child)) continue;
    lines.push_back(std::to_string(ControlId(child)) + "\t" + StaticKind(child) + "\t" +
                    OneLine(WindowText(child)) + "\t" + RectText(ScreenRect(child)));
  }
  return lines;
}

RECT ListRowScreenRect(HANDLE process, HWND list, int row) {
  const int rows = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
  if (row < 0 || row >= rows)
    throw CommandFailed("no row " + std::to_string(row) + " (the list has " + std::to_string(rows) +
                        ")");
  RemoteMemory memory(process, sizeof(RECT));
  RECT cell{};
  cell.left = LVIR_LABEL;
  memory.Write(&cell, sizeof cell);
  if (!Send(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), memory.Param()))
    throw CommandFailed("cannot find row " + std::to_string(row));
  memory.Read(&cell, sizeof cell);
  RECT client{};
  GetClientRect(list, &client);
  RECT visible{};
  if (!IntersectRect(&visible, &cell, &client))
    throw CommandFailed("row " + std::to_string(row) + " is scrolled out of sight");
  MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&visible), 2);
  return visible;
}

}  // namespace quenby::gui
