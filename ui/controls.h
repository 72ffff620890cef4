// Thin wrappers over the handles of a dialog's controls, one small class per kind. A wrapper
// holds no state of its own but the handle that data exchange binds to it.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

class Control {
 public:
  HWND hwnd() const { return hwnd_; }
  void Attach(HWND hwnd) { hwnd_ = hwnd; }
  bool attached() const { return hwnd_ != nullptr; }

  void Enable(bool enabled) const { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
  bool IsEnabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
  void Show(bool visible) const { ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE); }
  void Focus() const { SetFocus(hwnd_); }
  void SetText(std::string_view text) const;
  std::string Text() const;

 private:
  HWND hwnd_ = nullptr;
};

class Button : public Control {};

class ListView : public Control {
 public:
  void SetExtendedStyle(DWORD style) const;
  void InsertColumn(int column, std::string_view heading, int width) const;
  void SetColumnWidth(int column, int width) const;
  // Inserts a row at `row` with `text` in column 0; the row's index, or -1.
  int InsertRow(int row, std::string_view text) const;
  void SetCell(int row, int column, std::string_view text) const;
  std::string Cell(int row, int column) const;
  void DeleteAllRows() const;
  int RowCount() const;
  int TopRow() const;
  bool IsSelected(int row) const;
  // Paints the list again at once rather than at the next idle moment.
  void Redraw() const;
};

class ComboBox : public Control {
 public:
  void Clear() const;
  int Add(std::string_view text) const;
  // Selects row `index` (-1: none); raises no selection-change notification.
  void Select(int index) const;
  int Selected() const;
  int Count() const;
  std::string Row(int index) const;
};

// An IP address control (four octet fields).
class IpAddressControl : public Control {
 public:
  using Octets = std::array<std::uint8_t, 4>;
  void Clear() const;
  void SetOctets(const Octets& octets) const;
  // The four fields as shown; blank fields read as 0.
  Octets GetOctets() const;
  bool IsBlank() const;
  // Puts the keyboard focus into one field, 0 to 3 from the left.
  void FocusField(int field) const;
};

}  // namespace ui
