/*
 * Converts between raw bytes and the form link packets carry them in. Senders escape payload
 * bytes, write header fields as hexadecimal digits and add a checksum; receivers parse the digits
 * and undo the escaping in place. An escaped control byte becomes 0x20 to 0x3F, which can never be
 * mistaken for a second 0x5C, so decoding is unambiguous.
 */
#include "backup/link/protocol/link_escape.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int LinkEscapeByte(std::uint8_t byte, std::uint8_t out[2]) {
  if (byte < 0x20) {
    out[0] = kLinkEscape;
    // For example, 0x0A goes out as 0x5C 0x2A.
    out[1] = static_cast<std::uint8_t>(byte + 0x20);
    return 2;
  }
  if (byte == kLinkEscape) {
    out[0] = kLinkEscape;
    out[1] = kLinkEscape;
    return 2;
  }
  out[0] = byte;
  return 1;
}

std::uint8_t LinkPacketChecksum(const std::uint8_t* bytes, std::size_t count) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  // Adding the result to the sum gives 0 modulo 256: bytes 0x41 and 0x42 sum to 0x83, so the
  // checksum is 0x7D.
  return static_cast<std::uint8_t>(-sum);
}

namespace linkproto {

void AppendEscaped(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t count) {
  // Only a guess that one byte in eight needs escaping; the vector still grows when more do.
  out.reserve(out.size() + count + count / 8);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    if (b < 0x20) {
      out.push_back(kLinkEscape);
      out.push_back(static_cast<std::uint8_t>(b + 0x20));
    } else if (b == kLinkEscape) {
      out.push_back(kLinkEscape);
      out.push_back(kLinkEscape);
    } else {
      out.push_back(b);
    }
  }
}

void AppendHex2(std::vector<std::uint8_t>& out, std::uint8_t value) {
  out.push_back(static_cast<std::uint8_t>(kHexDigits[value >> 4]));
  out.push_back(static_cast<std::uint8_t>(kHexDigits[value & 0xF]));
}

void AppendHex4(std::vector<std::uint8_t>& out, std::uint16_t value) {
  AppendHex2(out, static_cast<std::uint8_t>(value >> 8));
  AppendHex2(out, static_cast<std::uint8_t>(value));
}

void PutHex4(std::uint8_t* bytes, std::uint16_t value) {
  // Fills from the right, since the lowest digit is the one at hand: 0x01AF becomes "01AF",
  // leading zero included.
  for (int i = 3; i >= 0; --i) {
    bytes[i] = static_cast<std::uint8_t>(kHexDigits[value & 0xF]);
    value = static_cast<std::uint16_t>(value >> 4);
  }
}

std::optional<std::uint16_t> ParseHex(const std::uint8_t* text, std::size_t digits) {
  // More than four digits would not fit the 16-bit result.
  if (digits == 0 || digits > 4) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int v = hexValue(text[i]);
    if (v < 0) return std::nullopt;
    value = value << 4 | static_cast<unsigned>(v);
  }
  return static_cast<std::uint16_t>(value);
}

// Needs from <= end <= bytes.size(). For example, 5C 2A 41 becomes 0A 41, and the returned end is
// one lower.
std::size_t UnescapeInPlace(std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t end) {
  // One pass with separate read and write positions: each escape costs one
  // byte, and the tail behind `end` moves down once at the end.
  std::size_t write = from;
  for (std::size_t read = from; read < end; ++read) {
    std::uint8_t b = bytes[read];
    if (b == kLinkEscape) {
      if (read + 1 >= end) break;  // a dangling escape: nothing follows it
      b = bytes[++read];
      if (b != kLinkEscape) b = static_cast<std::uint8_t>(b - 0x20);
    }
    bytes[write++] = b;
  }
  if (write != end) bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(write), bytes.begin() + static_cast<std::ptrdiff_t>(end));
  return write;
}

}  // namespace linkproto
