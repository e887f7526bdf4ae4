#pragma once
// The one drawing surface of the widget kit. Every widget draws through it.
// The base class keeps the invalid area (what must be redrawn), the clip
// lists of the top-level widgets and every drawing primitive; it never
// touches a pixel itself. A platform screen derives from it and supplies
// the raw operations, which receive coordinates already cut down to what
// may be drawn.
//
// Drawing works in passes: Invalidate what changed, BeginDraw, draw,
// EndDraw. The clipped primitives draw only inside the invalid area, inside
// the widget's clip rectangle and inside its top-level owner's clip list,
// and only while a pass is open. Between BeginBitmapDraw and EndBitmapDraw
// everything goes into a bitmap instead, limited by the bitmap alone.
//
// Modes: 0 draws plainly; 2 and 3 invert the pixels they touch, so the same
// mark drawn twice leaves the screen as it was. Other modes draw plainly.
//
// One thread (the GUI thread); nothing is locked.
#include <cstdint>
#include <vector>

#include "backup/widgets/color_set.h"
#include "backup/widgets/rect.h"

class Widget;

// True when the colours ask for the interior to be filled.
inline bool IsFilled(const ColorSet& colours) { return (colours.flags & ColorSet::kFilled) != 0; }

// A picture: either constant data (the built-in arrows and marks) or made
// at run time by Screen::CreateBitmap.
struct GuiBitmap {
  static constexpr std::uint8_t kRunLength = 0x01;
  static constexpr std::uint8_t kTransparent = 0x10;
  static constexpr std::uint8_t kPlatformPixels = 0x20;

  std::uint8_t flags = 0;
  std::uint8_t bitsPerPixel = 8;  // 8 (one palette index a byte) or 1
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t transparent = 255;
  // Rows from the top. With 8 bits a row is `width` bytes; with 1 bit it is
  // (width + 7) / 8 bytes, most significant bit leftmost, set = index 1.
  // Run-length coding (8 bits only): a control byte below 0x80 and one
  // value stand for control + 1 pixels of it; a control of 0x80 or more is
  // followed by control - 0x80 + 1 literal pixels; runs cross row ends.
  const std::uint8_t* pixels = nullptr;
};

// One code range of a font: glyphs side by side in a 1-bit strip.
struct GuiFont {
  std::uint8_t unnamed0 = 1;
  std::uint8_t unnamed1 = 9;
  std::uint8_t unnamed2 = 0;
  std::uint8_t lineHeight = 0;
  std::uint16_t rowBytes = 0;  // (total width + 7) / 8
  std::uint16_t firstCode = 0;
  std::uint16_t lastCode = 0;
  // last - first + 2 positions: the glyph of code first + i takes the strip
  // columns columns[i] to columns[i + 1] - 1.
  const std::uint16_t* columns = nullptr;
  const GuiFont* next = nullptr;  // the next code range, null at the end
  const std::uint8_t* strip = nullptr;  // lineHeight rows of rowBytes bytes
};

// A copy of a screen area, put back later (the caret's background).
class ScreenCapture {
 public:
  ScreenCapture() = default;
  ~ScreenCapture() { delete[] buffer_; }
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;

  // Makes the buffer hold at least n bytes; when memory runs out the
  // capture is left with no buffer and capacity 0 (the caller tests it).
  void ReserveBuffer(std::uint32_t n);
  std::uint8_t* Buffer() { return buffer_; }
  std::uint32_t Capacity() const { return capacity_; }

  GuiPoint Position() const { return GuiPoint{area.left, area.top}; }
  GuiBitmap& Bitmap() { return image; }
  bool IsValid() const { return valid != 0; }

  Rect area{0, 0, 0, 0};
  GuiBitmap image{};
  std::uint32_t valid = 0;

 private:
  std::uint8_t* buffer_ = nullptr;
  std::uint32_t capacity_ = 0;
};

// One rectangle of a top-level widget's clip list.
struct ClipNode {
  Rect rect{};
  ClipNode* next = nullptr;
};

// A polygon corner.
using PolygonPoint = GuiPoint;

