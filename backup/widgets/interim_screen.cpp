// Stand-in drawing surface (see interim_screen.h).
#include <algorithm>

#include "backup/widgets/calc_screen.h"
#include "backup/widgets/widget.h"
#include "backup/widgets/widget_geometry.h"

// Corners are inclusive, hence the added 1: left 0 and right 159 give a width of 160.
Screen::Screen(const Rect& rect)
    : pixels_(new CalcScreen),
      width_(static_cast<std::int16_t>(rect.right - rect.left + 1)),
      height_(static_cast<std::int16_t>(rect.bottom - rect.top + 1)) {}

Screen::~Screen() { delete pixels_; }

void Screen::BeginDraw(Widget*) { ++nesting_; }

// The invalid area lasts through nested pairs and is dropped only when the outermost one ends, so
// children can paint within their parent's drawing. The test keeps the unsigned counter from
// wrapping below zero.
void Screen::EndDraw() {
  if (nesting_ > 0) --nesting_;
  if (nesting_ == 0) invalidations_ = 0;
}

// A count of zero means invalid_ is stale, so the first rectangle replaces it and later ones widen
// it to a common bounding box. Rectangles wholly off the surface are dropped so that they cannot
// stretch that box.
void Screen::Invalidate(const Rect* rect) {
  if (rect == nullptr || geo::Empty(*rect)) return;
  if (!geo::Overlaps(*rect, geo::Make(0, 0, width_ - 1, height_ - 1))) return;
  invalid_ = invalidations_ != 0 ? geo::Unite(invalid_, *rect) : *rect;
  ++invalidations_;
}

bool Screen::NeedsRedraw(const Rect* rect) const {
  return rect != nullptr && invalidations_ != 0 && geo::Overlaps(invalid_, *rect);
}

// The gate for Plot and Fill: nothing is painted unless the widget is visible, a BeginDraw is open
// and something was invalidated. Columns 0 to 20, with 5 to 30 invalid and a clip of 0 to 15, come
// back as 5 to 15.
bool Screen::Cut(Widget* widget, Rect* box) const {
  if (widget == nullptr || !widget->HasStatus(gui_status::kVisible)) return false;
  if (invalidations_ == 0 || nesting_ == 0) return false;
  *box = geo::Intersect(geo::Intersect(*box, invalid_), widget->clip);
  return !geo::Empty(*box);
}

void Screen::Plot(Widget* widget, int x, int y, std::uint8_t colour, std::uint8_t mode) {
  Rect box = geo::Make(x, y, x, y);
  if (!Cut(widget, &box)) return;
  // Modes 2 and 3 ignore the colour and flip the pixel between 0 and 1.
  if (mode == 2 || mode == 3) {
    pixels_->Set(x, y, pixels_->At(x, y) == 0 ? 1 : 0);
  } else {
    pixels_->Set(x, y, colour);
  }
}

void Screen::Fill(Widget* widget, int l, int t, int r, int b, std::uint8_t colour, std::uint8_t mode) {
  // Sorting the corners lets callers pass them in either order; both ends are painted.
  Rect box = geo::Make(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
  if (!Cut(widget, &box)) return;
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) {
      if (mode == 2 || mode == 3) {
        pixels_->Set(x, y, pixels_->At(x, y) == 0 ? 1 : 0);
      } else {
        pixels_->Set(x, y, colour);
      }
    }
  }
}

void Screen::PutPixel(Widget* widget, std::int16_t x, std::int16_t y, std::uint8_t colour, std::uint8_t mode) {
  Plot(widget, x, y, colour, mode);
}

std::uint8_t Screen::GetPixel(Widget*, std::int16_t x, std::int16_t y) { return pixels_->At(x, y); }

