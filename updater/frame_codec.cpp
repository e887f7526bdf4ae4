/*
 * Turns one packet into the bytes that go on the line. The sum covers the unescaped values, so a
 * receiver has to undo the escaping before adding up, and the sum's own two bytes are escaped as
 * well.
 */
#include "updater/frame_codec.h"

#include "updater/frame_escape.h"

uint16_t FrameSum16(uint8_t sequence, uint8_t command, const uint8_t* data, size_t length) {
  uint32_t sum = sequence + command + (length & 0xFF) + ((length >> 8) & 0xFF);
  for (size_t i = 0; i < length; ++i) sum += data[i];
  return static_cast<uint16_t>(sum);
}

std::vector<uint8_t> BuildFrame(uint8_t sequence, uint8_t command, const uint8_t* data, size_t length) {
  std::vector<uint8_t> out;
  // Worst case, with each byte after the STX doubled: 13 bytes for an empty packet.
  out.reserve(1 + 2 * (6 + length));
  out.push_back(kestrel::kStx);
  kestrel::appendEscaped(out, sequence);
  kestrel::appendEscaped(out, command);
  kestrel::appendEscaped(out, static_cast<uint8_t>(length));
  kestrel::appendEscaped(out, static_cast<uint8_t>(length >> 8));
  for (size_t i = 0; i < length; ++i) kestrel::appendEscaped(out, data[i]);
  const uint16_t sum = FrameSum16(sequence, command, data, length);
  kestrel::appendEscaped(out, static_cast<uint8_t>(sum));
  kestrel::appendEscaped(out, static_cast<uint8_t>(sum >> 8));
  return out;
}
