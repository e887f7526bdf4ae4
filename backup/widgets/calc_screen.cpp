/*
 * Draws into an in-memory grid of one-byte palette indexes and saves that grid as a PNG. The raw
 * drawing calls work on target_px_, which normally points at the screen's own pixels and is
 * switched to a bitmap's pixels between BeginBitmapDraw and EndBitmapDraw. Horizontal and vertical
 * lines go through Row, while sloped lines, text and bitmaps go pixel by pixel through Plot. Set,
 * At and WritePng address the screen's pixels directly, whatever the target is. BeginDraw and
 * EndDraw count nesting so that a frame is counted when the outermost pair closes.
 */
#include "backup/widgets/calc_screen.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Rect edges are inclusive, hence the minus one.
constexpr Rect kScreenRect{0, 0, CalcScreen::kWidth - 1, CalcScreen::kHeight - 1};

// Bytes 0xEC to 0xEE open a two-byte character code in DrawTextRaw.
bool IsLeadByte(std::uint8_t byte) { return byte >= 0xEC && byte <= 0xEE; }

// Walks the chain of font records and returns the first one with glyph columns whose range, both
// ends included, holds the code. If ranges overlap, the earlier record wins.
const GuiFont* RecordFor(const GuiFont* font, unsigned code) {
  for (const GuiFont* record = font; record != nullptr; record = record->next) {
    if (code >= record->firstCode && code <= record->lastCode && record->columns != nullptr) return record;
  }
  return nullptr;
}

}  // namespace

// target_px_ keeps a raw pointer into pixels_, so that storage must stay where it is for as long
// as the screen is drawn on.
CalcScreen::CalcScreen() : Screen(kScreenRect) {
  Clear();
  target_px_ = Target{pixels_.data(), kWidth, kHeight};
}

void CalcScreen::Set(int x, int y, std::uint8_t index) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = index;
}

std::uint8_t CalcScreen::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return kWhite;
  return pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
}

void CalcScreen::PutPixelRaw(int x, int y, std::uint8_t colour, std::uint8_t mode) { Plot(x, y, colour, mode); }

// Reads from the current target, so during a bitmap draw it sees the bitmap and not the screen.
// Positions outside the target read as white.
std::uint8_t CalcScreen::GetPixelRaw(int x, int y) {
  if (x < 0 || y < 0 || x >= target_px_.width || y >= target_px_.height) return kWhite;
  return target_px_.pixels[static_cast<std::size_t>(y) * target_px_.width + x];
}

// The previous target is not saved, and EndBitmapDraw goes back to the screen, so these pairs do
// not nest. The bitmap's pixels are written through a const_cast and must therefore lie in
// writable memory.
void CalcScreen::BeginBitmapDraw(Widget*, GuiBitmap* target) {
  bitmapMode_ = 1;
  // Only plain 8-bit bitmaps of our own can be drawn into; any other
  // target gets an empty target rectangle, so nothing is drawn.
  if (target != nullptr && target->bitsPerPixel == 8 && (target->flags & (GuiBitmap::kRunLength | GuiBitmap::kPlatformPixels)) == 0 &&
      target->pixels != nullptr && target->width > 0 && target->height > 0) {
    target_.Set(0, 0, target->width - 1, target->height - 1);
    target_px_ = Target{const_cast<std::uint8_t*>(target->pixels), target->width, target->height};
  } else {
    target_.Set(0, 0, -1, -1);
    target_px_ = Target{};
  }
}

void CalcScreen::EndBitmapDraw(GuiBitmap*) {
  bitmapMode_ = 0;
  target_px_ = Target{pixels_.data(), kWidth, kHeight};
}

void CalcScreen::BeginDraw(Widget*) { drawNesting_ = static_cast<std::uint16_t>(drawNesting_ + 1); }

// An EndDraw without a matching BeginDraw is ignored, which keeps the unsigned counter from
// wrapping round to 65535.
void CalcScreen::EndDraw() {
  if (drawNesting_ == 0) return;
  drawNesting_ = static_cast<std::uint16_t>(drawNesting_ - 1);
  if (drawNesting_ == 0) {
    ++frames_;
    invalidations_ = 0;
  }
}

// Copies an area of the current target into the capture, with white for any part outside it. A
// null or empty area leaves the capture untouched, including its valid flag; a missing buffer
// clears the flag. The image refers to the capture's own buffer and does not own a second copy.
void CalcScreen::CaptureArea(ScreenCapture* capture, const Rect* area) {
  if (capture == nullptr || area == nullptr || area->IsEmpty()) return;
  const int w = area->Width();
  const int h = area->Height();
  capture->ReserveBuffer(static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(h));
  std::uint8_t* buffer = capture->Buffer();
  if (buffer == nullptr) {
    capture->valid = 0;
    return;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) buffer[static_cast<std::size_t>(y) * w + x] = GetPixelRaw(area->left + x, area->top + y);
  }
  capture->image = GuiBitmap{0, 8, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 255, buffer};
  capture->area = *area;
  capture->valid = 1;
}

