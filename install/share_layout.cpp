#include "install/share_layout.h"

namespace quenby {

std::optional<VolumeLayout> AskShareLayout(BoundedText& sharename,
                                           const std::function<QueryAnswer()>& ask,
                                           const std::function<bool()>& give_up) {
  for (int attempt = 0; attempt < kShareNameAttempts; ++attempt) {
    sharename.Clear();
    if (ask() == QueryAnswer::TooLong) return std::nullopt;
    if (!sharename.empty() && LayoutOfShareName(sharename.view())) break;
    if (give_up && give_up()) break;
  }
  return LayoutOfShareName(sharename.view());
}

}  // namespace quenby
