#include "ui/controls.h"

#include <commctrl.h>

#include <vector>

namespace ui {

namespace {

// The Win32 list-view and combo calls take writable texts; these keep a copy alive.
std::vector<char> Writable(std::string_view text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  return buffer;
}

}  // namespace

void Control::SetText(std::string_view text) const {
  SetWindowTextA(hwnd_, Writable(text).data());
}

std::string Control::Text() const {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextA(hwnd_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void ListView::SetExtendedStyle(DWORD style) const {
  SendMessageA(hwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style));
}

void ListView::InsertColumn(int column, std::string_view heading, int width) const {
  auto text = Writable(heading);
  LVCOLUMNA entry{};
  entry.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  entry.fmt = LVCFMT_LEFT;
  entry.cx = width;
  entry.pszText = text.data();
  entry.iSubItem = column;
  SendMessageA(hwnd(), LVM_INSERTCOLUMNA, static_cast<WPARAM>(column),
               reinterpret_cast<LPARAM>(&entry));
}

void ListView::SetColumnWidth(int column, int width) const {
  SendMessageA(hwnd(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

int ListView::InsertRow(int row, std::string_view text) const {
  auto buffer = Writable(text);
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = buffer.data();
  return static_cast<int>(
      SendMessageA(hwnd(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void ListView::SetCell(int row, int column, std::string_view text) const {
  auto buffer = Writable(text);
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buffer.data();
  SendMessageA(hwnd(), LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

std::string ListView::Cell(int row, int column) const {
  // A cell longer than the buffer comes back cut; grow until it fits.
  for (std::size_t size = 256;; size *= 4) {
    std::vector<char> buffer(size, '\0');
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(size);
    const auto length = static_cast<std::size_t>(SendMessageA(
        hwnd(), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    if (length + 1 < size) return std::string(buffer.data(), length);
  }
}

void ListView::DeleteAllRows() const {
  SendMessageA(hwnd(), LVM_DELETEALLITEMS, 0, 0);
}

int ListView::RowCount() const {
  return static_cast<int>(SendMessageA(hwnd(), LVM_GETITEMCOUNT, 0, 0));
}

int ListView::TopRow() const {
  return static_cast<int>(SendMessageA(hwnd(), LVM_GETTOPINDEX, 0, 0));
}

bool ListView::IsSelected(int row) const {
  return SendMessageA(hwnd(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) != 0;
}

void ListView::Redraw() const {
  InvalidateRect(hwnd(), nullptr, TRUE);
  UpdateWindow(hwnd());
}

void ComboBox::Clear() const {
  SendMessageA(hwnd(), CB_RESETCONTENT, 0, 0);
}

int ComboBox::Add(std::string_view text) const {
  auto buffer = Writable(text);
  return static_cast<int>(
      SendMessageA(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(buffer.data())));
}

void ComboBox::Select(int index) const {
  SendMessageA(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int ComboBox::Selected() const {
  return static_cast<int>(SendMessageA(hwnd(), CB_GETCURSEL, 0, 0));
}

int ComboBox::Count() const {
  return static_cast<int>(SendMessageA(hwnd(), CB_GETCOUNT, 0, 0));
}

std::string ComboBox::Row(int index) const {
  const auto length = SendMessageA(hwnd(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(hwnd(), CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(buffer.data()));
  return buffer.data();
}

void IpAddressControl::Clear() const {
  SendMessageA(hwnd(), IPM_CLEARADDRESS, 0, 0);
}

void IpAddressControl::SetOctets(const Octets& octets) const {
  SendMessageA(hwnd(), IPM_SETADDRESS, 0,
               static_cast<LPARAM>(MAKEIPADDRESS(octets[0], octets[1], octets[2], octets[3])));
}

IpAddressControl::Octets IpAddressControl::GetOctets() const {
  DWORD address = 0;
  SendMessageA(hwnd(), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
  return {static_cast<std::uint8_t>(FIRST_IPADDRESS(address)),
          static_cast<std::uint8_t>(SECOND_IPADDRESS(address)),
          static_cast<std::uint8_t>(THIRD_IPADDRESS(address)),
          static_cast<std::uint8_t>(FOURTH_IPADDRESS(address))};
}

bool IpAddressControl::IsBlank() const {
  return SendMessageA(hwnd(), IPM_ISBLANK, 0, 0) != 0;
}

void IpAddressControl::FocusField(int field) const {
  SendMessageA(hwnd(), IPM_SETFOCUS, static_cast<WPARAM>(field), 0);
}

}  // namespace ui