void Screen::Line(Widget* widget, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  const ColorSet* colours, std::int16_t width, std::uint8_t mode) {
  const std::uint8_t c = colours != nullptr ? colours->line : 1;
  if (width < 1) width = 1;
  if (x1 == x2 || y1 == y2) {
    // Extra width grows right or down only: a horizontal line at y 5 with width 3 covers rows 5 to
    // 7. Sloping lines below ignore the width.
    Fill(widget, x1, y1, x2 + (x1 == x2 ? width - 1 : 0), y2 + (y1 == y2 ? width - 1 : 0), c, mode);
    return;
  }
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // Bresenham's method with dy held negative, so one error term serves both axes. From (0,0) to
  // (4,2) it plots (0,0), (1,1), (2,1), (3,2), (4,2).
  int err = dx + dy, x = x1, y = y1;
  for (;;) {
    Plot(widget, x, y, c, mode);
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Screen::Rectangle(Widget* widget, const Rect* rect, const ColorSet* colours, std::int16_t border,
                       std::uint8_t mode) {
  if (rect == nullptr || colours == nullptr) return;
  const Rect& r = *rect;
  if ((colours->flags & ColorSet::kFilled) != 0) Fill(widget, r.left, r.top, r.right, r.bottom, colours->fill, mode);
  const int w = border < 1 ? 1 : border;
  // A border of 0 means no frame when filled, but an unfilled rectangle still gets a one-pixel
  // outline, or nothing would show.
  if (border == 0 && (colours->flags & ColorSet::kFilled) != 0) return;
  for (int i = 0; i < w; ++i) {
    Fill(widget, r.left + i, r.top + i, r.right - i, r.top + i, colours->line, mode);
    Fill(widget, r.left + i, r.bottom - i, r.right - i, r.bottom - i, colours->line, mode);
    Fill(widget, r.left + i, r.top + i, r.left + i, r.bottom - i, colours->line, mode);
    Fill(widget, r.right - i, r.top + i, r.right - i, r.bottom - i, colours->line, mode);
  }
}

void Screen::DrawBitmap(Widget* widget, GuiPoint point, const GuiBitmap* bitmap, int, std::uint8_t mode) {
  if (bitmap == nullptr || bitmap->pixels == nullptr) return;
  for (int y = 0; y < bitmap->height; ++y) {
    for (int x = 0; x < bitmap->width; ++x) {
      std::uint8_t v;
      if (bitmap->bitsPerPixel == 1) {
        // One-bit rows are padded to whole bytes with the leftmost pixel in the high bit: at width
        // 10 a row takes 2 bytes, and x 9 is mask 0x40 of the second. Clear bits leave the ground
        // untouched.
        const int rowBytes = (bitmap->width + 7) / 8;
        v = (bitmap->pixels[y * rowBytes + x / 8] & (0x80 >> (x % 8))) != 0 ? 1 : 0;
        if (v == 0) continue;
      } else {
        v = bitmap->pixels[y * bitmap->width + x];
        if ((bitmap->flags & 0x10) != 0 && v == bitmap->transparent) continue;
      }
      Plot(widget, point.x + x, point.y + y, v, mode);
    }
  }
}

void Screen::TileBitmap(Widget* widget, Rect rect, const GuiBitmap* bitmap) {
  // A zero width or height would keep the loops below from advancing.
  if (bitmap == nullptr || bitmap->width == 0 || bitmap->height == 0) return;
  for (int y = rect.top; y <= rect.bottom; y += bitmap->height) {
    for (int x = rect.left; x <= rect.right; x += bitmap->width) {
      GuiPoint p;
      p.x = static_cast<std::int16_t>(x);
      p.y = static_cast<std::int16_t>(y);
      DrawBitmap(widget, p, bitmap, 0, 0);
    }
  }
}

void Screen::MoveArea(Widget*, Rect rect, GuiPoint to) {
  const int w = geo::Width(rect), h = geo::Height(rect);
  if (w <= 0 || h <= 0) return;
  // Reading from a snapshot keeps overlapping source and target areas from corrupting each other.
  // This path bypasses Cut, so it needs no invalidation and ignores the widget's clip.
  CalcScreen copy = *pixels_;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixels_->Set(to.x + x, to.y + y, copy.At(rect.left + x, rect.top + y));
  }
}

namespace {

// The record of a font chain holding the code, or null.
const GuiFont* RecordFor(const GuiFont* font, unsigned code) {
  for (const GuiFont* f = font; f != nullptr; f = f->next) {
    if (code >= f->firstCode && code <= f->lastCode) return f;
  }
  return nullptr;
}

}  // namespace

void Screen::DrawText(Widget* widget, GuiPoint point, const char* text, const ColorSet* colours, const GuiFont* font,
                      std::int16_t count) {
  if (text == nullptr || font == nullptr || colours == nullptr) return;
  const int height = font->lineHeight;
  // The ground is filled first, over exactly the measured advance: a width of 12 at x 3 fills
  // columns 3 to 14.
  const int total = TextWidth(text, font, count);
  if ((colours->flags & ColorSet::kFilled) != 0 && total > 0) {
    Fill(widget, point.x, point.y, point.x + total - 1, point.y + height - 1, colours->fill, 0);
  }
  int x = point.x;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text);
  int i = 0;
  // The count is in bytes, not characters; a negative one means up to the terminator.
  while (p[i] != 0 && (count < 0 || i < count)) {
    unsigned code = p[i];
    int taken = 1;
    // A lead byte 0xEC to 0xEE joins the next byte into one code, so 0xEC 0x41 becomes 0xEC41. At
    // the end of the string it stands alone, which keeps the terminator from being skipped.
    if (code >= 0xEC && code <= 0xEE && p[i + 1] != 0) {
      code = code * 256 + p[i + 1];
      taken = 2;
    }
    if (const GuiFont* f = RecordFor(font, code)) {
      const unsigned g = code - f->firstCode;
      // Each glyph runs from its own column offset to the next one's, so the table needs one entry
      // more than the record has codes.
      const int c0 = f->columns[g], c1 = f->columns[g + 1];
      for (int y = 0; y < f->lineHeight; ++y) {
        for (int c = c0; c < c1; ++c) {
          if ((f->strip[y * f->rowBytes + c / 8] & (0x80 >> (c % 8))) != 0) {
            Plot(widget, x + c - c0, point.y + y, colours->line, 0);
          }
        }
      }
      // A code that no record covers draws nothing and advances nothing.
      x += c1 - c0;
    }
    i += taken;
  }
}

