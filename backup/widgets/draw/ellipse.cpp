// Ellipses inscribed in a box, with integer arithmetic only. The terms
// A * X2 and B * Y2 are kept in 64 bits: with half-axes of a few hundred
// pixels their products already pass 32 bits.
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/draw/screen_dispatch.h"
#include "backup/widgets/widget.h"

namespace {

// Ellipses are walked in doubled coordinates from the centre, half a pixel at a time, with a (half
// the height) and b (half the width) taken from the box. Ellipse finds the visible pieces and
// sends each through EllipseDraw, with a null clip when the whole box shows. EllipseDraw plots a
// thin outline pixel by pixel; any other shape is painted row by row from two tables by
// EllipseSpans, one for the outer edge and one for the inside.
struct EllipseGeometry {
  int a, b, cx, cy;
  std::int64_t A, B;
  explicit EllipseGeometry(const Rect& box)
      : a((box.bottom - box.top) / 2),
        b((box.right - box.left) / 2),
        cx((box.left + box.right) >> 1),
        cy((box.top + box.bottom) >> 1),
        A(std::int64_t{a} * a),
        B(std::int64_t{b} * b) {}
  bool Drawable() const { return a > 1 && b > 1; }
};

}  // namespace

// Row i of the table belongs to box row top + i. A box too small to draw still returns true with
// its rows left unwidened, so a thick border simply has no inside; false means that memory ran
// out.
bool Screen::EllipseSpans(const Rect& box, std::vector<Span>* table) const {
  try {
    table->assign(static_cast<std::size_t>(std::max(0, box.bottom - box.top + 1)), Span{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  const EllipseGeometry g(box);
  if (!g.Drawable()) return true;
  // One position gives two mirrored rows. Several positions can share a row, so each one widens
  // the row's span instead of replacing it.
  const auto record = [&](std::int64_t x, std::int64_t y) {
    const int l = static_cast<int>(g.cx - x);
    const int r = static_cast<int>(g.cx + x);
    for (const std::int64_t row : {g.cy - y, g.cy + y}) {
      if (row >= box.top && row <= box.bottom) (*table)[static_cast<std::size_t>(row - box.top)].Widen(l, r);
    }
  };
  {
    // E equals A * X2^2 + B * Y2^2 - 4 * A * B, built up by differences, so a positive E lies
    // outside the ellipse and pulls Y2 in. In a 5 by 5 box (a = b = 2) this walk records x = 0, 0,
    // 1 at y = 2, so the top row covers columns 1 to 3.
    std::int64_t Y2 = 2 * std::int64_t{g.a}, X2 = 0, E = 0;
    while (g.A * X2 <= g.B * Y2) {
      record(X2 / 2, (Y2 + 1) / 2);
      E += g.A * X2;
      X2 += 1;
      E += g.A * X2;
      if (E > 0) {
        E -= g.B * Y2;
        Y2 -= 1;
        E -= g.B * Y2;
      }
    }
  }
  {
    // The same walk from the sides, stepping Y2 where the edge is steep. Both loops include
    // equality, so they meet without a gap.
    std::int64_t X2 = 2 * std::int64_t{g.b}, Y2 = 0, E = 0;
    while (g.A * X2 >= g.B * Y2) {
      record(X2 / 2, (Y2 + 1) / 2);
      E += g.B * Y2;
      Y2 += 1;
      E += g.B * Y2;
      if (E > 0) {
        E -= g.A * X2;
        X2 -= 1;
        E -= g.A * X2;
      }
    }
  }
  return true;
}

void Screen::Ellipse(Widget* widget, Rect box, ColorSet colours, int width, std::uint8_t mode) {
  // The same visibility and drawing-pass tests as every other primitive:
  // nothing for a hidden widget, outside a pass or outside the invalid area.
  if (!Drawable(widget) || box.IsEmpty()) return;
  Rect cut = box;
  if (!VisiblePart(&cut, &widget->clip)) return;
  if (InBitmapMode()) {
    if (cut.ContainsRect(box)) {
      EllipseUnclipped(box, colours, width, mode);
    } else {
      EllipseInClip(box, colours, width, cut, mode);
    }
    return;
  }
  Widget* owner = ClipOwner(widget);
  if (owner == nullptr) return;
  // The nodes are disjoint: once one holds the whole box, no other can show a part of it.
  for (ClipNode* node = owner->ClipList(); node != nullptr; node = node->next) {
    if (!node->rect.Overlaps(cut)) continue;
    const Rect c = node->rect.IntersectCopy(cut);
    if (c.ContainsRect(box)) {
      EllipseUnclipped(box, colours, width, mode);
      return;
    }
    EllipseInClip(box, colours, width, c, mode);
  }
}

// Without a clip no pixel is tested, so the caller must know that the whole box is visible.
void Screen::EllipseUnclipped(Rect box, ColorSet colours, int width, std::uint8_t mode) {
  EllipseDraw(box, colours, width, nullptr, mode);
}

void Screen::EllipseInClip(Rect box, ColorSet colours, int width, Rect clip, std::uint8_t mode) {
  EllipseDraw(box, colours, width, &clip, mode);
}

void Screen::EllipseDraw(const Rect& box, const ColorSet& colours, int width, const Rect* clip, std::uint8_t mode) {
  const EllipseGeometry g(box);
  if (!g.Drawable()) return;
  const std::uint8_t line = colours.line;
  // An unfilled width of 0 draws nothing; width 1 with a flag set takes the table path below.
  if (width < 2 && colours.flags == 0) {
    if (width < 1) return;
    const auto pixel = [&](std::int64_t x, std::int64_t y) { PixelIn(clip, static_cast<int>(x), static_cast<int>(y), line, mode); };
    const auto four = [&](std::int64_t sx, std::int64_t sy) {
      pixel(g.cx + sx, g.cy + sy);
      pixel(g.cx - sx, g.cy + sy);
      pixel(g.cx + sx, g.cy - sy);
      pixel(g.cx - sx, g.cy - sy);
    };
    // From the top and bottom, while the slope is below one.
    pixel(g.cx, g.cy + g.a);
    pixel(g.cx, g.cy - g.a);
    {
      std::int64_t Y2 = 2 * std::int64_t{g.a}, X2 = 0, E = 0, sx = 0, sy = g.a;
      const auto step = [&] {
        // Two half steps raise X2 by 2 and so sx by 1, hence a second pass is enough to reach a
        // new pixel. From X2 = 0 the first pass gives X2 = 1, which is still sx = 0.
        for (int pass = 0; pass < 2; ++pass) {
          const std::int64_t ox = sx, oy = sy;
          E += g.A * X2;
          X2 += 1;
          sx = X2 / 2;
          E += g.A * X2;
          if (E > 0) {
            E -= g.B * Y2;
            Y2 -= 1;
            sy = (Y2 + 1) / 2;
            E -= g.B * Y2;
          }
          if (sx != ox || sy != oy) break;
        }
      };
      step();
      while (g.A * sx < g.B * sy) {
        four(sx, sy);
        step();
      }
      // The meeting point belongs to this walk alone; the side walk stops before equality, so no
      // pixel is plotted twice.
      if (g.A * sx == g.B * sy) four(sx, sy);
    }
    // From the sides.
    pixel(g.cx + g.b, g.cy);
    pixel(g.cx - g.b, g.cy);
    {
      std::int64_t Y2 = 0, X2 = 2 * std::int64_t{g.b}, E = 0, sx = g.b, sy = 0;
      const auto step = [&] {
        for (int pass = 0; pass < 2; ++pass) {
          const std::int64_t ox = sx, oy = sy;
          E += g.B * Y2;
          Y2 += 1;
          sy = (Y2 + 1) / 2;
          E += g.B * Y2;
          if (E > 0) {
            E -= g.A * X2;
            X2 -= 1;
            sx = X2 / 2;
            E -= g.A * X2;
          }
          if (sx != ox || sy != oy) break;
        }
      };
      step();
      while (g.A * sx > g.B * sy) {
        four(sx, sy);
        step();
      }
    }
    return;
  }
  // Thick or filled: the ring between the outer ellipse and the one
  // inscribed in the box shrunk by the width, and the inside when filled.
  if (width < 0) width = 0;
  std::vector<Span> outer, inner;
  Rect innerBox = box;
  innerBox.Deflate(width);
  // Both tables are needed before the first row is painted, so a failed allocation draws nothing
  // rather than half a shape.
  if (!EllipseSpans(box, &outer) || !EllipseSpans(innerBox, &inner)) return;
  const auto span = [&](int y, int l, int r, std::uint8_t colour) {
    if (l <= r) SpanIn(clip, y, l, r, colour, mode);
  };
  for (int y = box.top; y <= box.bottom; ++y) {
    const Span& o = outer[static_cast<std::size_t>(y - box.top)];
    if (o.Empty()) continue;
    // Rows within the width of the top or bottom are border from edge to edge: for rows 0 to 20
    // and width 3, rows 0 to 2 and 18 to 20.
    const bool band = y < box.top + width || y > box.bottom - width;
    const Span* in = nullptr;
    if (!band && y >= innerBox.top && y <= innerBox.bottom) in = &inner[static_cast<std::size_t>(y - innerBox.top)];
    if (band || in == nullptr || in->Empty()) {
      span(y, o.left, o.right, line);
      continue;
    }
    // With outer 2 to 18 and inner 5 to 15, the line colour takes 2 to 4 and 16 to 18. Where both
    // edges coincide the span is empty and is dropped.
    span(y, o.left, in->left - 1, line);
    span(y, in->right + 1, o.right, line);
    if (IsFilled(colours)) span(y, in->left, in->right, colours.fill);
  }
}
