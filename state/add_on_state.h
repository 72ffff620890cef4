// What the add-on flows share for the life of the process: the window's buttons set and read
// these, the installer's dialogs act on them.
#pragma once

namespace quenby {

// 1 from the BitTorrent button until its worker starts: the install dialog then installs the
// BitTorrent package instead of the language pack.
extern int g_bBitTorrentMode;
// 1 once both BitTorrent files were written and the device told.
extern int g_bBitTorrentDone;
// The Language dialog's row read at OK.
extern int g_nLanguageRow;
// 1 when an add-on flow ended without an installation; only a restart wait that ran to its end
// clears it. The add-on buttons refresh the main window only while it is 0.
extern int g_bFlowAbandoned;
// 1 when the last Language dialog found a device that takes rows 3, 4 and 5 too.
extern int g_bExtendedCodepages;

}  // namespace quenby
