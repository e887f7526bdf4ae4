// Streaming the image: batches of frames (command-1 packets on a serial
// port, raw blocks on USB), the calculator's answer after the first batch,
// and the final comparison of byte sums.
#include <algorithm>

#include "updater/romwright_engine.h"

namespace kestrel {

int RomwrightEngine::WriteImage(const uint8_t* data, size_t size, bool batchCheck) {
  const bool serial = link_.serial();
  const size_t frameBytes = serial ? 512 : kRawBlockData;
  const int64_t total = static_cast<int64_t>(size);
  link_.postProgress(0, total);
  if (!serial) link_.setStreaming(true);

  // Checked in the negotiation too; a batch without frames never ends.
  const size_t framesPerBatch = deviceInfo_.batchBlocks() / (frameBytes / 512);
  if (framesPerBatch == 0) flags_.failed = 1;

  uint32_t sum = 0;
  size_t sent = 0;
  bool firstBatch = true;
  while (sent < size && !flags_.any()) {
    bool lastHadData = false;
    for (size_t frame = 0; frame < framesPerBatch && sent < size; ++frame) {
      const size_t n = std::min(frameBytes, size - sent);
      for (size_t i = 0; i < n; ++i) sum += data[sent + i];
      const bool ok = serial ? link_.sendPacket(kCmdData, data + sent, n)
                             : link_.sendRawBlock(kRawImageCommand, data + sent, n);
      if (!ok) {
        flags_.failed = 1;
        break;
      }
      sent += n;
      lastHadData = n > 0;
      link_.postProgress(static_cast<int64_t>(sent), total);
    }
    if (flags_.any()) break;
    if (serial && lastHadData) {
      if (!link_.sendPacket(kCmdData, nullptr, 0)) break;
    }
    if (firstBatch && batchCheck) {
      uint32_t answer = 0;
      if (!link_.waitResult(answer) || answer != 0) {
        flags_.failed = 1;
        break;
      }
    }
    firstBatch = false;
  }

  link_.setStreaming(false);
  // A calculator that is gone verifies nothing: the run ends with the
  // read/write failure already shown, not with "verifying".
  if (link_.lostSeen()) return kRunFailure;
  // Nor does a write that failed or was aborted: its error (a CAN storm,
  // an unacknowledged packet, a refused first batch) stays the last status
  // the host sees, not a "verifying" that never happens.
  const bool ended = flags_.failed || flags_.abort;
  if (!ended) link_.postStatus(kStatusVerifying);
  link_.resetLink();
  if (ended) return kRunFailure;

  uint32_t calculatorSum = 0;
  if (!link_.waitResult(calculatorSum)) {
    link_.sendCancel();
    return kRunFailure;
  }
  const bool equal = calculatorSum == sum;
  // Over a serial line the verdict is acknowledged; an update counts as
  // complete only once the calculator has taken it.
  if (!link_.sendPacket32(kCmdResult, equal ? 0xFFFFFFFFu : 0u)) return kRunFailure;
  if (equal) return kRunSuccess;
  link_.pause(100);
  link_.sendCancel();
  return kRunFailure;
}

}  // namespace kestrel
