#pragma once
// The calculator's packets for test scripts, built straight from the byte
// layout (hex header fields, escaped bodies, two's complement checksum)
// without the library's packet code, so that a framing fault in the library
// cannot cancel out against the tests.
#include <cstdint>
#include <string>
#include <vector>

#include "testing/hex.h"

namespace linkproto::testing::peer {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Hex(unsigned value, int digits) { return testsupport::AsciiHex(value, digits); }

inline Bytes Escape(const Bytes& raw) {
  Bytes out;
  for (std::uint8_t b : raw) {
    if (b < 0x20) {
      out.push_back(0x5C);
      out.push_back(static_cast<std::uint8_t>(b + 0x20));
    } else if (b == 0x5C) {
      out.push_back(0x5C);
      out.push_back(0x5C);
    } else {
      out.push_back(b);
    }
  }
  return out;
}

inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// type, sequence, length, body (as sent), checksum; `sum` replaces the
// checksum when given.
inline Bytes DataPacket(std::uint8_t type, std::uint8_t sequence, const Bytes& body, int sum = -1) {
  Bytes covered = Hex(static_cast<unsigned>(body.size()), 4);
  Append(covered, body);
  unsigned total = 0;
  for (std::uint8_t b : covered) total += b;
  const unsigned checksum = sum >= 0 ? static_cast<unsigned>(sum) : (256 - total % 256) % 256;
  Bytes out = {type};
  Append(out, Hex(sequence, 2));
  Append(out, covered);
  Append(out, Hex(checksum, 2));
  return out;
}

// A command: the code as hex4, the parameters escaped, then `hexTail`
// (hex text the protocol appends unescaped).
inline Bytes Command(std::uint8_t sequence, unsigned code, const Bytes& params = {}, const Bytes& hexTail = {},
                     int sum = -1) {
  Bytes body = Hex(code, 4);
  Append(body, Escape(params));
  Append(body, hexTail);
  return DataPacket(1, sequence, body, sum);
}

inline Bytes Block(std::uint8_t sequence, const Bytes& data, int sum = -1) {
  return DataPacket(2, sequence, Escape(data), sum);
}

inline Bytes Ack(std::uint8_t sequence) {
  Bytes out = {6};
  Append(out, Hex(sequence, 2));
  return out;
}

inline Bytes Nak(std::uint8_t sequence) {
  Bytes out = {21};
  Append(out, Hex(sequence, 2));
  return out;
}

inline Bytes Control(std::uint8_t sequence, unsigned code) {
  Bytes out = {24};
  Append(out, Hex(sequence, 2));
  Append(out, Hex(code, 4));
  return out;
}

inline Bytes Cat(Bytes first, const Bytes& second) {
  Append(first, second);
  return first;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A name in a 16-byte field padded with 0xFF.
inline Bytes NameField(const std::string& name) {
  Bytes field(16, 0xFF);
  std::copy(name.begin(), name.end(), field.begin());
  return field;
}

inline Bytes Be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

}  // namespace linkproto::testing::peer