class Screen {
 public:
  explicit Screen(const Rect& rect);
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // ---- Raw operations of the platform screen --------------------------
  // Callers have tested the point.
  virtual void PutPixelRaw(int x, int y, std::uint8_t colour, std::uint8_t mode) = 0;
  // Sends drawing into the target bitmap: must set the bitmap mode and the
  // target rectangle to the bitmap's extent.
  virtual void BeginBitmapDraw(Widget* widget, GuiBitmap* target) = 0;
  // Opens a pass: must add 1 to the draw nesting.
  virtual void BeginDraw(Widget* widget) = 0;
  virtual void EndBitmapDraw(GuiBitmap* target) = 0;
  // Closes a pass: must take 1 from the nesting; the outermost close shows
  // the pixels and resets the invalidation count to 0.
  virtual void EndDraw() = 0;
  // Copies the area's pixels into the capture (8 bits a pixel), stores the
  // area and marks the capture valid; an unavailable buffer leaves it not
  // valid.
  virtual void CaptureArea(ScreenCapture* capture, const Rect* area) = 0;
  // Text and lines limited to the clip; `count` bytes of text, -1 = all.
  virtual void DrawTextRaw(GuiPoint point, const char* text, const ColorSet* colours, const GuiFont* font,
                           int count, const Rect* clip) = 0;
  // Both end points included, width at least 1.
  virtual void LineRaw(int x1, int y1, int x2, int y2, const Rect* clip, ColorSet colours, int width,
                       std::uint8_t mode) = 0;
  virtual void DrawBitmapRaw(GuiPoint point, const GuiBitmap* bitmap, const Rect* clip, std::uint8_t mode) = 0;
  virtual void MoveAreaRaw(Widget* widget, const Rect* area, int dx, int dy) = 0;
  // Columns x1 to x2 of rows y to y + thickness - 1; nothing when x1 > x2
  // or thickness < 1 (ends are not swapped).
  virtual void HorizontalLineRaw(int x1, int x2, int y, std::uint8_t colour, int thickness, std::uint8_t mode) = 0;
  virtual void VerticalLineRaw(int y1, int y2, int x, std::uint8_t colour, int thickness, std::uint8_t mode) = 0;
  virtual void InvertHorizontalLineRaw(int x1, int x2, int y) = 0;
  virtual void InvertVerticalLineRaw(int y1, int y2, int x) = 0;
  virtual std::uint8_t GetPixelRaw(int x, int y) = 0;

  // ---- Surface state ----------------------------------------------------
  std::int16_t Width() const { return width_; }
  std::int16_t Height() const { return height_; }
  std::uint32_t PlatformValue() const { return platformValue_; }
  const Rect& InvalidArea() const { return invalid_; }
  std::int16_t InvalidationCount() const { return invalidations_; }
  std::uint16_t DrawNesting() const { return drawNesting_; }
  bool InBitmapMode() const { return bitmapMode_ != 0; }
  const Rect& TargetRect() const { return target_; }
  std::uint16_t NodesAllocated() const { return nodesAllocated_; }

  // Adds the rectangle to the invalid area; an empty one or one wholly off
  // the screen changes nothing. Not cut to the screen.
  void Invalidate(const Rect* rect);
  // True when something is invalid and it overlaps the rectangle.
  bool NeedsRedraw(const Rect* rect) const;
  // Cuts the box down to what may be drawn; true when something is left.
  bool VisiblePart(Rect* box, const Rect* clip) const;
  bool VisiblePartDirect(Rect* box, const Rect* clip) const;

  // ---- Bitmaps and text metrics ----------------------------------------
  // 8 bits a pixel, every pixel 255; null for a zero size or no memory.
  GuiBitmap* CreateBitmap(int width, int height);
  void FreeBitmap(GuiBitmap* bitmap);
  void ReleasePlatformPixels(GuiBitmap*) {}
  std::int16_t TextHeight(const char* text, const GuiFont* font) const;
  // The width of `count` bytes of text (negative: up to the terminator).
  // A two-byte character (lead 0xEC to 0xEE) is measured through the
  // font's chained records; a character without a glyph takes no room.
  std::int16_t TextWidth(const char* text, const GuiFont* font, int count) const;

  // ---- Clip lists -------------------------------------------------------
  void RebuildClipLists(Widget* widget);
  void ReleaseClipLists(Widget* widget);
  void AddClipRect(Widget* widget, Rect rect);

  // ---- Primitives -------------------------------------------------------
  std::uint8_t GetPixel(Widget* widget, int x, int y);
  void PutPixel(Widget* widget, int x, int y, std::uint8_t colour, std::uint8_t mode);
  void Line(Widget* widget, int x1, int y1, int x2, int y2, const ColorSet* colours, int width, std::uint8_t mode);
  bool StraightWideLine(Widget* widget, int x1, int y1, int x2, int y2, const ColorSet* colours, int width,
                        std::uint8_t mode);
  void Rectangle(Widget* widget, const Rect* rect, const ColorSet* colours, int border, std::uint8_t mode);
  // The clip is changed in place.
  void RectangleInClip(const Rect* rect, Rect* clip, const ColorSet* colours, int border, std::uint8_t mode);
  void InvertFrame(Widget* widget, const Rect* rect);
  void PatternLine(Widget* widget, int x1, int y1, int x2, int y2, const ColorSet* colours, int width,
                   std::uint32_t pattern, std::uint8_t mode);
  void PatternLineInClip(int x1, int y1, int x2, int y2, const Rect* clip, const ColorSet* colours, int width,
                         std::uint32_t pattern, std::uint8_t mode);
  void DrawText(Widget* widget, GuiPoint point, const char* text, const ColorSet* colours, const GuiFont* font,
                int count);
  void DrawBitmap(Widget* widget, GuiPoint point, const GuiBitmap* bitmap, bool direct, std::uint8_t mode);
  void TileBitmap(Widget* widget, Rect rect, const GuiBitmap* bitmap);
  void RestoreCapture(Widget* widget, ScreenCapture* capture, bool direct);
  void MoveArea(Widget* widget, Rect area, GuiPoint destination);
  void MoveAreaByCapture(Widget* widget, Rect area, GuiPoint destination);

