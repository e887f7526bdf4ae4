// Circles: outlines growing inwards, discs, and discs with a border, all
// from one integer walk in doubled coordinates. Each variant has a form
// for a circle wholly visible and one that tests every span and pixel
// against a clip rectangle; both share the walks below (clip null: the
// whole circle is visible).
#include <algorithm>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/widget.h"

namespace {

// The walk: X2 and Y2 are twice the current x and y, E equals
// Y2^2 + X2^2 - 4r^2 - 2r throughout.
struct CircleWalk {
  int X2, Y2, xh, yh, E;
  int pX2, pY2;
  explicit CircleWalk(int r) : X2(2 * r), Y2(0), xh(r), yh(0), E(-2 * r), pX2(2 * r), pY2(0) {}

  void StepX() {
    if (E >= 0) {
      E -= X2;
      X2 -= 1;
      xh = X2 / 2;
      E -= X2;
    }
  }
  void HalfStepY() {
    E += Y2;
    Y2 += 1;
    yh = Y2 / 2;
    E += Y2;
    StepX();
  }
  void FirstStep() {
    Y2 = 2;
    yh = 1;
    E += 4;
    StepX();
  }
  // Raises yh by exactly 1; lowers xh by 0 or 1.
  void LoopStep() {
    pX2 = X2;
    pY2 = Y2;
    HalfStepY();
    if (pY2 / 2 == yh) HalfStepY();
  }
};

}  // namespace

void Screen::SpanIn(const Rect* clip, int y, int x1, int x2, std::uint8_t colour, std::uint8_t mode) {
  if (clip != nullptr) {
    if (y < clip->top || y > clip->bottom) return;
    x1 = std::max<int>(x1, clip->left);
    x2 = std::min<int>(x2, clip->right);
    if (x1 > x2) return;
  }
  HorizontalLineRaw(x1, x2, y, colour, 1, mode);
}

void Screen::PixelIn(const Rect* clip, int x, int y, std::uint8_t colour, std::uint8_t mode) {
  if (clip != nullptr && !clip->ContainsXY(x, y)) return;
  PutPixelRaw(x, y, colour, mode);
}

void Screen::Circle(Widget* widget, int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode) {
  if (r < 1 || r > kMaxCircleRadius || colours == nullptr || !Drawable(widget)) return;
  Rect whole;
  whole.Set(std::max(cx - r, -32768), std::max(cy - r, -32768), std::min(cx + r, 32767), std::min(cy + r, 32767));
  Rect box = whole;
  if (!VisiblePart(&box, &widget->clip)) return;
  const auto choose = [&](const Rect& cut) {
    if (cut.ContainsRect(whole) && cx - r >= -32768 && cx + r <= 32767 && cy - r >= -32768 && cy + r <= 32767) {
      CircleUnclipped(cx, cy, r, colours, width, mode);
    } else {
      CircleInClip(&cut, cx, cy, r, colours, width, mode);
    }
  };
  if (InBitmapMode()) {
    choose(box);
    return;
  }
  Widget* owner = ClipOwner(widget);
  if (owner == nullptr) return;
  for (ClipNode* node = owner->ClipList(); node != nullptr; node = node->next) {
    if (node->rect.ContainsRect(box)) {
      choose(box);
      return;
    }
    if (node->rect.Overlaps(box)) {
      const Rect part = node->rect.IntersectCopy(box);
      CircleInClip(&part, cx, cy, r, colours, width, mode);
    }
  }
}

void Screen::ChooseCircle(const Rect* clip, int cx, int cy, int r, const ColorSet* colours, int width,
                          std::uint8_t mode) {
  if (IsFilled(*colours)) {
    if (width != 0 && colours->line != colours->fill) {
      if (clip != nullptr) {
        FilledCircleInClip(clip, cx, cy, r, colours, width, mode);
      } else {
        FilledCircle(cx, cy, r, colours, width, mode);
      }
    } else {
      DiscWalk(clip, cx, cy, r, colours->fill, mode);
    }
  } else {
    OutlineWalk(clip, cx, cy, r, colours->line, width, mode);
  }
}

