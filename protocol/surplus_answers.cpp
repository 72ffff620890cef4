#include "protocol/surplus_answers.h"

#include <algorithm>
#include <numeric>

namespace quenby {

void SurplusAnswers::Expect(SocketHandle socket, const Datagram& answer, int sends,
                            std::chrono::milliseconds until) {
  if (sends <= 1) return;
  const auto view = answer.View();
  copies_.push_back({socket, {view.begin(), view.end()}, sends - 1, until});
}

bool SurplusAnswers::Take(SocketHandle socket, const Datagram& datagram,
                          std::chrono::milliseconds now) {
  std::erase_if(copies_, [&](const Copies& copies) { return copies.until < now; });
  const auto view = datagram.View();
  const auto found = std::find_if(copies_.begin(), copies_.end(), [&](const Copies& copies) {
    return copies.socket == socket && std::ranges::equal(copies.bytes, view);
  });
  if (found == copies_.end()) return false;
  if (--found->count == 0) copies_.erase(found);
  return true;
}

int SurplusAnswers::Expected(std::chrono::milliseconds now) const {
  return std::accumulate(copies_.begin(), copies_.end(), 0, [&](int sum, const Copies& copies) {
    return copies.until < now ? sum : sum + copies.count;
  });
}

}  // namespace quenby
