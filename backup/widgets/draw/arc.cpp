// Circular arcs, ring sectors and pie slices between two angles in
// degrees, counted counter-clockwise from the x axis as seen on the
// screen. Each of the eight octants around the centre gets a code that
// says which of its pixels belong to the arc.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/draw/screen_dispatch.h"
#include "backup/widgets/widget.h"

namespace {

constexpr double kDegreesToRadians = 0.017453;

// Octant codes: 0 none, 1 from the start on, 2 whole, 3 up to the end,
// 4 between start and end, 5 outside the part between end and start.
struct ArcGate {
  std::array<int, 8> code{};
  int cx, cy;
  // End point coordinates with y counted upwards from cy, so a screen row must be mirrored as 2 *
  // cy - y before it is compared with sy or ey.
  int sx, sy, ex, ey;

  ArcGate(int centreX, int centreY, int r, double start, double end) : cx(centreX), cy(centreY) {
    // Adding 0.49 before the cut rounds coordinates from 0 up to the nearest pixel: cx 80, r 50
    // and 60 degrees give about 105.49, so 105.
    sx = static_cast<int>(std::trunc(std::cos(start * kDegreesToRadians) * r + cx + 0.49));
    sy = static_cast<int>(std::trunc(std::sin(start * kDegreesToRadians) * r + cy + 0.49));
    ex = static_cast<int>(std::trunc(std::cos(end * kDegreesToRadians) * r + cx + 0.49));
    ey = static_cast<int>(std::trunc(std::sin(end * kDegreesToRadians) * r + cy + 0.49));
    // The mask turns octant 8 into 0. Arc can pass exactly 360, because -0.000001 normalises to
    // just under 360 and the cast to float rounds it up.
    const int os = static_cast<int>(std::trunc(start / 45)) & 7;
    const int oe = static_cast<int>(std::trunc(end / 45)) & 7;
    if (os == oe) {
      if (start <= end) {
        code[static_cast<std::size_t>(os)] = 4;
      } else {
        // Start lies after end in the same octant, so the arc runs nearly all the way round: from
        // 40 to 10, seven octants are whole and octant 0 loses only the part between 10 and 40.
        code.fill(2);
        code[static_cast<std::size_t>(os)] = 5;
      }
    } else {
      code[static_cast<std::size_t>(os)] = 1;
      code[static_cast<std::size_t>(oe)] = 3;
      for (int k = (os + 1) & 7; k != oe; k = (k + 1) & 7) code[static_cast<std::size_t>(k)] = 2;
    }
  }

  // Turns the pixel into a coordinate c that grows with the angle inside its octant, so the same
  // comparisons serve them all. Along the top x falls as the angle grows, and on the left the
  // height falls, so those cases negate c and both bounds.
  bool Takes(int octant, int x, int y) const {
    int c = 0, lo = 0, hi = 0;
    switch (octant) {
      case 0:
      case 7:
        c = 2 * cy - y, lo = sy, hi = ey;
        break;
      case 3:
      case 4:
        c = y - 2 * cy, lo = -sy, hi = -ey;
        break;
      case 1:
      case 2:
        c = -x, lo = -sx, hi = -ex;
        break;
      default:
        c = x, lo = sx, hi = ex;
        break;
    }
    switch (code[static_cast<std::size_t>(octant)]) {
      case 1: return c >= lo;
      case 2: return true;
      case 3: return c <= hi;
      case 4: return lo <= c && c <= hi;
      case 5: return c <= hi || c >= lo;
      default: return false;
    }
  }
};

// Brings an angle into [0, 360).
double Normalised(double angle) {
  // fmod keeps the sign, so -30 needs the addition to become 330. A tiny negative angle can round
  // to exactly 360 there, which the last test brings back to 0.
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360.0;
  if (angle >= 360.0) angle -= 360.0;
  return angle;
}

}  // namespace

void Screen::Arc(Widget* widget, int cx, int cy, int r, float start, float end, const ColorSet* colours, int width,
                 std::uint8_t mode) {
  if (colours == nullptr || !std::isfinite(start) || !std::isfinite(end) || r > kMaxCircleRadius) return;
  // From 30 to -30 is taken as -30 to 30, the 60 degrees across the x axis; without the swap it
  // would become 30 to 330, the other 300 degrees.
  if (start >= 0 && end < 0) std::swap(start, end);
  start = static_cast<float>(Normalised(start));
  end = static_cast<float>(Normalised(end));
  if (r - width / 2 < 1) r = width = 1;
  // The same visibility and drawing-pass tests as every other primitive.
  Rect box;
  box.Set(std::max(cx - r, -32768), std::max(cy - r, -32768), std::min(cx + r, 32767), std::min(cy + r, 32767));
  Dispatch(widget, box, true, [&](const Rect* clip) { ArcInClip(cx, cy, r, start, end, colours, width, clip, mode); });
}

