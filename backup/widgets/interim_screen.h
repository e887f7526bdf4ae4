#pragma once
// Stand-in drawing surface until the real one lands: the record types the
// widgets pass (points, bitmaps, fonts) and a Screen with the operations
// the widget tree, windows, frames and menus call, drawing straight into an
// in-memory CalcScreen. It clips to the invalid area and to the widget's
// clip rectangle only (no clip lists between overlapping windows).
#include <cstdint>

#include "backup/widgets/color_set.h"
#include "backup/widgets/rect.h"

class Widget;
class CalcScreen;

struct GuiPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

struct GuiBitmap {
  std::uint8_t flags = 0;  // 0x01 run-length coded, 0x10 transparent pixels, 0x20 platform memory
  std::uint8_t bitsPerPixel = 8;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t transparent = 255;
  const std::uint8_t* pixels = nullptr;
};

struct GuiFont {
  std::uint8_t unnamed0 = 1;
  std::uint8_t unnamed1 = 9;
  std::uint8_t unnamed2 = 0;
  std::uint8_t lineHeight = 9;
  std::uint16_t rowBytes = 0;
  std::uint16_t firstCode = 0;
  std::uint16_t lastCode = 0;
  const std::uint16_t* columns = nullptr;
  const GuiFont* next = nullptr;
  const std::uint8_t* strip = nullptr;
};

class Screen {
 public:
  explicit Screen(const Rect& rect);
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  virtual void BeginDraw(Widget* widget);
  virtual void EndDraw();
  void Invalidate(const Rect* rect);
  bool NeedsRedraw(const Rect* rect) const;

  void PutPixel(Widget* widget, std::int16_t x, std::int16_t y, std::uint8_t colour, std::uint8_t mode);
  std::uint8_t GetPixel(Widget* widget, std::int16_t x, std::int16_t y);
  void Line(Widget* widget, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, const ColorSet* colours,
            std::int16_t width, std::uint8_t mode);
  void Rectangle(Widget* widget, const Rect* rect, const ColorSet* colours, std::int16_t border, std::uint8_t mode);
  void DrawBitmap(Widget* widget, GuiPoint point, const GuiBitmap* bitmap, int direct, std::uint8_t mode);
  void TileBitmap(Widget* widget, Rect rect, const GuiBitmap* bitmap);
  void MoveArea(Widget* widget, Rect rect, GuiPoint to);
  void DrawText(Widget* widget, GuiPoint point, const char* text, const ColorSet* colours, const GuiFont* font,
                std::int16_t count);
  std::int16_t TextHeight(const char* text, const GuiFont* font) const;
  std::int16_t TextWidth(const char* text, const GuiFont* font, std::int16_t count) const;
  void InvertFrame(Widget* widget, const Rect* rect);
  void RebuildClipLists(Widget* widget);
  void ReleaseClipLists(Widget* widget);
  std::int16_t Width() const { return width_; }
  std::int16_t Height() const { return height_; }

  // The pixels (stand-in only).
  CalcScreen& Pixels() { return *pixels_; }

 private:
  bool Cut(Widget* widget, Rect* box) const;
  void Plot(Widget* widget, int x, int y, std::uint8_t colour, std::uint8_t mode);
  void Fill(Widget* widget, int l, int t, int r, int b, std::uint8_t colour, std::uint8_t mode);

  CalcScreen* pixels_;
  Rect invalid_{};
  std::int16_t width_;
  std::int16_t height_;
  std::uint16_t nesting_ = 0;
  std::int16_t invalidations_ = 0;
};