// Both ends are inclusive and are cut to the target: -3 to 5 becomes 0 to 5, six bytes. Modes 2
// and 3 ignore the colour and flip the lowest bit, which swaps indexes 0 and 1, so drawing the
// same row twice restores it.
void CalcScreen::Row(int x1, int x2, int y, std::uint8_t colour, std::uint8_t mode) {
  if (y < 0 || y >= target_px_.height) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, target_px_.width - 1);
  if (x1 > x2) return;
  std::uint8_t* row = target_px_.pixels + static_cast<std::size_t>(y) * target_px_.width;
  if (mode == 2 || mode == 3) {
    for (int x = x1; x <= x2; ++x) row[x] ^= 1;
  } else {
    std::memset(row + x1, colour, static_cast<std::size_t>(x2 - x1 + 1));
  }
}

void CalcScreen::HorizontalLineRaw(int x1, int x2, int y, std::uint8_t colour, int thickness, std::uint8_t mode) {
  if (x1 > x2 || thickness < 1) return;
  for (int i = 0; i < thickness; ++i) Row(x1, x2, y + i, colour, mode);
}

// Thickness grows to the right of x, as a horizontal line's grows downwards from y.
void CalcScreen::VerticalLineRaw(int y1, int y2, int x, std::uint8_t colour, int thickness, std::uint8_t mode) {
  if (y1 > y2 || thickness < 1) return;
  for (int y = y1; y <= y2; ++y) Row(x, x + thickness - 1, y, colour, mode);
}

void CalcScreen::InvertHorizontalLineRaw(int x1, int x2, int y) { Row(x1, x2, y, 0, 2); }

void CalcScreen::InvertVerticalLineRaw(int y1, int y2, int x) {
  for (int y = y1; y <= y2; ++y) Row(x, x, y, 0, 2);
}

void CalcScreen::LineRaw(int x1, int y1, int x2, int y2, const Rect* clip, ColorSet colours, int width,
                         std::uint8_t mode) {
  if (clip == nullptr) return;
  if (width > 1) {
    // A wide line is every pixel of the clip whose centre lies within half
    // the width of the segment: a caret's two-pixel bar from (x - 1, y) to
    // (x, y + h) fills both columns all the way down.
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length2 = dx * dx + dy * dy;
    // Squared distances avoid a square root. The limit itself counts as inside, so a vertical
    // segment at x = 10 with width 2 reaches columns 9 to 11 where the clip allows.
    const double reach2 = (width / 2.0) * (width / 2.0);
    for (int y = clip->top; y <= clip->bottom; ++y) {
      for (int x = clip->left; x <= clip->right; ++x) {
        // t is the pixel's projection on the segment, 0 at the start and 1 at the end. Clamping it
        // rounds off the line's ends, and a segment of no length uses t = 0 and gives a dot.
        double t = length2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = x1 + t * dx - x;
        const double ey = y1 + t * dy - y;
        if (ex * ex + ey * ey <= reach2) Plot(x, y, colours.line, mode);
      }
    }
    return;
  }
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  // Bresenham's integer stepping: err decides whether x, y or both move next. From (0,0) to (3,1)
  // it starts at 2 and visits (0,0), (1,0), (2,1) and (3,1). The end point is tested after
  // plotting, so it is drawn too, and a line of no length is one pixel.
  int err = dx - dy;
  for (int x = x1, y = y1;;) {
    if (clip->ContainsXY(x, y)) Plot(x, y, colours.line, mode);
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

// count is in bytes, not characters, and a negative count means up to the terminator.
void CalcScreen::DrawTextRaw(GuiPoint point, const char* text, const ColorSet* colours, const GuiFont* font,
                             int count, const Rect* clip) {
  if (text == nullptr || font == nullptr || colours == nullptr || clip == nullptr) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  int x = point.x;
  const int height = font->lineHeight;
  for (int i = 0; bytes[i] != 0 && (count < 0 || i < count);) {
    unsigned code = bytes[i];
    int used = 1;
    // A lead byte right before the terminator is taken as a one-byte code, so the terminator is
    // not skipped.
    if (IsLeadByte(bytes[i]) && bytes[i + 1] != 0) {
      // The count would split this pair, so drawing stops before it.
      if (count >= 0 && i + 1 >= count) break;
      code = (code << 8) | bytes[i + 1];
      used = 2;
    }
    i += used;
    // One-byte codes live in the first record alone.
    const GuiFont* record = used == 1 ? (code >= font->firstCode && code <= font->lastCode ? font : nullptr)
                                      : RecordFor(font->next, code);
    // A code without a glyph is skipped and takes up no width.
    if (record == nullptr || record->columns == nullptr) continue;
    const unsigned g = code - record->firstCode;
    const int from = record->columns[g];
    // A glyph ends where the next one starts, so columns needs one entry more than there are
    // codes. Starts of 12 and 18 give a width of 6.
    const int width = record->columns[g + 1] - from;
    if (width <= 0) continue;
    // Only the glyph's rows and columns that lie inside the clip.
    const int firstCol = std::max(0, clip->left - x);
    const int lastCol = std::min(width - 1, clip->right - x);
    const int firstRow = std::max(0, clip->top - point.y);
    // A chained record may be lower than the main font, and its strip has no rows beyond its own
    // height.
    const int lastRow = std::min(std::min(height, static_cast<int>(record->lineHeight)) - 1, clip->bottom - point.y);
    for (int row = firstRow; row <= lastRow && record->strip != nullptr; ++row) {
      const std::uint8_t* bits = record->strip + static_cast<std::size_t>(row) * record->rowBytes;
      for (int col = firstCol; col <= lastCol; ++col) {
        // The strip holds one bit per pixel, highest bit first: column 13 is mask 0x04 in byte 1.
        const int bit = from + col;
        if ((bits[bit >> 3] & (0x80 >> (bit & 7))) != 0) {
          Plot(x + col, point.y + row, colours->line, 0);
        } else if (IsFilled(*colours)) {
          Plot(x + col, point.y + row, colours->fill, 0);
        }
      }
    }
    // The pen moves even when the clip hid the whole glyph, so later glyphs keep their places.
    x += width;
  }
}

void CalcScreen::DrawBitmapRaw(GuiPoint point, const GuiBitmap* bitmap, const Rect* clip, std::uint8_t mode) {
  if (bitmap == nullptr || bitmap->pixels == nullptr || clip == nullptr) return;
  const int w = bitmap->width;
  const int h = bitmap->height;
  const bool transparent = (bitmap->flags & GuiBitmap::kTransparent) != 0;
  // Takes a running pixel index, so packed runs may cross row ends. With w = 10, index 23 lands at
  // column 3 of row 2.
  const auto put = [&](int index, std::uint8_t value) {
    if (transparent && value == bitmap->transparent) return;
    const int x = point.x + index % w;
    const int y = point.y + index / w;
    if (clip->ContainsXY(x, y)) Plot(x, y, value, mode);
  };
  const int total = w * h;
  if (bitmap->bitsPerPixel == 1) {
    // One-bit rows are padded to whole bytes: 10 pixels take 2 bytes.
    const int rowBytes = (w + 7) / 8;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::uint8_t byte = bitmap->pixels[static_cast<std::size_t>(y) * rowBytes + x / 8];
        put(y * w + x, (byte & (0x80 >> (x % 8))) != 0 ? 1 : 0);
      }
    }
    return;
  }
  if ((bitmap->flags & GuiBitmap::kRunLength) == 0) {
    for (int i = 0; i < total; ++i) put(i, bitmap->pixels[i]);
    return;
  }
  const std::uint8_t* in = bitmap->pixels;
  for (int i = 0; i < total;) {
    // A control byte below 0x80 repeats the next byte control + 1 times; otherwise control - 0x7F
    // literal bytes follow. 0x03 gives four equal pixels, 0x82 three separate ones. The stream has
    // no end mark; decoding stops once w * h pixels are out.
    const std::uint8_t control = *in++;
    if (control < 0x80) {
      const std::uint8_t value = *in++;
      for (int n = 0; n <= control && i < total; ++n) put(i++, value);
    } else {
      for (int n = 0; n <= control - 0x80 && i < total; ++n) put(i++, *in++);
    }
  }
}

