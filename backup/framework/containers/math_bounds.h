#pragma once
// MathBounds: the box that the math editor's two-dimensional nodes lay out,
// four signed 16-bit edges (left, top, right, bottom). The framework owns
// the type so that its box-layout helpers can arrange the editor's boxes
// without knowing the editor, which derives its own boxes from it. A box
// with descent keeps how far its baseline lies above the bottom edge.
#include <cstdint>

#include "backup/widgets/rect.h"

// A point or a size (x, y) in client pixels. Arithmetic runs in int and is
// stored back truncated to 16 bits; nothing checks for overflow. Passed as
// one 32-bit word, x sits in the low and y in the high 16 bits.
struct MathPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  static MathPoint Make(int x, int y) { return MathPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }
  static MathPoint FromPacked(std::uint32_t word) {
    return Make(static_cast<std::int16_t>(word & 0xFFFFu), static_cast<std::int16_t>(word >> 16));
  }
  std::uint32_t Packed() const {
    return static_cast<std::uint16_t>(x) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
  }
  void Offset(int dx, int dy) { *this = Make(x + dx, y + dy); }
  void OffsetBy(std::uint32_t packed) { Offset(FromPacked(packed).x, FromPacked(packed).y); }
  void OffsetY(int dy) { y = static_cast<std::int16_t>(y + dy); }
  MathPoint Plus(int dx, int dy) const { return Make(x + dx, y + dy); }
  MathPoint Sum(MathPoint p) const { return Make(x + p.x, y + p.y); }
  MathPoint Difference(MathPoint p) const { return Make(x - p.x, y - p.y); }
  static MathPoint Midpoint(MathPoint a, MathPoint b) { return Make((a.x + b.x) / 2, (a.y + b.y) / 2); }
  bool operator==(const MathPoint& o) const { return x == o.x && y == o.y; }
};

inline MathPoint MathPointClear() { return MathPoint{}; }

class MathBounds {
 public:
  MathBounds() = default;
  MathBounds(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom)
      : left(left), top(top), right(right), bottom(bottom) {}
  virtual ~MathBounds() = default;
  // From two corners in any order: left <= right, top <= bottom.
  static MathBounds FromCorners(MathPoint a, MathPoint b) {
    return MathBounds(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y);
  }
  static MathBounds FromCorners(int x1, int y1, int x2, int y2) {
    return FromCorners(MathPoint::Make(x1, y1), MathPoint::Make(x2, y2));
  }
  // Top-left then bottom-right, taken as given where the caller knows the order.
  static MathBounds FromTopLeftBottomRight(MathPoint topLeft, MathPoint bottomRight) {
    return MathBounds(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  void Clear() { left = top = right = bottom = 0; }
  void ExtendBottom(int dy) { bottom = static_cast<std::int16_t>(bottom + dy); }

  virtual void Offset(std::int16_t dx, std::int16_t dy);
  // 0 for a plain box.
  virtual std::int16_t Descent() const { return 0; }

  std::int16_t Width() const { return static_cast<std::int16_t>(right - left); }
  std::int16_t Height() const { return static_cast<std::int16_t>(bottom - top); }
  std::int16_t Ascent() const { return static_cast<std::int16_t>(Height() - Descent()); }
  MathPoint TopLeft() const { return MathPoint{left, top}; }
  // Inside with the edges included.
  bool Contains(MathPoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
  bool Contains(std::uint32_t packed) const { return Contains(MathPoint::FromPacked(packed)); }
  // Grows to hold the other box too.
  void GrowToInclude(const MathBounds& o) {
    if (o.left < left) left = o.left;
    if (o.top < top) top = o.top;
    if (o.right > right) right = o.right;
    if (o.bottom > bottom) bottom = o.bottom;
  }
  void Inflate(int n) {
    left = static_cast<std::int16_t>(left - n);
    top = static_cast<std::int16_t>(top - n);
    right = static_cast<std::int16_t>(right + n);
    bottom = static_cast<std::int16_t>(bottom + n);
  }

  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
};

class MathCellBounds : public MathBounds {
 public:
  MathCellBounds() = default;
  MathCellBounds(const Rect& box, std::int16_t descent);
  MathCellBounds(const MathBounds& box, std::int16_t descent)
      : MathBounds(box.left, box.top, box.right, box.bottom), descent_(descent) {}
  std::int16_t Descent() const override { return descent_; }
  void SetDescent(std::int16_t descent) { descent_ = descent; }

 private:
  std::int16_t descent_ = 0;
};