namespace {

// The sector between two angles as one span per row, with the topmost and
// bottommost rows that got one.
struct ArcTable {
  std::vector<Screen::Span> rows;
  int top = 0;
  int bottom = 0;
};

}  // namespace

// Widens the row of a rim pixel if the gate takes it. Only the row is bounded here, since it
// indexes the table; columns are cut when the spans are painted.
static void ArcSpanPoint(ArcTable* t, const ArcGate& gate, int octant, int x, int y) {
  if (!gate.Takes(octant, x, y)) return;
  if (y < 0 || y >= static_cast<int>(t->rows.size())) return;
  t->rows[static_cast<std::size_t>(y)].Widen(x, x);
  t->top = std::min(t->top, y);
  t->bottom = std::max(t->bottom, y);
}

// Adds a straight edge of the sector, stepping along the longer axis. From (0, 0) to (4, 2), row 0
// gets column 0, row 1 columns 1 to 2 and row 2 columns 3 to 4.
static void ArcSpanLine(ArcTable* t, const Rect* clip, int x0, int y0, int x1, int y1) {
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const int adx = x1 - x0;
  const int ady = std::abs(y1 - y0);
  const int sy = y1 > y0 ? 1 : -1;
  const auto record = [&](int x, int y) {
    if (y < clip->top || y > clip->bottom || y < 0 || y >= static_cast<int>(t->rows.size())) return;
    t->rows[static_cast<std::size_t>(y)].Widen(x, x);
    t->top = std::min(t->top, y);
    t->bottom = std::max(t->bottom, y);
  };
  int err = 0;
  if (ady < adx) {
    for (int x = x0, y = y0; x <= x1; ++x) {
      record(x, y);
      err += ady;
      if (2 * err >= adx) {
        y += sy;
        err -= adx;
      }
    }
  } else {
    for (int i = 0, x = x0, y = y0; i <= ady; ++i, y += sy) {
      record(x, y);
      err += adx;
      if (ady != 0 && 2 * err >= ady) {
        x += 1;
        err -= ady;
      }
    }
  }
}