void CalcScreen::MoveAreaRaw(Widget*, const Rect* area, int dx, int dy) {
  if (area == nullptr || area->IsEmpty()) return;
  const int w = area->Width();
  const int h = area->Height();
  // The whole area is copied before anything is plotted, because source and destination may
  // overlap. Source pixels outside the destination keep their values.
  std::vector<std::uint8_t> copy(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) copy[static_cast<std::size_t>(y) * w + x] = GetPixelRaw(area->left + x, area->top + y);
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) Plot(area->left + x + dx, area->top + y + dy, copy[static_cast<std::size_t>(y) * w + x], 0);
  }
}

namespace {

// libpng's own handlers print; a failed write is reported to the caller instead.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

bool WriteRows(std::FILE* file, const std::uint8_t* pixels, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng errors jump back here through PngError, and the write structure is then freed. The jump
  // skips C++ destructors, so nothing that needs one may be created below this line. png and info
  // are set before setjmp and stay unchanged until the cleanup, so their values still hold after a
  // jump.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  palette[0] = {255, 255, 255};
  palette[1] = {0, 0, 0};
  // The remaining indexes run from light to dark: 2 becomes grey 253, and 255 becomes black like
  // index 1.
  for (int i = 2; i < 256; ++i) {
    const auto grey = static_cast<png_byte>(255 - i);
    palette[i] = {grey, grey, grey};
  }
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * width));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const std::uint8_t* pixels, int width, int height, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    if (error != nullptr) *error = "Cannot create " + path + ": " + std::strerror(errno) + ".";
    return false;
  }
  const bool written = WriteRows(file, pixels, width, height);
  // The file is closed even after a failed write, and the result counts because buffered data may
  // not reach the disk until then. Closing also comes before the partial file is removed.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    if (error != nullptr) *error = "Cannot write the image " + path + ".";
    return false;
  }
  return true;
}

bool CalcScreen::WritePng(const std::string& path, std::string* error) const {
  return WriteIndexedPng(path, pixels_.data(), kWidth, kHeight, error);
}
