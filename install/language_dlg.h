// The Language dialog: asks the device for its disk status and code page, then offers the nine
// languages with the device's own selected; OK installs the chosen one.
#pragma once

#include "resources/resource_ids.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace quenby {

class CLanguageDlg : public ui::Dialog {
 public:
  CLanguageDlg();

 private:
  void DoDataExchange(ui::DataExchange& exchange) override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnClose();
  void OnSelchangeLanguage();

  ui::ComboBox m_language;
};

}  // namespace quenby
