// Circles: outlines growing inwards, discs, and discs with a border, all
// from one integer walk in doubled coordinates. Each variant has a form
// for a circle wholly visible and one that tests every span and pixel
// against a clip rectangle; both share the walks below (clip null: the
// whole circle is visible).
#include <algorithm>
#include <new>
#include <vector>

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

// The border walk: pixels of an outline of the given width growing inwards.
template <class Pixel>
void OutlineSteps(int cx, int cy, int r, int width, Pixel&& pixel) {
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

void Screen::DiscAndBorder(const Rect* clip, int cx, int cy, int r, int width, const std::uint8_t* fill,
                           const std::uint8_t* line, std::uint8_t mode) {
  if (r < 1) return;
  if (width < 0) width = 0;
  // The part of the circle's box that may be drawn, as a mask: 1 disc,
  // 2 border.
  Rect box;
  box.Set(cx - r, cy - r, cx + r, cy + r);
  if (clip != nullptr) box.Intersect(*clip);
  if (box.IsEmpty()) return;
  const int w = box.right - box.left + 1;
  const int h = box.bottom - box.top + 1;
  std::vector<std::uint8_t> mask;
  try {
    mask.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  const auto at = [&](int x, int y) -> std::uint8_t* {
    if (!box.ContainsXY(x, y)) return nullptr;
    return &mask[static_cast<std::size_t>(y - box.top) * w + (x - box.left)];
  };
  DiscSteps(
      cx, cy, r,
      [&](int y, int x1, int x2) {
        if (y < box.top || y > box.bottom) return;
        for (int x = std::max<int>(x1, box.left); x <= std::min<int>(x2, box.right); ++x) *at(x, y) = 1;
      },
      [&](int x, int y) {
        if (std::uint8_t* p = at(x, y)) *p = 1;
      });
  if (width > 0) {
    OutlineSteps(cx, cy, r, width, [&](int x, int y) {
      if (std::uint8_t* p = at(x, y)) *p = 2;
    });
  }
  for (int y = box.top; y <= box.bottom; ++y) {
    const std::uint8_t* row = &mask[static_cast<std::size_t>(y - box.top) * w];
    for (int x = 0; x < w;) {
      const std::uint8_t kind = row[x];
      int end = x;
      while (end + 1 < w && row[end + 1] == kind) ++end;
      if (kind == 1 && fill != nullptr) HorizontalLineRaw(box.left + x, box.left + end, y, *fill, 1, mode);
      if (kind == 2 && line != nullptr) HorizontalLineRaw(box.left + x, box.left + end, y, *line, 1, mode);
      x = end + 1;
    }
  }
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

void Screen::FilledCircle(int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode) {
  DiscAndBorder(nullptr, cx, cy, r, width, &colours->fill, &colours->line, mode);
}
