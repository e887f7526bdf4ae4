// The cancel sequence that makes the calculator leave its receive state.
// On a channel that is lost it is tried once and given up at the first
// byte that does not go out: no calculator is left to hear it.
#include <vector>

#include "updater/frame_escape.h"
#include "updater/update_link.h"

namespace kestrel {

void UpdateLink::sendCancel() {
  if (lostSeen_) {
    if (cancelTriedAfterLoss_) return;
    cancelTriedAfterLoss_ = true;
  }
  if (port_) {
    if (port_->isSerial()) {
      port_->purgeOutput();
      port_->purgeInput();
      for (int i = 0; i < 10; ++i) {
        const uint8_t can = kCan;
        if (!sendBytes(&can, 1, true) && lostSeen_) break;
      }
    } else if (streaming_) {
      sendRawBlock(kRawCancelCommand, nullptr, 0);
    } else {
      const std::vector<uint8_t> cans(10, kCan);
      sendBytes(cans.data(), cans.size(), true);
    }
  }
  if (!lostSeen_) pause(kCancelPauseMs);
}

}  // namespace kestrel