void Screen::CircleInClip(const Rect* clip, int cx, int cy, int r, const ColorSet* colours, int width,
                          std::uint8_t mode) {
  ChooseCircle(clip, cx, cy, r, colours, width, mode);
}

void Screen::CircleUnclipped(int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode) {
  ChooseCircle(nullptr, cx, cy, r, colours, width, mode);
}

void Screen::Disc(int cx, int cy, int r, std::uint8_t colour, std::uint8_t mode) {
  DiscWalk(nullptr, cx, cy, r, colour, mode);
}

void Screen::DiscInClip(const Rect* clip, int cx, int cy, int r, std::uint8_t colour, std::uint8_t mode) {
  DiscWalk(clip, cx, cy, r, colour, mode);
}

void Screen::CircleOutline(int cx, int cy, int r, std::uint8_t colour, int width, std::uint8_t mode) {
  OutlineWalk(nullptr, cx, cy, r, colour, width, mode);
}

void Screen::CircleOutlineInClip(const Rect* clip, int cx, int cy, int r, std::uint8_t colour, int width,
                                 std::uint8_t mode) {
  OutlineWalk(clip, cx, cy, r, colour, width, mode);
}

void Screen::CircleInterior(int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode) {
  InteriorWalk(nullptr, cx, cy, r, colours->fill, width, mode);
}

void Screen::CircleInteriorInClip(const Rect* clip, int cx, int cy, int r, const ColorSet* colours, int width,
                                  std::uint8_t mode) {
  InteriorWalk(clip, cx, cy, r, colours->fill, width, mode);
}

