#pragma once
// Rectangle arithmetic the widget tree needs, on the public edges of Rect
// (inclusive on all four sides; right < left is empty). Kept here so that
// the tree does not depend on more of Rect than its edges.
#include <algorithm>
#include <cstdint>

#include "backup/widgets/rect.h"

namespace geo {

inline Rect Make(int l, int t, int r, int b) {
  Rect x;
  x.left = static_cast<std::int16_t>(l);
  x.top = static_cast<std::int16_t>(t);
  x.right = static_cast<std::int16_t>(r);
  x.bottom = static_cast<std::int16_t>(b);
  return x;
}
inline int Width(const Rect& r) { return r.right - r.left + 1; }
inline int Height(const Rect& r) { return r.bottom - r.top + 1; }
inline bool Empty(const Rect& r) { return r.right < r.left || r.bottom < r.top; }
inline bool Equal(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool ContainsXY(const Rect& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }
inline bool ContainsRect(const Rect& r, const Rect& o) {
  return o.left >= r.left && o.right <= r.right && o.top >= r.top && o.bottom <= r.bottom;
}
inline bool Overlaps(const Rect& r, const Rect& o) {
  return o.left <= r.right && o.top <= r.bottom && o.bottom >= r.top && o.right >= r.left;
}
inline Rect Intersect(const Rect& a, const Rect& b) {
  return Make(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
}
inline Rect Unite(const Rect& a, const Rect& b) {
  return Make(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom));
}
inline Rect Offset(const Rect& r, int dx, int dy) { return Make(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy); }
inline Rect Inflate(const Rect& r, int n) { return Make(r.left - n, r.top - n, r.right + n, r.bottom + n); }
// Shrinks by n on every side, never below one pixel.
inline Rect Deflate(const Rect& r, int n) {
  Rect x = Make(r.left + n, r.top + n, r.right - n, r.bottom - n);
  if (x.right < x.left) x.right = x.left;
  if (x.bottom < x.top) x.bottom = x.top;
  return x;
}

}  // namespace geo
