#pragma once
// Building update protocol frames: STX, sequence, command, little-endian
// length, data, little-endian 16-bit sum, everything after the STX escaped.
// Parsing is done byte by byte by the link's receiver, which needs the same
// sum. Pure functions, no I/O.
#include <cstddef>
#include <cstdint>
#include <vector>

// Frames are assembled in a buffer of this size on the original; the senders
// never put more than kMaxFrameData data bytes into one frame.
constexpr size_t kFrameBufferBytes = 12288;
constexpr size_t kMaxFrameData = 512;

// 16-bit sum of sequence, command, both length bytes and the data, before
// escaping.
uint16_t FrameSum16(uint8_t sequence, uint8_t command, const uint8_t* data, size_t length);

// The escaped frame of one packet. length must not exceed 0xFFFF.
std::vector<uint8_t> BuildFrame(uint8_t sequence, uint8_t command, const uint8_t* data, size_t length);
