#pragma once
// The calculator screen in memory: 160 x 240 pixels of 8-bit palette
// indices (0 white, 1 black), row by row from the top left. It is the
// platform screen under the widget kit's drawing surface: it supplies the
// raw operations, and the desktop front end's window shows the same
// pixels. Pixels outside the screen are ignored when set and read as
// white. A PNG copy is for people to look at; tests compare the pixels
// themselves.
//
// Modes 2 and 3 swap the indices 0 and 1 of the pixels they touch (any
// other index n becomes n ^ 1), so the same mark drawn twice leaves the
// pixels as they were; every other mode writes the colour.
//
// Text: glyph ink in the line colour; with the fill flag the glyph boxes'
// background is painted in the fill colour first, otherwise it is left
// alone. 1-bit bitmaps: a set bit is index 1, a clear bit index 0.
// A line wider than one pixel covers every pixel whose centre lies within
// half its width of the segment.
#include <array>
#include <cstdint>
#include <string>

#include "backup/widgets/draw/screen.h"

class CalcScreen : public Screen {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 240;
  static constexpr std::uint8_t kWhite = 0;
  static constexpr std::uint8_t kBlack = 1;

  CalcScreen();

  void Clear(std::uint8_t index = kWhite) { pixels_.fill(index); }
  void Set(int x, int y, std::uint8_t index);
  std::uint8_t At(int x, int y) const;
  const std::array<std::uint8_t, kWidth * kHeight>& Pixels() const { return pixels_; }
  // Number of outermost drawing passes closed: the window showing the
  // screen repaints when it changes.
  std::uint32_t Frames() const { return frames_; }

  // Writes an 8-bit palette PNG (index 0 white, 1 black, others grey
  // steps): true on success; on failure false with a sentence in error and
  // no file left at path.
  bool WritePng(const std::string& path, std::string* error = nullptr) const;

  // Raw operations of the drawing surface.
  void PutPixelRaw(int x, int y, std::uint8_t colour, std::uint8_t mode) override;
  void BeginBitmapDraw(Widget* widget, GuiBitmap* target) override;
  void BeginDraw(Widget* widget) override;
  void EndBitmapDraw(GuiBitmap* target) override;
  void EndDraw() override;
  void CaptureArea(ScreenCapture* capture, const Rect* area) override;
  void DrawTextRaw(GuiPoint point, const char* text, const ColorSet* colours, const GuiFont* font, int count,
                   const Rect* clip) override;
  void LineRaw(int x1, int y1, int x2, int y2, const Rect* clip, ColorSet colours, int width,
               std::uint8_t mode) override;
  void DrawBitmapRaw(GuiPoint point, const GuiBitmap* bitmap, const Rect* clip, std::uint8_t mode) override;
  void MoveAreaRaw(Widget* widget, const Rect* area, int dx, int dy) override;
  void HorizontalLineRaw(int x1, int x2, int y, std::uint8_t colour, int thickness, std::uint8_t mode) override;
  void VerticalLineRaw(int y1, int y2, int x, std::uint8_t colour, int thickness, std::uint8_t mode) override;
  void InvertHorizontalLineRaw(int x1, int x2, int y) override;
  void InvertVerticalLineRaw(int y1, int y2, int x) override;
  std::uint8_t GetPixelRaw(int x, int y) override;

 private:
  // The pixels drawing goes to: the screen, or a bitmap in bitmap mode.
  struct Target {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
  };
  void Plot(int x, int y, std::uint8_t colour, std::uint8_t mode) {
    if (x < 0 || y < 0 || x >= target_px_.width || y >= target_px_.height) return;
    std::uint8_t& p = target_px_.pixels[static_cast<std::size_t>(y) * target_px_.width + x];
    p = (mode == 2 || mode == 3) ? static_cast<std::uint8_t>(p ^ 1) : colour;
  }
  // Fills columns x1..x2 of row y (already cut to the target).
  void Row(int x1, int x2, int y, std::uint8_t colour, std::uint8_t mode);

  std::array<std::uint8_t, kWidth * kHeight> pixels_;
  Target target_px_;
  std::uint32_t frames_ = 0;
};

// Writes width x height colour indices as an 8-bit palette PNG with the
// screen's palette; the same promise as CalcScreen::WritePng.
bool WriteIndexedPng(const std::string& path, const std::uint8_t* pixels, int width, int height,
                     std::string* error = nullptr);
