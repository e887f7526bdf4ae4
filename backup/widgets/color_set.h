#pragma once
// Line colour, fill colour and flags (bit 0: fill the interior) of a
// drawing call. Colours are palette indices: 0 background, 1 foreground.
#include <cstdint>

struct ColorSet {
  std::uint8_t line = 1;
  std::uint8_t fill = 1;
  std::uint8_t flags = 0;

  static constexpr std::uint8_t kFilled = 0x01;

  ColorSet() = default;
  ColorSet(std::uint8_t l, std::uint8_t f, std::uint8_t fl) : line(l), fill(f), flags(fl) {}
  void Set(std::uint8_t l, std::uint8_t f, std::uint8_t fl) {
    line = l;
    fill = f;
    flags = fl;
  }
};

// The kit's default set: line 1, fill 1, not filled.
extern const ColorSet GuiDefaultColorSet;
