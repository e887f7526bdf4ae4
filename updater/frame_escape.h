#pragma once
// Byte escaping inside update protocol frames: every byte after the STX that
// belongs to the control set travels as DLE followed by the byte plus 0x20.
// Pure functions, no I/O.
#include <cstdint>
#include <vector>

namespace kestrel {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEnq = 0x05;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kDle = 0x10;
constexpr uint8_t kNak = 0x15;
constexpr uint8_t kCan = 0x18;
constexpr uint8_t kEscapeOffset = 0x20;

// True for 0x01, 0x02, 0x04, 0x05, 0x06, 0x10, 0x15 and 0x18.
bool isEscapedByte(uint8_t b);

// Appends b to out, escaped when it belongs to the control set.
void appendEscaped(std::vector<uint8_t>& out, uint8_t b);

}  // namespace kestrel