namespace {

// The eight border runs of one walk position, the border growing inwards.
template <class Pixel>
void BorderRuns(int cx, int cy, int xh, int yh, int width, Pixel&& pixel) {
  for (int i = 0; i < width && xh - i >= yh; ++i) {
    pixel(cx + yh, cy + xh - i);
    pixel(cx + yh, cy - xh + i);
    pixel(cx - yh, cy - xh + i);
    pixel(cx - yh, cy + xh - i);
  }
  // Strictly above the diagonal, so that no pixel is drawn twice.
  for (int i = 0; i < width && xh - i > yh; ++i) {
    pixel(cx + xh - i, cy + yh);
    pixel(cx + xh - i, cy - yh);
    pixel(cx - xh + i, cy - yh);
    pixel(cx - xh + i, cy + yh);
  }
}

// The disc walk: spans (y, x1, x2) of the disc of radius r.
template <class Span, class Pixel>
void DiscSteps(int cx, int cy, int r, Span&& span, Pixel&& pixel) {
  span(cy, cx - r, cx + r);
  CircleWalk w(r);
  w.FirstStep();
  if (r > w.xh) {
    pixel(cx, cy + r);
    pixel(cx, cy - r);
  }
  while (w.yh < w.xh) {
    span(cy + w.yh, cx - w.xh, cx + w.xh);
    span(cy - w.yh, cx - w.xh, cx + w.xh);
    w.LoopStep();
    if (w.pX2 / 2 > w.xh) {
      span(cy + w.pX2 / 2, cx - w.pY2 / 2, cx + w.pY2 / 2);
      span(cy - w.pX2 / 2, cx - w.pY2 / 2, cx + w.pY2 / 2);
    }
  }
  if (w.yh == w.xh) {
    span(cy + w.xh, cx - w.yh, cx + w.yh);
    span(cy - w.xh, cx - w.yh, cx + w.yh);
  }
}

// The outline's pixels on the axes; a width of the radius or more also
// takes the centre. Returns the width the walk goes on with.
template <class Pixel>
int AxisPixels(int cx, int cy, int r, int width, Pixel&& pixel) {
  if (width >= r) {
    pixel(cx, cy);
    width = r;
  }
  for (int i = 0; i < width; ++i) {
    pixel(cx, cy + r - i);
    pixel(cx, cy - r + i);
    pixel(cx + r - i, cy);
    pixel(cx - r + i, cy);
  }
  return width;
}

// The four diagonal pixels where the walk ends on the diagonal.
template <class Pixel>
void DiagonalEnd(const CircleWalk& w, int cx, int cy, Pixel&& pixel) {
  if (w.yh == w.xh) {
    pixel(cx + w.yh, cy + w.xh);
    pixel(cx + w.yh, cy - w.xh);
    pixel(cx - w.yh, cy - w.xh);
    pixel(cx - w.yh, cy + w.xh);
  }
}

// The border walk: pixels of an outline of the given width growing inwards.
template <class Pixel>
void OutlineSteps(int cx, int cy, int r, int width, Pixel&& pixel) {
  width = AxisPixels(cx, cy, r, width, pixel);
  CircleWalk w(r);
  w.FirstStep();
  while (w.yh < w.xh) {
    BorderRuns(cx, cy, w.xh, w.yh, width, pixel);
    w.LoopStep();
  }
  DiagonalEnd(w, cx, cy, pixel);
}

// The interior walk: spans of the disc inside a border of the given width,
// its radius reduced step by step. Spans left empty by a wide border are
// skipped.
template <class Span, class Pixel>
void InteriorSteps(int cx, int cy, int r, int width, Span&& span, Pixel&& pixel) {
  span(cy, cx - r + width, cx + r - width);
  CircleWalk w(r);
  w.FirstStep();
  bool swapped = false;
  int lastSwappedRow = 0;
  if (r > w.xh) {
    pixel(cx, cy + r - width);
    pixel(cx, cy - r + width);
    swapped = true;
    lastSwappedRow = cy + r - width;
  }
  while (w.yh < w.xh - width) {
    span(cy + w.yh, cx - w.xh + width, cx + w.xh - width);
    span(cy - w.yh, cx - w.xh + width, cx + w.xh - width);
    w.LoopStep();
    if (w.pX2 / 2 > w.xh) {
      swapped = true;
      lastSwappedRow = cy + w.pX2 / 2 - width;
      span(cy + w.pX2 / 2 - width, cx - w.pY2 / 2, cx + w.pY2 / 2);
      span(cy - w.pX2 / 2 + width, cx - w.pY2 / 2, cx + w.pY2 / 2);
    }
  }
  if (!swapped || cy + w.pX2 / 2 - width != lastSwappedRow) {
    span(cy + w.pX2 / 2 - width, cx - w.pY2 / 2, cx + w.pY2 / 2);
    span(cy - w.pX2 / 2 + width, cx - w.pY2 / 2, cx + w.pY2 / 2);
  }
}

// The one-pass walk of a circle with a border: each walk position's border
// runs (`border`) together with the inside's spans and its two end pixels
// (`span`, `pixel`), the inside's radius reduced by the width. The last
// swapped pair is drawn again after the inside loop unless that loop's last
// row (its upper row) is the recorded swapped row.
template <class Span, class Pixel, class Border>
void FilledSteps(int cx, int cy, int r, int width, Span&& span, Pixel&& pixel, Border&& border) {
  width = AxisPixels(cx, cy, r, width, border);
  if (r > width) span(cy, cx - r + width, cx + r - width);
  CircleWalk w(r);
  w.FirstStep();
  bool swapped = false;
  int lastSwappedRow = 0;
  if (r > w.xh) {
    pixel(cx, cy + r - width);
    pixel(cx, cy - r + width);
    swapped = true;
    lastSwappedRow = cy + r - width;
  }
  int lastRow = cy;
  while (w.yh < w.xh - width) {
    BorderRuns(cx, cy, w.xh, w.yh, width, border);
    span(cy + w.yh, cx - w.xh + width, cx + w.xh - width);
    span(cy - w.yh, cx - w.xh + width, cx + w.xh - width);
    lastRow = cy - w.yh;
    w.LoopStep();
    if (w.pX2 / 2 > w.xh) {
      swapped = true;
      lastSwappedRow = cy + w.pX2 / 2 - width;
      span(cy + w.pX2 / 2 - width, cx - w.yh, cx + w.yh);
      span(cy - w.pX2 / 2 + width, cx - w.yh, cx + w.yh);
      lastRow = cy - w.pX2 / 2 + width;
    }
  }
  if (r > width && (!swapped || lastRow != lastSwappedRow)) {
    span(cy + w.pX2 / 2 - width, cx - w.yh, cx + w.yh);
    span(cy - w.pX2 / 2 + width, cx - w.yh, cx + w.yh);
  }
  // Past the inside: the border alone, with the rows where the walk meets
  // the inside's end.
  while (w.yh < w.xh) {
    if (w.Y2 == w.X2 - width && r > width) {
      span(cy + w.xh - width, cx - w.yh, cx + w.yh);
      span(cy - w.xh + width, cx - w.yh, cx + w.yh);
    }
    BorderRuns(cx, cy, w.xh, w.yh, width, border);
    w.LoopStep();
  }
  DiagonalEnd(w, cx, cy, border);
}

}  // namespace

