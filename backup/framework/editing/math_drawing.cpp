// The drawing helpers of editing controls, with the control's pen.
#include <algorithm>
#include <vector>

#include "backup/framework/editing/editing_widget.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Draws text, lines, boxes and circles for an editing control. Most helpers take client
// coordinates and shift them to the screen first; DrawSquare and DrawCalcStringOnScreen take
// screen points. Helpers with an alreadyDrawing flag bracket their work with OpenPass and
// ClosePass, which must get the same flag so that BeginDraw and EndDraw stay paired. Apart from
// DrawCross, whose two lines each open a pass, the drawing helpers without the flag leave that to
// the caller.
constexpr std::uint8_t kXorMode = 3;
constexpr std::uint8_t kInvertMode = 2;

const GuiFont* FontOrDefault(const GuiFont* font) { return font != nullptr ? font : GuiGetFont(0); }

// Sorts each axis, so a line running either way gives an ordered box: (12, 3) and (4, 9) become 4,
// 3, 12, 9.
Rect Spanned(GuiPoint a, GuiPoint b) {
  return geo::Make(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

}  // namespace

// Reverses the subtraction in FrameBox::Message: with client.left at 100, a client x of 30 becomes
// 130.
GuiPoint EditControl::ToScreen(GuiPoint p) const {
  return GuiPoint{static_cast<std::int16_t>(p.x + client.left), static_cast<std::int16_t>(p.y + client.top)};
}

void EditControl::OpenPass(const Rect& screenBox, bool alreadyDrawing) {
  if (alreadyDrawing) return;
  InvalidateRect(screenBox);
  BeginDraw();
}

void EditControl::ClosePass(bool alreadyDrawing) {
  if (!alreadyDrawing) EndDraw();
}

void EditControl::DrawCalcString(GuiPoint point, const CalcString& text, const GuiFont* font) {
  DrawCalcStringOnScreen(ToScreen(point), text, font);
}

void EditControl::DrawCalcStringOnScreen(GuiPoint p, const CalcString& text, const GuiFont* font) {
  // The text starts one pixel right of the point, which MeasureCalcString does not count: text
  // drawn at x 10 begins at 11.
  Widget::DrawText(p.x + 1, p.y, text.Text(), GuiDefaultColorSet, FontOrDefault(font));
}

void EditControl::MeasureCalcString(const CalcString& text, int* width, int* height, const GuiFont* font) {
  const GuiFont* f = FontOrDefault(font);
  if (width != nullptr) *width = TextWidth(text.Text(), f);
  if (height != nullptr) *height = TextHeight(text.Text(), f);
}

void EditControl::DrawLine(GuiPoint from, GuiPoint to) { DrawSegment(MathLine{from, to}); }

void EditControl::DrawSegment(const MathLine& line) {
  const GuiPoint a = ToScreen(line.from), b = ToScreen(line.to);
  Widget::DrawLine(a.x, a.y, b.x, b.y, GuiDefaultColorSet, lineWidth_, drawMode_);
}

void EditControl::DrawXorLine(const MathLine& line, bool alreadyDrawing) {
  const GuiPoint a = ToScreen(line.from), b = ToScreen(line.to);
  OpenPass(Spanned(a, b), alreadyDrawing);
  // Width and mode are fixed here, so SetLineWidth and SetDrawMode do not affect this line.
  Widget::DrawLine(a.x, a.y, b.x, b.y, ColorSet(1, 1, 4), 1, kXorMode);
  ClosePass(alreadyDrawing);
}

void EditControl::DrawCross(GuiPoint p) {
  DrawXorLine(MathLine{{static_cast<std::int16_t>(p.x - 2), p.y}, {static_cast<std::int16_t>(p.x + 2), p.y}}, false);
  DrawXorLine(MathLine{{p.x, static_cast<std::int16_t>(p.y - 2)}, {p.x, static_cast<std::int16_t>(p.y + 2)}}, false);
}

void EditControl::DrawFrameRect(const Rect* rect) {
  if (rect == nullptr) return;
  DrawRect(ClientToScreenRect(*rect), GuiDefaultColorSet, lineWidth_, 0);
}

void EditControl::ClearRect(const Rect* rect, bool alreadyDrawing) {
  if (rect == nullptr) return;
  const Rect r = ClientToScreenRect(*rect);
  OpenPass(r, alreadyDrawing);
  DrawRect(r, ColorSet(0, 0, ColorSet::kFilled), 0, kInvertMode);
  ClosePass(alreadyDrawing);
}

void EditControl::DrawSquare(GuiPoint p, bool alreadyDrawing, int r) {
  // The last argument is half the side: a centre of (50, 40) with 3 spans 47, 37 to 53, 43.
  const Rect box = geo::Make(p.x - r, p.y - r, p.x + r, p.y + r);
  OpenPass(box, alreadyDrawing);
  DrawRect(box, ColorSet(1, 1, ColorSet::kFilled), 1, kInvertMode);
  ClosePass(alreadyDrawing);
}

void EditControl::DrawDot(GuiPoint point, int radius) {
  const GuiPoint p = ToScreen(point);
  // The radius is also passed as the pen width, so the stroke thickens with the dot.
  Widget::DrawCircle(p.x, p.y, radius, GuiDefaultColorSet, radius, 0);
}

void EditControl::DrawCircle(GuiPoint point, int radius, bool alreadyDrawing) {
  const GuiPoint p = ToScreen(point);
  OpenPass(geo::Make(p.x - radius, p.y - radius, p.x + radius, p.y + radius), alreadyDrawing);
  Widget::DrawCircle(p.x, p.y, radius, GuiDefaultColorSet, lineWidth_, kXorMode);
  ClosePass(alreadyDrawing);
}

void EditControl::DrawPolygon(const GuiPoint* points, int count) {
  if (points == nullptr || count <= 0) return;
  std::vector<GuiPoint> onScreen;
  onScreen.reserve(static_cast<std::size_t>(count));
  // The shifted points go into a copy, since the caller's array is const and stays in client
  // coordinates.
  for (int i = 0; i < count; ++i) onScreen.push_back(ToScreen(points[i]));
  const ColorSet filled(1, 1, ColorSet::kFilled);
  if (Screen* s = GuiGetScreen()) s->Polygon(this, onScreen.data(), count, &filled, lineWidth_);
}

void EditControl::PutPixel(GuiPoint point) {
  const GuiPoint p = ToScreen(point);
  if (Screen* s = GuiGetScreen()) s->PutPixel(this, p.x, p.y, 1, 0);
}
