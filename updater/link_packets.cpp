// Packets of the update link: sending a frame with up to three attempts,
// receiving one through the state machine over decoded bytes, and the raw
// data blocks that carry the image on USB.
#include <cstring>
#include <vector>

#include "updater/be_bytes.h"
#include "updater/frame_codec.h"
#include "updater/frame_escape.h"
#include "updater/length_rule.h"
#include "updater/osupd_types.h"
#include "updater/update_link.h"

namespace kestrel {

// Blocks until the frame is accepted or given up. After the last failed attempt both failed and
// abort are set, so every later sendPacket returns at once.
bool UpdateLink::sendPacket(uint8_t command, const uint8_t* data, size_t length) {
  if (flags_.failed || flags_.abort) return false;
  // Built once outside the loop, so a repeat carries the same sequence number and the receiver can
  // tell it from a new packet.
  const std::vector<uint8_t> frame = BuildFrame(sendSeq_, command, data, length);
  for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
    bool ack = false;
    if (sendBytes(frame.data(), frame.size())) {
      if (serial()) {
        // The return value is not needed: on a timeout ack stays false, which leads to another
        // attempt just as a NAK does.
        waitAckNak(ack);
      } else {
        ack = true;
      }
    }
    if (ack) {
      ++sendSeq_;
      return true;
    }
    if (flags_.any()) break;
  }
  sendCancel();
  if (!lostSeen_) {
    postStatus(kStatusUnacknowledged);
    pause(100);
  }
  flags_.failed = 1;
  flags_.abort = 1;
  return false;
}

bool UpdateLink::sendPacket32(uint8_t command, uint32_t value) {
  uint8_t data[4];
  putBe32(data, value);
  return sendPacket(command, data, sizeof data);
}

// States: 0 waits for STX, 1 takes the sequence number, 2 the command, 3 the two length bytes, 4
// the data, 5 the two sum bytes, 6 judges the frame. capacityInOut goes in as the buffer size,
// negative meaning kMaxFrameData, and comes back as the number of bytes stored.
bool UpdateLink::receivePacket(uint8_t& command, int& capacityInOut, uint8_t* data) {
  const size_t capacity = capacityInOut < 0 ? kMaxFrameData : static_cast<size_t>(capacityInOut);
  int failures = 0;
  int state = 0;
  uint8_t seq = 0, cmd = 0, lengthLow = 0, sumLow = 0;
  uint32_t sum = 0;
  size_t length = 0, stored = 0, seen = 0;
  uint16_t received = 0;
  bool bad = false, repetition = false;
  bool lengthHalf = false, sumHalf = false;

  auto clearFrame = [&] {
    sum = 0;
    length = stored = seen = 0;
    bad = repetition = false;
    lengthHalf = sumHalf = false;
  };

  for (;;) {
    if (failures > kMaxReceiveFailures) {
      flags_.failed = 1;
      sendCancel();
      return false;
    }
    if (flags_.any()) return false;

    if (state == 0) {
      clearFrame();
      if (waitStx()) {
        state = 1;
      } else {
        ++failures;
      }
      continue;
    }

    if (state == 6) {
      if (serial() && port_) port_->purgeInput();
      // The sum covers sequence, command, length and data. Sequence 1, command 0x89, length 4 and
      // data 0, 0, 0, 1 give 0x8F, sent as 0x8F then 0x00.
      const bool sumOk = static_cast<uint16_t>(sum) == received;
      if (!sumOk || bad) {
        if (!serial()) {
          sendCancel();
          flags_.failed = 1;
          return false;
        }
        // A repetition means the sender missed the earlier ACK. It is acknowledged again but not
        // delivered; a NAK would make it come once more.
        sendByte(repetition && sumOk ? kAck : kNak);
        state = 0;
        continue;
      }
      failures = 0;
      if (serial()) sendByte(kAck);
      ++recvSeq_;
      // A filler is acknowledged and counted in the sequence like other packets, but the caller
      // never sees it.
      if (cmd == kCmdFiller) {
        state = 0;
        continue;
      }
      command = cmd;
      capacityInOut = static_cast<int>(stored);
      return true;
    }

    const LogicalByte lb = readDecoded();
    if (lb.kind == LogicalByte::kNone) {
      ++failures;
      state = 0;
      continue;
    }
    if (lb.kind == LogicalByte::kControl) {
      // An STX inside a frame means the previous one was cut short, so reading restarts at the
      // sequence number. Other control bytes are ignored.
      if (lb.value == kStx) {
        ++failures;
        clearFrame();
        state = 1;
      }
      continue;
    }
    const uint8_t b = lb.value;
    switch (state) {
      case 1:
        seq = b;
        sum += b;
        if (seq != recvSeq_) {
          bad = true;
          // The cast makes the number before 0 come out as 255.
          if (seq == static_cast<uint8_t>(recvSeq_ - 1)) repetition = true;
        }
        state = 2;
        break;
      case 2:
        cmd = b;
        sum += b;
        state = 3;
        break;
      case 3:
        sum += b;
        if (!lengthHalf) {
          lengthLow = b;
          lengthHalf = true;
          break;
        }
        length = lengthLow + 256u * b;
        if (!LengthRuleOk(cmd, length, capacity)) bad = true;
        // An empty packet must skip state 4, which would otherwise take the first sum byte as
        // data.
        state = length > 0 ? 4 : 5;
        break;
      case 4:
        sum += b;
        if (cmd == kCmdFiller) {
          if (b != 0) bad = true;
        } else if (stored < capacity && !repetition) {
          data[stored++] = b;
        }
        if (++seen == length) state = 5;
        break;
      case 5:
        if (!sumHalf) {
          sumLow = b;
          sumHalf = true;
          break;
        }
        received = static_cast<uint16_t>(sumLow + 256u * b);
        state = 6;
        break;
    }
  }
}

// The block has the same size whatever length is: short data is padded with zeros, longer data
// cut. The cancel command takes no data, so data may be null, and it is written even when run
// flags are set.
bool UpdateLink::sendRawBlock(uint8_t command, const uint8_t* data, size_t length) {
  std::vector<uint8_t> block(1 + kRawBlockData, 0);
  block[0] = command;
  if (command == kRawCancelCommand) {
    std::memset(block.data() + 1, kCan, kRawBlockData);
  } else {
    std::memcpy(block.data() + 1, data, std::min(length, kRawBlockData));
  }
  return sendBytes(block.data(), block.size(), command == kRawCancelCommand);
}

}  // namespace kestrel
