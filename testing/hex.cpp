/*
 * Turns bytes and numbers into hex digits by table lookup per nibble, and parses upper-case digits
 * back into a number.
 */
#include "testing/hex.h"

namespace testsupport {
namespace {
constexpr char kUpper[] = "0123456789ABCDEF";
constexpr char kLower[] = "0123456789abcdef";
}  // namespace

std::string SpacedHex(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::uint8_t b : bytes) {
    text += kUpper[b >> 4];
    text += kUpper[b & 15];
    text += ' ';
  }
  return text;
}

std::string PackedHex(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    text += kLower[b >> 4];
    text += kLower[b & 15];
  }
  return text;
}

std::string EscapedText(std::string_view text, bool keepPrintable) {
  std::string out;
  for (unsigned char c : text) {
    // The range starts above the space, so a space appears as \x20 and stays visible.
    if (keepPrintable && c >= 0x21 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kUpper[c >> 4];
      out += kUpper[c & 15];
    }
  }
  return out;
}

Bytes AsciiHex(unsigned value, int digits) {
  Bytes out;
  // The shift starts at the top digit: 0x1F in four digits uses shifts 12, 8, 4, 0 and gives 001F.
  // Higher digits of a larger value are dropped.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(static_cast<std::uint8_t>(kUpper[(value >> shift) & 0xF]));
  return out;
}

int ParseAsciiHex(const Bytes& bytes, std::size_t at, int digits) {
  int value = 0;
  for (int i = 0; i < digits; ++i) {
    const char c = static_cast<char>(bytes.at(at + static_cast<std::size_t>(i)));
    // Lower-case a to f end up as -1 as well.
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

}  // namespace testsupport
