// Single pixels, lines (plain, wide and patterned), rectangles and
// inverted frame outlines.
#include <algorithm>
#include <cstdlib>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/draw/screen_dispatch.h"
#include "backup/widgets/widget.h"

// Pixels, lines and rectangles are cut to the visible part of a widget before they reach the raw
// drawing calls. PutPixel and GetPixel search the clip list themselves, while Line, Rectangle and
// PatternLine hand Dispatch a lambda that draws within one clip rectangle. Wide straight lines are
// drawn as filled rectangles and wide rectangle borders as four wide straight lines; this mutual
// call ends because the inner rectangle has border 0.
void Screen::PutPixel(Widget* widget, int x, int y, std::uint8_t colour, std::uint8_t mode) {
  if (widget == nullptr) return;
  if (InBitmapMode()) {
    if (target_.ContainsXY(x, y)) PutPixelRaw(x, y, colour, mode);
    return;
  }
  if (!widget->HasStatus(gui_status::kVisible)) return;
  if (!widget->clip.ContainsXY(x, y) || !invalid_.ContainsXY(x, y)) return;
  Widget* owner = ClipOwner(widget);
  if (owner == nullptr) return;
  for (ClipNode* node = owner->ClipList(); node != nullptr; node = node->next) {
    if (node->rect.ContainsXY(x, y)) {
      PutPixelRaw(x, y, colour, mode);
      return;
    }
  }
}

// A result of 0 can also mean that the pixel is hidden or outside. Unlike PutPixel, this does not
// ask for the pixel to lie in the invalid area.
std::uint8_t Screen::GetPixel(Widget* widget, int x, int y) {
  if (widget == nullptr) return 0;
  if (InBitmapMode()) return target_.ContainsXY(x, y) ? GetPixelRaw(x, y) : 0;
  if (!widget->HasStatus(gui_status::kVisible) || !widget->clip.ContainsXY(x, y)) return 0;
  Widget* owner = ClipOwner(widget);
  if (owner == nullptr) return 0;
  for (ClipNode* node = owner->ClipList(); node != nullptr; node = node->next) {
    if (node->rect.ContainsXY(x, y)) return GetPixelRaw(x, y);
  }
  return 0;
}

