// The cancel sequence that makes the calculator leave its receive state.
#include <vector>

#include "updater/frame_escape.h"
#include "updater/update_link.h"

namespace kestrel {

void UpdateLink::sendCancel() {
  if (port_) {
    if (port_->isSerial()) {
      port_->purgeOutput();
      port_->purgeInput();
      for (int i = 0; i < 10; ++i) {
        const uint8_t can = kCan;
        sendBytes(&can, 1, true);
      }
    } else if (streaming_) {
      sendRawBlock(kRawCancelCommand, nullptr, 0);
    } else {
      const std::vector<uint8_t> cans(10, kCan);
      sendBytes(cans.data(), cans.size(), true);
    }
  }
  pause(kCancelPauseMs);
}

}  // namespace kestrel
