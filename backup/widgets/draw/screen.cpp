/*
 * Decides what may be drawn, and makes bitmaps and measures text. Invalidate gathers changes into
 * one rectangle with a count beside it, and VisiblePart lets a box through only while that count
 * and the draw nesting are both nonzero. In bitmap mode the target rectangle takes the place of
 * all these limits. VisiblePartDirect needs neither an open pass nor an invalid area.
 */
#include "backup/widgets/draw/screen.h"

#include <new>

#include "backup/widgets/draw/screen_dispatch.h"
#include "backup/widgets/widget.h"

namespace {

bool IsTwoByteLead(std::uint8_t byte) { return byte >= 0xEC && byte <= 0xEE; }

// The width of one glyph of a record; 0 outside its range.
int GlyphWidth(const GuiFont* record, unsigned code) {
  if (record->columns == nullptr || code < record->firstCode || code > record->lastCode) return 0;
  const unsigned i = code - record->firstCode;
  // Each glyph ends where the next begins: with columns 0, 5, 9 and firstCode 32, code 33 is 9 - 5
  // = 4 wide.
  return record->columns[i + 1] - record->columns[i];
}

}  // namespace

void ScreenCapture::ReserveBuffer(std::uint32_t n) {
  // Growing throws the old contents away. A request for 0 still allocates one byte, so a null
  // buffer means only that memory ran out or nothing was reserved yet.
  if (capacity_ >= n && buffer_ != nullptr) return;
  delete[] buffer_;
  buffer_ = new (std::nothrow) std::uint8_t[n == 0 ? 1 : n];
  capacity_ = buffer_ != nullptr ? n : 0;
}

Screen::Screen(const Rect& rect)
    : width_(rect.Width()), height_(rect.Height()), extent_{0, 0, rect.right, rect.bottom} {
  ReleaseList(TakeNode());
}

Screen::~Screen() {
  while (blocks_ != nullptr) {
    // The link lies inside the block itself, so it must be read before the block is freed.
    ClipNode* next = blocks_->next;
    delete[] blocks_;
    blocks_ = next;
  }
}

void Screen::Invalidate(const Rect* rect) {
  if (rect == nullptr || !rect->Overlaps(extent_) || rect->IsEmpty()) return;
  // With a count of 0 the stored rectangle is left over from an earlier pass, so it is replaced;
  // uniting with it would redraw old areas again.
  if (invalidations_ != 0) {
    invalid_.Unite(*rect);
  } else {
    invalid_ = *rect;
  }
  invalidations_ = static_cast<std::int16_t>(invalidations_ + 1);
}

bool Screen::NeedsRedraw(const Rect* rect) const {
  return rect != nullptr && invalidations_ != 0 && rect->Overlaps(invalid_);
}

bool Screen::VisiblePart(Rect* box, const Rect* clip) const {
  if (InBitmapMode()) {
    box->Intersect(target_);
  } else {
    if (invalidations_ == 0 || drawNesting_ == 0) return false;
    box->Intersect(invalid_);
    box->Intersect(*clip);
  }
  return !box->IsEmpty();
}

bool Screen::VisiblePartDirect(Rect* box, const Rect* clip) const {
  box->Intersect(InBitmapMode() ? target_ : *clip);
  return !box->IsEmpty();
}

bool Screen::Drawable(Widget* widget) const {
  return widget != nullptr && (InBitmapMode() || widget->HasStatus(gui_status::kVisible));
}

Widget* Screen::ClipOwner(Widget* widget) {
  while (widget != nullptr && !widget->HasStatus(gui_status::kTopLevel)) widget = widget->Parent();
  return widget;
}

GuiBitmap* Screen::CreateBitmap(int width, int height) {
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return nullptr;
  auto* bitmap = new (std::nothrow) GuiBitmap;
  if (bitmap == nullptr) return nullptr;
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  auto* pixels = new (std::nothrow) std::uint8_t[size];
  if (pixels == nullptr) {
    delete bitmap;
    return nullptr;
  }
  for (std::size_t i = 0; i < size; ++i) pixels[i] = 255;
  bitmap->flags = 0;
  bitmap->bitsPerPixel = 8;
  bitmap->width = static_cast<std::uint16_t>(width);
  bitmap->height = static_cast<std::uint16_t>(height);
  bitmap->transparent = 255;
  bitmap->pixels = pixels;
  return bitmap;
}

void Screen::FreeBitmap(GuiBitmap* bitmap) {
  if (bitmap == nullptr) return;
  // Both the pixels and the record are deleted, so only bitmaps made at run time may come here,
  // not the constant pictures.
  if ((bitmap->flags & GuiBitmap::kPlatformPixels) != 0) {
    ReleasePlatformPixels(bitmap);
  } else {
    delete[] bitmap->pixels;
  }
  delete bitmap;
}

std::int16_t Screen::TextHeight(const char* text, const GuiFont* font) const {
  if (text == nullptr || font == nullptr) return 0;
  return font->lineHeight;
}

std::int16_t Screen::TextWidth(const char* text, const GuiFont* font, int count) const {
  if (text == nullptr || font == nullptr) return 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  int width = 0;
  for (int i = 0; bytes[i] != 0 && (count < 0 || i < count);) {
    const std::uint8_t c = bytes[i];
    if (IsTwoByteLead(c) && bytes[i + 1] != 0) {
      // A count that ends between the two bytes leaves the character out: a count of 1 on a
      // two-byte character gives width 0.
      if (count >= 0 && i + 1 >= count) break;
      const unsigned code = (static_cast<unsigned>(c) << 8) | bytes[i + 1];
      for (const GuiFont* record = font->next; record != nullptr; record = record->next) {
        if (code >= record->firstCode && code <= record->lastCode) {
          width += GlyphWidth(record, code);
          break;
        }
      }
      i += 2;
      continue;
    }
    width += GlyphWidth(font, c);
    ++i;
  }
  return static_cast<std::int16_t>(width);
}
