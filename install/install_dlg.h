// The install dialog: "Loading....." while the add-on's files are copied onto the device. Two
// seconds after it opens its timer runs the install worker, which ends the dialog; Enter and Esc
// do nothing and it has no close box.
#pragma once

#include <string>

#include "install/payload_catalogue.h"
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
  // The install worker.
  void OnTimer(UINT_PTR nIDEvent);

  bool InstallBitTorrent(const std::string& volumePath);
  bool InstallLanguage(VolumeLayout layout, const std::string& volumePath, int row);
  void FailureEnding(UINT_PTR nIDEvent);
};

}  // namespace quenby
