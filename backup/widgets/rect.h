#pragma once
// The inclusive rectangle of everything on the calculator screen.
#include <cstdint>

struct Rect {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;

  // 1 when the point (x in the low 16 bits, y in the high 16 bits, both
  // signed) lies inside, edges included; else 0.
  int ContainsPoint(std::uint32_t point) const;
};

// The packed point that ContainsPoint takes.
constexpr std::uint32_t RectPoint(std::int16_t x, std::int16_t y) {
  return static_cast<std::uint16_t>(x) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
}