  // Polygons: closed automatically; filled (fill flag) in the fill colour
  // and outlined in the line colour.
  void Polygon(Widget* widget, const PolygonPoint* points, int count, const ColorSet* colours, int width);
  void PolygonInClip(Widget* widget, const Rect* box, const PolygonPoint* points, int count, std::uint8_t colour);
  void PolygonScanFill(const Rect* clip, const PolygonPoint* points, int count, std::uint8_t colour);

  // Circles. Radii above kMaxCircleRadius are skipped: the walk keeps
  // twice the radius in 16 bits.
  static constexpr int kMaxCircleRadius = 16383;
  void Circle(Widget* widget, int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode);
  void CircleInClip(const Rect* clip, int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode);
  void CircleUnclipped(int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode);
  void CircleOutline(int cx, int cy, int r, std::uint8_t colour, int width, std::uint8_t mode);
  void CircleOutlineInClip(const Rect* clip, int cx, int cy, int r, std::uint8_t colour, int width,
                           std::uint8_t mode);
  void Disc(int cx, int cy, int r, std::uint8_t colour, std::uint8_t mode);
  void DiscInClip(const Rect* clip, int cx, int cy, int r, std::uint8_t colour, std::uint8_t mode);
  void CircleInterior(int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode);
  void CircleInteriorInClip(const Rect* clip, int cx, int cy, int r, const ColorSet* colours, int width,
                            std::uint8_t mode);
  void FilledCircle(int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode);
  void FilledCircleInClip(const Rect* clip, int cx, int cy, int r, const ColorSet* colours, int width,
                          std::uint8_t mode);

  // Ellipses inscribed in a box, and circular arcs, sectors and pie slices
  // between two angles in degrees (counter-clockwise from the x axis).
  void Ellipse(Widget* widget, Rect box, ColorSet colours, int width, std::uint8_t mode);
  void EllipseUnclipped(Rect box, ColorSet colours, int width, std::uint8_t mode);
  void EllipseInClip(Rect box, ColorSet colours, int width, Rect clip, std::uint8_t mode);
  void Arc(Widget* widget, int cx, int cy, int r, float start, float end, const ColorSet* colours, int width,
           std::uint8_t mode);
  void ArcInClip(int cx, int cy, int r, float start, float end, const ColorSet* colours, int width,
                 const Rect* clip, std::uint8_t mode);

  // One span of a row: columns left to right; empty when left > right.
  struct Span {
    int left = 1;
    int right = 0;
    bool Empty() const { return left > right; }
    void Widen(int l, int r) {
      if (Empty()) {
        left = l;
        right = r;
      } else {
        if (l < left) left = l;
        if (r > right) right = r;
      }
    }
  };

 protected:
  // Draw nesting, invalidation count, bitmap mode and target rectangle are
  // kept by the platform's raw operations (BeginDraw and friends).
  std::uint16_t drawNesting_ = 0;
  std::int16_t invalidations_ = 0;
  std::uint32_t bitmapMode_ = 0;
  Rect target_{};
  std::uint32_t platformValue_ = 0;

 private:
  // The widget itself or its nearest ancestor with a clip list.
  static Widget* ClipOwner(Widget* widget);
  // The common shape of the clipped primitives: cut the box, then call
  // `raw` once per clip rectangle with that rectangle.
  template <class Raw>
  void Dispatch(Widget* widget, Rect box, bool testVisibility, Raw&& raw);
  bool Drawable(Widget* widget) const;

  ClipNode* TakeNode();
  void ReleaseList(ClipNode* list);
  void SplitAround(Widget* widget, const Rect& rect, const Rect& cover);

  // Circle walks shared by the clipped and unclipped forms (clip null:
  // unclipped).
  void SpanIn(const Rect* clip, int y, int x1, int x2, std::uint8_t colour, std::uint8_t mode);
  void PixelIn(const Rect* clip, int x, int y, std::uint8_t colour, std::uint8_t mode);
  void OutlineWalk(const Rect* clip, int cx, int cy, int r, std::uint8_t colour, int width, std::uint8_t mode);
  void DiscWalk(const Rect* clip, int cx, int cy, int r, std::uint8_t colour, std::uint8_t mode);
  void InteriorWalk(const Rect* clip, int cx, int cy, int r, std::uint8_t colour, int width, std::uint8_t mode);
  void ChooseCircle(const Rect* clip, int cx, int cy, int r, const ColorSet* colours, int width, std::uint8_t mode);
  void EllipseDraw(const Rect& box, const ColorSet& colours, int width, const Rect* clip, std::uint8_t mode);
  bool EllipseSpans(const Rect& box, std::vector<Span>* table) const;

  Rect invalid_{};
  std::int16_t width_ = 0;
  std::int16_t height_ = 0;
  Rect extent_{};
  ClipNode* freeList_ = nullptr;
  ClipNode* freeTail_ = nullptr;
  ClipNode* blocks_ = nullptr;  // chain of blocks, linked through their first node
  std::uint16_t nodesAllocated_ = 0;
};
