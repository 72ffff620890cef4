// The install dialog: "Loading....." while the add-on's files are copied onto the device. Two
// seconds after it opens its timer runs the install worker, which ends the dialog; Enter and Esc
// do nothing and it has no close box.
#pragma once

#include "resources/resource_ids.h"
#include "ui/dialog.h"

namespace quenby {

// The timer ids, which tell the worker which add-on to install.
inline constexpr UINT_PTR kInstallLanguageTimer = 1;
inline constexpr UINT_PTR kInstallBitTorrentTimer = 2;

class CInstallDlg : public ui::Dialog {
 public:
  CInstallDlg();

 private:
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  // Runs the install worker, then ends the dialog.
  void OnTimer(UINT_PTR nIDEvent);
};

}  // namespace quenby
