/*
 * Replaces control bytes in frame content with two-byte pairs, so a bare 0x02 never comes from
 * content: it travels as 0x10 0x22.
 */
#include "updater/frame_escape.h"

namespace kestrel {

bool isEscapedByte(uint8_t b) {
  switch (b) {
    case 0x01: case 0x02: case 0x04: case kEnq: case kAck: case kDle: case kNak: case kCan:
      return true;
    default:
      return false;
  }
}

void appendEscaped(std::vector<uint8_t>& out, uint8_t b) {
  if (isEscapedByte(b)) {
    out.push_back(kDle);
    out.push_back(static_cast<uint8_t>(b + kEscapeOffset));
  } else {
    out.push_back(b);
  }
}

}  // namespace kestrel
