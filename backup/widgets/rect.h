#pragma once
// The inclusive rectangle of everything on the calculator screen: all four
// edges belong to it, so (0,0,0,0) is one pixel and a rectangle whose right
// lies left of its left (or bottom above its top) is empty. Coordinates are
// signed 16-bit screen pixels, x to the right, y downwards.
#include <cstdint>

// A point as two signed 16-bit values.
struct GuiPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool operator==(const GuiPoint&) const = default;
};

struct Rect {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;

  void Set(int l, int t, int r, int b);
  std::int16_t Width() const { return static_cast<std::int16_t>(right - left + 1); }
  std::int16_t Height() const { return static_cast<std::int16_t>(bottom - top + 1); }
  // True when right < left or bottom < top.
  bool IsEmpty() const { return right < left || bottom < top; }

  // 1 when the point (x in the low 16 bits, y in the high 16 bits, both
  // signed) lies inside, edges included; else 0.
  int ContainsPoint(std::uint32_t point) const;
  bool ContainsXY(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool ContainsRect(const Rect& other) const {
    return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
  }
  bool Overlaps(const Rect& other) const {
    return other.left <= right && other.top <= bottom && other.bottom >= top && other.right >= left;
  }

  void MoveTo(int x, int y);
  void Offset(int dx, int dy);
  // In place: the common part (may come out empty); returns a copy.
  Rect Intersect(const Rect& other);
  Rect IntersectCopy(const Rect& other) const;
  // In place: the smallest rectangle holding both; returns a copy.
  Rect Unite(const Rect& other);
  // Shrinks this rectangle so that it no longer overlaps `other`, keeping
  // the larger remaining part; in place, returns a copy. The areas are
  // compared in 32 bits: a screen-sized rectangle's products pass 32767.
  Rect Subtract(const Rect& other);
  Rect Translated(GuiPoint by) const;
  Rect InflateOne() { return Inflate(1); }
  Rect Inflate(int n);
  // Shrink by n on every side, never below one pixel row and column.
  Rect DeflateOne() { return Deflate(1); }
  Rect Deflate(int n);
  bool Differs(const Rect& other) const { return !Equals(other); }
  bool Equals(const Rect& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
  bool operator==(const Rect& other) const { return Equals(other); }
  // (left + width / 2, top + height / 2), halves rounded towards minus
  // infinity.
  GuiPoint Center() const;
  // Moves the centre to the point's x (axes bit 1) and/or y (axes bit 2).
  void CenterOnPoint(GuiPoint point, int axes);
  void CenterOn(const Rect& other, int axes) { CenterOnPoint(other.Center(), axes); }
};

// The packed point that ContainsPoint takes.
constexpr std::uint32_t RectPoint(std::int16_t x, std::int16_t y) {
  return static_cast<std::uint16_t>(x) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
}
