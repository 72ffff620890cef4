#include "ui/data_exchange.h"

namespace ui {

HWND DataExchange::Item(int id) {
  HWND item = GetDlgItem(dialog_, id);
  if (!item) ok_ = false;
  return item;
}

void DataExchange::Bind(int id, Control& control) {
  if (HWND item = Item(id)) control.Attach(item);
}

void DataExchange::Text(int id, std::string& value, std::size_t max_length) {
  HWND item = Item(id);
  if (!item) return;
  Control field;
  field.Attach(item);
  if (saving_) {
    value = field.Text().substr(0, max_length);
    return;
  }
  SendMessageA(item, EM_LIMITTEXT, static_cast<WPARAM>(max_length), 0);
  field.SetText(value.substr(0, max_length));
}

}  // namespace ui
