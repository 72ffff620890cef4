// What the restart wait's looks for a device that did not confirm its install add up to: the
// device counts as restarted only when it answers after at least two looks in a row that did not
// hear it, since one look may miss a device that never went away (a lost request or answer, an
// answer later than the search listens).
#pragma once

namespace quenby {

inline constexpr int kSilentLooksOfARestart = 2;

class RestartWatch {
 public:
  // One look: whether the search by the device's id heard it.
  void CountLook(bool answers) {
    if (!answers) {
      ++silent_looks_;
      return;
    }
    seen_ = seen_ || silent_looks_ >= kSilentLooksOfARestart;
    silent_looks_ = 0;
  }
  bool RestartSeen() const { return seen_; }

 private:
  int silent_looks_ = 0;
  bool seen_ = false;
};

}  // namespace quenby
