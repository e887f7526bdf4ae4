// Circles: outlines growing inwards, discs, and discs with a border, all
// from one integer walk in doubled coordinates. Each variant has a form
// for a circle wholly visible and one that tests every span and pixel
// against a clip rectangle; both share the walks below (clip null: the
// whole circle is visible).
#include <algorithm>
#include <optional>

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

void Screen::FilledCircleInClip(const Rect* clip, int cx, int cy, int r, const ColorSet* colours, int width,
                                std::uint8_t mode) {
  InteriorWalk(clip, cx, cy, r, colours->fill, width, mode);
  OutlineWalk(clip, cx, cy, r, colours->line, width, mode);
}

void Screen::DiscWalk(const Rect* clip, int cx, int cy, int r, std::uint8_t c, std::uint8_t mode) {
  if (r < 1) return;
  SpanIn(clip, cy, cx - r, cx + r, c, mode);
  CircleWalk w(r);
  w.FirstStep();
  if (r > w.xh) {
    PixelIn(clip, cx, cy + r, c, mode);
    PixelIn(clip, cx, cy - r, c, mode);
  }
  while (w.yh < w.xh) {
    SpanIn(clip, cy + w.yh, cx - w.xh, cx + w.xh, c, mode);
    SpanIn(clip, cy - w.yh, cx - w.xh, cx + w.xh, c, mode);
    w.LoopStep();
    if (w.pX2 / 2 > w.xh) {
      SpanIn(clip, cy + w.pX2 / 2, cx - w.pY2 / 2, cx + w.pY2 / 2, c, mode);
      SpanIn(clip, cy - w.pX2 / 2, cx - w.pY2 / 2, cx + w.pY2 / 2, c, mode);
    }
  }
  if (w.yh == w.xh) {
    SpanIn(clip, cy + w.xh, cx - w.yh, cx + w.yh, c, mode);
    SpanIn(clip, cy - w.xh, cx - w.yh, cx + w.yh, c, mode);
  }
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

}  // namespace

void Screen::OutlineWalk(const Rect* clip, int cx, int cy, int r, std::uint8_t c, int width, std::uint8_t mode) {
  if (r < 1 || width < 1) return;
  const auto pixel = [&](int x, int y) { PixelIn(clip, x, y, c, mode); };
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
  CircleWalk w(r);
  w.FirstStep();
  while (w.yh < w.xh) {
    BorderRuns(cx, cy, w.xh, w.yh, width, pixel);
    w.LoopStep();
  }
  if (w.yh == w.xh) {
    pixel(cx + w.yh, cy + w.xh);
    pixel(cx + w.yh, cy - w.xh);
    pixel(cx - w.yh, cy - w.xh);
    pixel(cx - w.yh, cy + w.xh);
  }
}

void Screen::InteriorWalk(const Rect* clip, int cx, int cy, int r, std::uint8_t c, int width, std::uint8_t mode) {
  if (r < 1) return;
  if (width < 0) width = 0;
  SpanIn(clip, cy, cx - r + width, cx + r - width, c, mode);
  CircleWalk w(r);
  w.FirstStep();
  std::optional<int> lastSwapped;
  w.pY2 = 0;
  if (r > w.xh) {
    PixelIn(clip, cx, cy + r - width, c, mode);
    PixelIn(clip, cx, cy - r + width, c, mode);
    lastSwapped = cy + r - width;
  }
  while (w.yh < w.xh - width) {
    SpanIn(clip, cy + w.yh, cx - w.xh + width, cx + w.xh - width, c, mode);
    SpanIn(clip, cy - w.yh, cx - w.xh + width, cx + w.xh - width, c, mode);
    w.LoopStep();
    if (w.pX2 / 2 > w.xh) {
      lastSwapped = cy + w.pX2 / 2 - width;
      SpanIn(clip, cy + w.pX2 / 2 - width, cx - w.pY2 / 2, cx + w.pY2 / 2, c, mode);
      SpanIn(clip, cy - w.pX2 / 2 + width, cx - w.pY2 / 2, cx + w.pY2 / 2, c, mode);
    }
  }
  if (!lastSwapped || cy + w.pX2 / 2 - width != *lastSwapped) {
    SpanIn(clip, cy + w.pX2 / 2 - width, cx - w.pY2 / 2, cx + w.pY2 / 2, c, mode);
    SpanIn(clip, cy - w.pX2 / 2 + width, cx - w.pY2 / 2, cx + w.pY2 / 2, c, mode);
  }
}

void Screen::FilledCircle(int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode) {
  if (r < 1) return;
  const std::uint8_t line = colours->line;
  const std::uint8_t fill = colours->fill;
  const auto border = [&](int x, int y) { PutPixelRaw(x, y, line, mode); };
  const auto span = [&](int y, int x1, int x2) { HorizontalLineRaw(x1, x2, y, fill, 1, mode); };
  // The outline's axis pixels.
  if (width >= r) {
    border(cx, cy);
    width = r;
  }
  for (int i = 0; i < width; ++i) {
    border(cx, cy + r - i);
    border(cx, cy - r + i);
    border(cx + r - i, cy);
    border(cx - r + i, cy);
  }
  if (r > width) span(cy, cx - r + width, cx + r - width);
  CircleWalk w(r);
  w.FirstStep();
  std::optional<int> lastSwapped;
  if (r > w.xh) {
    PutPixelRaw(cx, cy + r - width, fill, mode);
    PutPixelRaw(cx, cy - r + width, fill, mode);
    lastSwapped = cy + r - width;
  }
  // The row last used for drawing by the inside loop.
  int lastRow = cy;
  while (w.yh < w.xh - width) {
    BorderRuns(cx, cy, w.xh, w.yh, width, border);
    span(cy + w.yh, cx - w.xh + width, cx + w.xh - width);
    span(cy - w.yh, cx - w.xh + width, cx + w.xh - width);
    lastRow = cy - w.yh;
    w.LoopStep();
    if (w.pX2 / 2 > w.xh) {
      lastSwapped = cy + w.pX2 / 2 - width;
      span(cy + w.pX2 / 2 - width, cx - w.yh, cx + w.yh);
      span(cy - w.pX2 / 2 + width, cx - w.yh, cx + w.yh);
      lastRow = cy - w.pX2 / 2 + width;
    }
  }
  if (r > width && (!lastSwapped || lastRow != *lastSwapped)) {
    span(cy + w.pX2 / 2 - width, cx - w.yh, cx + w.yh);
    span(cy - w.pX2 / 2 + width, cx - w.yh, cx + w.yh);
  }
  while (w.yh < w.xh) {
    if (w.Y2 == w.X2 - width && r > width) {
      span(cy + w.xh - width, cx - w.yh, cx + w.yh);
      span(cy - w.xh + width, cx - w.yh, cx + w.yh);
    }
    BorderRuns(cx, cy, w.xh, w.yh, width, border);
    w.LoopStep();
  }
  if (w.yh == w.xh) {
    border(cx + w.yh, cy + w.xh);
    border(cx + w.yh, cy - w.xh);
    border(cx - w.yh, cy - w.xh);
    border(cx - w.yh, cy + w.xh);
  }
}
