#include "install/share_layout.h"

namespace quenby {

std::optional<VolumeLayout> AskShareLayout(BoundedText& sharename,
                                           const std::function<QueryAnswer()>& ask) {
  for (int attempt = 0; attempt < kShareNameAttempts; ++attempt) {
    sharename.Clear();
    if (ask() == QueryAnswer::TooLong) return std::nullopt;
    if (!sharename.empty() && LayoutOfShareName(sharename.view())) break;
  }
  return LayoutOfShareName(sharename.view());
}

}  // namespace quenby
