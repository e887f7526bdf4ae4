#pragma once
// The 16-byte bitmap record that heads every picture item in the store:
// byte 0 flags, byte 1 bits per pixel, bytes 2-3 width and 4-5 height (16
// bits, store byte order), byte 8 the transparent colour; the other bytes
// stay 0. One-bit rows of (width + 7) / 8 bytes follow it in the item. The
// picture readers (the value display, the graph's recall and background)
// take width and height from these places, so every writer uses this one.
#include <cstdint>

inline constexpr std::uint32_t kBitmapRecordBytes = 16;

// Writes the record of a one-bit picture of width x height pixels into
// out[0..15].
void GuiWriteBitmapRecord(std::uint8_t* out, int width, int height);