void Screen::DiscWalk(const Rect* clip, int cx, int cy, int r, std::uint8_t c, std::uint8_t mode) {
  if (r < 1) return;
  DiscSteps(
      cx, cy, r, [&](int y, int x1, int x2) { SpanIn(clip, y, x1, x2, c, mode); },
      [&](int x, int y) { PixelIn(clip, x, y, c, mode); });
}

void Screen::OutlineWalk(const Rect* clip, int cx, int cy, int r, std::uint8_t c, int width, std::uint8_t mode) {
  // Width 0 (or less) still draws the four diagonal pixels where the walk ends.
  if (r < 1) return;
  OutlineSteps(cx, cy, r, width, [&](int x, int y) { PixelIn(clip, x, y, c, mode); });
}

void Screen::InteriorWalk(const Rect* clip, int cx, int cy, int r, std::uint8_t c, int width, std::uint8_t mode) {
  if (r < 1) return;
  InteriorSteps(
      cx, cy, r, width,
      [&](int y, int x1, int x2) {
        if (x1 <= x2) SpanIn(clip, y, x1, x2, c, mode);
      },
      [&](int x, int y) { PixelIn(clip, x, y, c, mode); });
}

// Cut by a clip, the inside is drawn first and the border over it, so a
// circle crossing a window edge keeps the pixels between the two walks
// blank, as every clipped piece of it does.
void Screen::FilledCircleInClip(const Rect* clip, int cx, int cy, int r, const ColorSet* colours, int width,
                                std::uint8_t mode) {
  InteriorWalk(clip, cx, cy, r, colours->fill, width, mode);
  OutlineWalk(clip, cx, cy, r, colours->line, width, mode);
}

// Whole, the border and the inside come from one walk: the border's pixels
// in the line colour, the inside's spans (and its two end pixels) in the
// fill colour. Where the walk steps past pixels between the two, they stay
// blank.
void Screen::FilledCircle(int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode) {
  if (r < 1) return;
  // A negative width would reach past the circle's box, which the caller
  // only checked for r.
  if (width < 0) width = 0;
  const std::uint8_t line = colours->line;
  const std::uint8_t fill = colours->fill;
  FilledSteps(
      cx, cy, r, width, [&](int y, int x1, int x2) { HorizontalLineRaw(x1, x2, y, fill, 1, mode); },
      [&](int x, int y) { PutPixelRaw(x, y, fill, mode); }, [&](int x, int y) { PutPixelRaw(x, y, line, mode); });
}