void Screen::Line(Widget* widget, int x1, int y1, int x2, int y2, const ColorSet* colours, int width,
                  std::uint8_t mode) {
  if (widget == nullptr || width < 1 || colours == nullptr || !Drawable(widget)) return;
  if (width > 1 && StraightWideLine(widget, x1, y1, x2, y2, colours, width, mode)) return;
  Rect box;
  box.Set(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  const ColorSet set = *colours;
  Dispatch(widget, box, true, [&](const Rect* clip) { LineRaw(x1, y1, x2, y2, clip, set, width, mode); });
}

// Returns false for a slanted line, which the caller must then draw itself. The width grows down
// or to the right of the given coordinate: y = 10 with width 3 covers rows 10 to 12.
bool Screen::StraightWideLine(Widget* widget, int x1, int y1, int x2, int y2, const ColorSet* colours, int width,
                              std::uint8_t mode) {
  ColorSet solid;
  solid.Set(colours->line, colours->line, ColorSet::kFilled);
  Rect rect;
  if (y1 == y2) {
    rect.Set(std::min(x1, x2), y1, std::max(x1, x2), y1 + width - 1);
  } else if (x1 == x2) {
    rect.Set(x1, std::min(y1, y2), x1 + width - 1, std::max(y1, y2));
  } else {
    return false;
  }
  Rectangle(widget, &rect, &solid, 0, mode);
  return true;
}

void Screen::Rectangle(Widget* widget, const Rect* rect, const ColorSet* colours, int border, std::uint8_t mode) {
  if (widget == nullptr || rect == nullptr || colours == nullptr || !Drawable(widget)) return;
  Rect box = *rect;
  if (border > 1) {
    const Rect& r = *rect;
    StraightWideLine(widget, r.left, r.top, r.right, r.top, colours, border, mode);
    // The bar grows downwards, so it starts border - 1 rows higher to end on the bottom edge:
    // bottom 20 and border 3 give rows 18 to 20.
    StraightWideLine(widget, r.left, r.bottom - border + 1, r.right, r.bottom - border + 1, colours, border, mode);
    StraightWideLine(widget, r.left, r.top, r.left, r.bottom, colours, border, mode);
    StraightWideLine(widget, r.right - border + 1, r.top, r.right - border + 1, r.bottom, colours, border, mode);
    if (!IsFilled(*colours)) return;
    // The border is already drawn, so only the inside is left to fill, and border 0 keeps
    // RectangleInClip from adding an outline.
    box.Deflate(border);
    border = 0;
  }
  const ColorSet set = *colours;
  Dispatch(widget, box, true, [&](const Rect* clip) {
    // RectangleInClip trims the clip it is given, so it works on a copy.
    Rect cut = *clip;
    RectangleInClip(&box, &cut, &set, border, mode);
  });
}

// The clip must lie within the rectangle. An edge is drawn only where the clip reaches it, so a
// cut side gets no false border. Each drawn edge is taken off the clip: for 0 to 4 both ways, rows
// 0 and 4 are drawn full width, columns 0 and 4 only in rows 1 to 3, and the fill covers 1 to 3.
void Screen::RectangleInClip(const Rect* rect, Rect* clip, const ColorSet* colours, int border, std::uint8_t mode) {
  if (border == 1) {
    if (rect->top == clip->top) {
      HorizontalLineRaw(clip->left, clip->right, clip->top, colours->line, 1, mode);
      clip->top = static_cast<std::int16_t>(clip->top + 1);
    }
    // In a rectangle one row high the top edge has already moved clip->top past the bottom, so the
    // row is not drawn again.
    if (rect->bottom == clip->bottom && clip->top <= clip->bottom) {
      HorizontalLineRaw(clip->left, clip->right, clip->bottom, colours->line, 1, mode);
      clip->bottom = static_cast<std::int16_t>(clip->bottom - 1);
    }
    if (rect->left == clip->left && clip->left <= clip->right) {
      VerticalLineRaw(clip->top, clip->bottom, clip->left, colours->line, 1, mode);
      clip->left = static_cast<std::int16_t>(clip->left + 1);
    }
    if (rect->right == clip->right && clip->left <= clip->right) {
      VerticalLineRaw(clip->top, clip->bottom, clip->right, colours->line, 1, mode);
      clip->right = static_cast<std::int16_t>(clip->right - 1);
    }
  }
  if (IsFilled(*colours) && clip->left <= clip->right) {
    // The remaining height is passed as the line width, which fills the inside in one call.
    HorizontalLineRaw(clip->left, clip->right, clip->top, colours->fill, clip->bottom - clip->top + 1, mode);
  }
}

void Screen::InvertFrame(Widget* widget, const Rect* rect) {
  if (widget == nullptr || rect == nullptr || !Drawable(widget)) return;
  Rect box = *rect;
  if (!VisiblePart(&box, &widget->clip)) return;
  // A side that clipping has moved is no longer the frame's own edge and is left out.
  if (rect->top == box.top) InvertHorizontalLineRaw(box.left, box.right, box.top);
  if (rect->bottom == box.bottom) InvertHorizontalLineRaw(box.left, box.right, box.bottom);
  if (rect->left == box.left) InvertVerticalLineRaw(box.top, box.bottom, box.left);
  if (rect->right == box.right) InvertVerticalLineRaw(box.top, box.bottom, box.right);
}

void Screen::PatternLine(Widget* widget, int x1, int y1, int x2, int y2, const ColorSet* colours, int width,
                         std::uint32_t pattern, std::uint8_t mode) {
  if (colours == nullptr) return;
  Rect box;
  box.Set(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  Dispatch(widget, box, false, [&](const Rect* clip) {
    PatternLineInClip(x1, y1, x2, y2, clip, colours, width, pattern, mode);
  });
}

// The line is drawn from both ends towards the middle, so the pattern is mirrored about its
// centre. The clip must not be null, as plot tests each pixel against it.
void Screen::PatternLineInClip(int x1, int y1, int x2, int y2, const Rect* clip, const ColorSet* colours, int width,
                               std::uint32_t pattern, std::uint8_t mode) {
  const int adx = std::abs(x2 - x1);
  const int ady = std::abs(y2 - y1);
  // The loops count the longer axis upwards, so the ends are swapped when it runs backwards; the
  // step signs below are taken after the swap.
  if ((adx >= ady && x1 > x2) || (ady > adx && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int sy = ady != 0 ? (y2 - y1) / ady : 0;
  const int sx = adx != 0 ? (x2 - x1) / adx : 0;
  // The thickness is 2 * half + 1 pixels: width 1 gives 1, widths 2 and 3 both give 3.
  const int half = width / 2;
  std::uint32_t bit = 1;
  // Rotates right by one. Starting from 1, the first call selects the top bit, which therefore
  // governs both end points; the pattern repeats after 32 steps.
  const auto advance = [&] { bit = bit == 1 ? 0x80000000u : bit / 2; };
  const auto plot = [&](int x, int y) {
    if (clip->ContainsXY(x, y)) PutPixelRaw(x, y, colours->line, mode);
  };
  const auto column = [&](int x, int y) {
    for (int i = y - half; i <= y + half; ++i) plot(x, i);
  };
  const auto row = [&](int x, int y) {
    for (int i = x - half; i <= x + half; ++i) plot(i, y);
  };
  if (adx >= ady) {
    int xa = x1, ya = y1, xb = x2, yb = y2, e = adx / 2;
    while (xa < xb) {
      advance();
      // From (0,0) to (5,2), e starts at 2 and grows by 2: the pairs are (0,0) with (5,2), then
      // (1,0) with (4,2). At e = 6 both ends move one row and give (2,1) with (3,1).
      if (e >= adx) {
        e -= adx;
        ya += sy;
        yb -= sy;
      }
      if ((pattern & bit) != 0) {
        column(xa, ya);
        column(xb, yb);
      }
      ++xa;
      --xb;
      e += ady;
    }
    // An odd number of columns leaves one in the middle, drawn once here after its own pattern and
    // row step. A line of a single point comes straight here.
    if (xa == xb) {
      advance();
      if (e >= adx) ya += sy;
      if ((pattern & bit) != 0) column(xa, ya);
    }
  } else {
    // Steep lines swap the axes, so the thickness runs along the row; ady is at least 1 here.
    int xa = x1, ya = y1, xb = x2, yb = y2, e = ady / 2;
    while (ya < yb) {
      advance();
      if (e >= ady) {
        e -= ady;
        xa += sx;
        xb -= sx;
      }
      if ((pattern & bit) != 0) {
        row(xa, ya);
        row(xb, yb);
      }
      ++ya;
      --yb;
      e += adx;
    }
    if (ya == yb) {
      advance();
      if (e >= ady) xa += sx;
      if ((pattern & bit) != 0) row(xa, ya);
    }
  }
}
