// Block transfers of the update link: data cut into 512-byte packets ended
// by an empty one and answered by a result, blocks received as 0x81
// packets, and the wait for a 0x89 result.
#include <algorithm>

#include "updater/be_bytes.h"
#include "updater/frame_codec.h"
#include "updater/osupd_types.h"
#include "updater/update_link.h"

namespace kestrel {

// Returns true only when the calculator answers with a non-zero result. A progressTotal below 0
// makes size the total, and a progressStart below 0 posts no progress.
bool UpdateLink::sendData(const uint8_t* data, size_t size, int64_t progressStart,
                          int64_t progressTotal) {
  const int64_t total = progressTotal < 0 ? static_cast<int64_t>(size) : progressTotal;
  size_t offset = 0;
  for (;;) {
    // A size of 1000 gives packets of 512, 488 and 0 bytes. The loop ends after the empty packet
    // has gone out, so a size of 0 still sends one.
    const size_t n = std::min(kMaxFrameData, size - offset);
    if (progressStart >= 0) postProgress(progressStart + static_cast<int64_t>(offset), total);
    if (!sendPacket(kCmdData, data + offset, n)) {
      sendCancel();
      flags_.failed = 1;
      return false;
    }
    if (n == 0) break;
    offset += n;
  }
  if (flags_.any()) return false;
  uint32_t value = 0;
  if (!waitResult(value) || value == 0) {
    flags_.failed = 1;
    return false;
  }
  return true;
}

// Returns the byte count, or -1 on failure. Once buffer is full the capacity passed on is 0, so
// only the empty end packet still fits.
int64_t UpdateLink::receiveData(uint8_t* buffer, size_t size, int64_t progressStart,
                                int64_t progressTotal) {
  size_t received = 0;
  for (;;) {
    uint8_t command = 0;
    int length = static_cast<int>(std::min(kMaxFrameData, size - received));
    if (!receivePacket(command, length, buffer + received)) return -1;
    if (command != kCmdAnswer) {
      sendCancel();
      flags_.failed = 1;
      return -1;
    }
    if (length == 0) return static_cast<int64_t>(received);
    received += static_cast<size_t>(length);
    if (progressTotal > 0) postProgress(progressStart + static_cast<int64_t>(received), progressTotal);
  }
}

// Other packets are skipped, but each uses up one of the kResultReceptions tries, as does a failed
// reception that set no run flag.
bool UpdateLink::waitResult(uint32_t& value) {
  for (int i = 0; i < kResultReceptions; ++i) {
    uint8_t command = 0;
    uint8_t data[4] = {};
    int length = 4;
    if (!receivePacket(command, length, data)) {
      if (flags_.any()) return false;
      continue;
    }
    if (command == kCmdResult && length == 4) {
      value = getBe32(data);
      return true;
    }
  }
  return false;
}

}  // namespace kestrel
