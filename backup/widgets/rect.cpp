/*
 * Moves, clips, joins, cuts and centres rectangles with 16-bit coordinates. Edges are inclusive,
 * so a width is right - left + 1 and a rectangle with right < left is empty. Intersect, Unite,
 * Subtract, Inflate and Deflate change the object and return a copy of the result, while
 * IntersectCopy and Translated leave it alone.
 */
#include "backup/widgets/rect.h"

#include <algorithm>

namespace {

// Narrows without clamping: 32768 becomes -32768.
std::int16_t S16(int v) { return static_cast<std::int16_t>(v); }

}  // namespace

void Rect::Set(int l, int t, int r, int b) {
  left = S16(l);
  top = S16(t);
  right = S16(r);
  bottom = S16(b);
}

// x is the low half of the point and y the high half, both signed: a half of 0xFFFF means -1.
int Rect::ContainsPoint(std::uint32_t point) const {
  const auto x = static_cast<std::int16_t>(point & 0xFFFF);
  const auto y = static_cast<std::int16_t>(point >> 16);
  return (x >= left && x <= right && y >= top && y <= bottom) ? 1 : 0;
}

void Rect::MoveTo(int x, int y) { Offset(x - left, y - top); }

void Rect::Offset(int dx, int dy) {
  left = S16(left + dx);
  right = S16(right + dx);
  top = S16(top + dy);
  bottom = S16(bottom + dy);
}

// Rectangles that do not meet give an empty result: columns 0 to 10 with 20 to 30 leave left 20
// and right 10.
Rect Rect::Intersect(const Rect& other) {
  left = std::max(left, other.left);
  top = std::max(top, other.top);
  right = std::min(right, other.right);
  bottom = std::min(bottom, other.bottom);
  return *this;
}

Rect Rect::IntersectCopy(const Rect& other) const {
  Rect copy = *this;
  return copy.Intersect(other);
}

Rect Rect::Unite(const Rect& other) {
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
  return *this;
}

// The result is a single rectangle, so part of the remainder may be dropped: rows 0 to 9 less a
// full-width 3 to 5 keep only 0 to 2. Full cover leaves it empty.
Rect Rect::Subtract(const Rect& o) {
  if (!Overlaps(o)) return *this;
  if (o.left <= left && right <= o.right) {
    if (top < o.top) {
      bottom = S16(o.top - 1);
    } else if (bottom > o.bottom) {
      top = S16(o.bottom + 1);
    } else {
      top = S16(bottom + 1);
    }
    return *this;
  }
  if (o.top <= top && bottom <= o.bottom) {
    if (left < o.left) {
      right = S16(o.left - 1);
    } else if (right > o.right) {
      left = S16(o.right + 1);
    } else {
      left = S16(right + 1);
    }
    return *this;
  }
  const std::int32_t w = std::int32_t{right} - left + 1;
  const std::int32_t h = std::int32_t{bottom} - top + 1;
  const auto keepAbove = [&] { bottom = S16(o.top - 1); };
  const auto keepBelow = [&] { top = S16(o.bottom + 1); };
  const auto keepLeft = [&] { right = S16(o.left - 1); };
  const auto keepRight = [&] { left = S16(o.right + 1); };
  // A corner of o lies inside, so the larger of two strips is kept, the side one on a tie. For 0
  // to 9 both ways and o starting at (6, 4), above has 40 and left has 60, so right becomes 5.
  if (ContainsXY(o.left, o.top)) {
    if (w * (o.top - top) > h * (o.left - left)) keepAbove(); else keepLeft();
  } else if (ContainsXY(o.right, o.top)) {
    if (w * (o.top - top) > h * (right - o.right)) keepAbove(); else keepRight();
  } else if (ContainsXY(o.left, o.bottom)) {
    if (w * (bottom - o.bottom) > h * (o.left - left)) keepBelow(); else keepLeft();
  } else {
    if (w * (bottom - o.bottom) > h * (right - o.right)) keepBelow(); else keepRight();
  }
  return *this;
}

Rect Rect::Translated(GuiPoint by) const {
  Rect copy = *this;
  copy.Offset(by.x, by.y);
  return copy;
}

Rect Rect::Inflate(int n) {
  Set(left - n, top - n, right + n, bottom + n);
  return *this;
}

Rect Rect::Deflate(int n) {
  Set(left + n, top + n, right - n, bottom - n);
  // Shrinking too far stops at one pixel: 0 to 4 deflated by 3 gives 3 to 3.
  if (right < left) right = left;
  if (bottom < top) bottom = top;
  return *this;
}

GuiPoint Rect::Center() const {
  // Arithmetic shifts: halves round towards minus infinity.
  const int w = right - left + 1;
  const int h = bottom - top + 1;
  return GuiPoint{S16(left + (w >> 1)), S16(top + (h >> 1))};
}

// Bit 1 of axes centres across, bit 2 down; 3 does both.
void Rect::CenterOnPoint(GuiPoint point, int axes) {
  const GuiPoint c = Center();
  Offset((axes & 1) ? point.x - c.x : 0, (axes & 2) ? point.y - c.y : 0);
}
