// The "Drive Mapping" group's drop-down list of drive letters.
#include "app/finder_dlg.h"
#include "state/process_state.h"

namespace quenby {

void CFinderDlg::FillDriveLetters() {
  m_driveLetters.Clear();
  const DriveLetterRows letters = BuildDriveLetterRows(g_driveTable, NetworkDrivesInUse());
  for (const std::string& row : letters.rows) m_driveLetters.Add(row);
  m_driveLetters.Select(letters.selected);
}

}  // namespace quenby