std::int16_t Screen::TextHeight(const char* text, const GuiFont* font) const {
  if (text == nullptr || font == nullptr) return 0;
  return font->lineHeight;
}

// Decoding must stay in step with DrawText, which sizes its fill from this result.
std::int16_t Screen::TextWidth(const char* text, const GuiFont* font, std::int16_t count) const {
  if (text == nullptr || font == nullptr) return 0;
  int width = 0;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text);
  int i = 0;
  while (p[i] != 0 && (count < 0 || i < count)) {
    unsigned code = p[i];
    int taken = 1;
    if (code >= 0xEC && code <= 0xEE && p[i + 1] != 0) {
      code = code * 256 + p[i + 1];
      taken = 2;
    }
    if (const GuiFont* f = RecordFor(font, code)) {
      const unsigned g = code - f->firstCode;
      width += f->columns[g + 1] - f->columns[g];
    }
    i += taken;
  }
  return static_cast<std::int16_t>(width);
}

void Screen::InvertFrame(Widget* widget, const Rect* rect) {
  if (rect == nullptr) return;
  const Rect& r = *rect;
  // The four edges share no pixel. A corner painted twice would flip back to its old value, so the
  // sides leave out the top and bottom rows.
  Fill(widget, r.left, r.top, r.right, r.top, 1, 2);
  if (r.bottom != r.top) Fill(widget, r.left, r.bottom, r.right, r.bottom, 1, 2);
  if (r.bottom - r.top >= 2) {
    Fill(widget, r.left, r.top + 1, r.left, r.bottom - 1, 1, 2);
    if (r.right != r.left) Fill(widget, r.right, r.top + 1, r.right, r.bottom - 1, 1, 2);
  }
}

void Screen::RebuildClipLists(Widget*) {}
void Screen::ReleaseClipLists(Widget*) {}
