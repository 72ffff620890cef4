// The window's and quenbyctl.exe's file writer: each payload through WritePayload onto the
// device's UNC path, a BitTorrent file staged in the local folder "C:\bt\" first.
#pragma once

#include "install/install_worker.h"

namespace quenby {

class Win32PayloadWriter final : public PayloadWriter {
 public:
  FileWrite Write(const InstallFile& file) override;
};

}  // namespace quenby