// Records the rim pixels first, then the two radii, each widening the rows it touches, so a row
// ends up as one run from its leftmost to its rightmost pixel. False means memory ran out, and the
// caller then draws nothing.
static bool ArcSpans(ArcTable* t, int rowsNeeded, int cx, int cy, int r, double start, double end, const Rect* clip) {
  try {
    t->rows.assign(static_cast<std::size_t>(rowsNeeded), Screen::Span{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (r < 1) r = 1;
  t->top = rowsNeeded;
  t->bottom = 0;
  double sweep = end - start;
  if (sweep < 0) sweep += 360;
  const auto pass = [&](double from, double to) {
    const ArcGate gate(cx, cy, r, from, to);
    // X2 and Y2 are offsets in half pixels, and E equals X2 * X2 + Y2 * Y2 - 4 * r * r - 2 * r.
    // Radius 2 yields the offsets (2, 0) and (2, 1) and their mirror images; odd Y2 values are not
    // recorded.
    int X2 = 2 * r, Y2 = 0, E = -2 * r;
    while (X2 >= Y2) {
      if (Y2 % 2 == 0) {
        const int xh = X2 / 2, yh = Y2 / 2;
        ArcSpanPoint(t, gate, 1, cx + yh, cy - xh);
        ArcSpanPoint(t, gate, 6, cx + yh, cy + xh);
        ArcSpanPoint(t, gate, 2, cx - yh, cy - xh);
        ArcSpanPoint(t, gate, 5, cx - yh, cy + xh);
        ArcSpanPoint(t, gate, 0, cx + xh, cy - yh);
        ArcSpanPoint(t, gate, 7, cx + xh, cy + yh);
        ArcSpanPoint(t, gate, 3, cx - xh, cy - yh);
        ArcSpanPoint(t, gate, 4, cx - xh, cy + yh);
      }
      E += Y2;
      Y2 += 1;
      E += Y2;
      if (E >= 1) {
        E -= X2;
        X2 -= 1;
        E -= X2;
      }
    }
  };
  if (sweep > 180) {
    const double middle = std::fmod(start + 180, 360.0);
    pass(start, middle);
    pass(middle, end);
  } else {
    pass(start, end);
  }
  const ArcGate ends(cx, cy, r, start, end);
  ArcSpanLine(t, clip, cx, cy, ends.sx, 2 * cy - ends.sy);
  ArcSpanLine(t, clip, cx, cy, ends.ex, 2 * cy - ends.ey);
  t->top = std::max<int>(t->top, clip->top);
  t->bottom = std::min<int>(t->bottom, clip->bottom);
  return true;
}

// A width below 1 with no flags plots a thin outline pixel by pixel. Everything else builds span
// tables for r and r - width, paints their difference as the ring and, when filled, the inner
// spans. With width 0 the tables are equal, so no ring appears.
void Screen::ArcInClip(int cx, int cy, int r, float start, float end, const ColorSet* colours, int width,
                       const Rect* clip, std::uint8_t mode) {
  if (colours == nullptr || clip == nullptr) return;
  if (width < 1 && colours->flags == 0) {
    const ArcGate gate(cx, cy, r, start, end);
    const auto plot = [&](int octant, int x, int y) {
      if (!clip->ContainsXY(x, y) || !gate.Takes(octant, x, y)) return false;
      PutPixelRaw(x, y, colours->line, mode);
      return true;
    };
    // For a pixel shared by two octants, the second is tried only if the first did not draw:
    // drawing twice would undo the pixel in the swapping modes 2 and 3.
    const auto offer = [&](int first, int second, int x, int y) {
      if (!plot(first, x, y)) plot(second, x, y);
    };
    offer(7, 0, cx + r, cy);
    offer(1, 2, cx, cy - r);
    offer(3, 4, cx - r, cy);
    offer(5, 6, cx, cy + r);
    int X2 = 2 * r, Y2 = 0, E = -2 * r;
    const auto step = [&] {
      const int yh = Y2 / 2;
      E += Y2;
      Y2 += 1;
      E += Y2;
      if (E > 0) {
        E -= X2;
        X2 -= 1;
        E -= X2;
      }
      if (Y2 / 2 == yh) {
        E += Y2;
        Y2 += 1;
        E += Y2;
        if (E >= 0) {
          E -= X2;
          X2 -= 1;
          E -= X2;
        }
      }
    };
    step();
    while (Y2 < X2) {
      const int xh = X2 / 2, yh = Y2 / 2;
      plot(1, cx + yh, cy - xh);
      plot(6, cx + yh, cy + xh);
      plot(2, cx - yh, cy - xh);
      plot(5, cx - yh, cy + xh);
      plot(0, cx + xh, cy - yh);
      plot(7, cx + xh, cy + yh);
      plot(3, cx - xh, cy - yh);
      plot(4, cx - xh, cy + yh);
      step();
    }
    if (Y2 == X2) {
      const int d = Y2 / 2;
      offer(1, 0, cx + d, cy - d);
      offer(6, 7, cx + d, cy + d);
      offer(2, 3, cx - d, cy - d);
      offer(5, 4, cx - d, cy + d);
    }
    return;
  }
  if (r < 1) r = 1;
  const int rowsNeeded = std::max<int>(Height(), InBitmapMode() ? target_.bottom + 1 : 0);
  ArcTable outer, inner;
  if (!ArcSpans(&outer, rowsNeeded, cx, cy, r, start, end, clip)) return;
  if (!ArcSpans(&inner, rowsNeeded, cx, cy, r - width, start, end, clip)) return;
  const auto span = [&](int y, int l, int rr, std::uint8_t colour) {
    l = std::max<int>(l, clip->left);
    rr = std::min<int>(rr, clip->right);
    if (l <= rr) HorizontalLineRaw(l, rr, y, colour, 1, mode);
  };
  for (int y = outer.top; y <= outer.bottom; ++y) {
    const Span& o = outer.rows[static_cast<std::size_t>(y)];
    if (o.Empty()) continue;
    const Span* in = (y >= inner.top && y <= inner.bottom) ? &inner.rows[static_cast<std::size_t>(y)] : nullptr;
    if (in == nullptr || in->Empty()) {
      span(y, o.left, o.right, colours->line);
      continue;
    }
    // For 0 to 90 degrees with r 20 and width 4, the inner span on row cy is cx to cx + 16, so cx
    // + 17 to cx + 20 is painted and the empty left piece is skipped.
    span(y, in->right + 1, o.right, colours->line);
    span(y, o.left, in->left - 1, colours->line);
  }
  // The ring left the inner columns out, so no pixel gets both ring and fill, which modes 2 and 3
  // would swap back.
  if (IsFilled(*colours)) {
    for (int y = inner.top; y <= inner.bottom; ++y) {
      const Span& in = inner.rows[static_cast<std::size_t>(y)];
      if (!in.Empty()) span(y, in.left, in.right, colours->fill);
    }
  }
}
