#include "state/add_on_state.h"

namespace quenby {

int g_bBitTorrentMode = 0;
int g_bBitTorrentDone = 0;
int g_nLanguageRow = 0;
int g_bFlowAbandoned = 0;
int g_bExtendedCodepages = 0;

}  // namespace quenby
