// Text, bitmaps, tiles, captures put back and moved areas.
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/draw/screen_dispatch.h"
#include "backup/widgets/widget.h"

void Screen::DrawText(Widget* widget, GuiPoint point, const char* text, const ColorSet* colours, const GuiFont* font,
                      int count) {
  if (text == nullptr || widget == nullptr || colours == nullptr) return;
  Rect box;
  // Rectangles are inclusive, hence the -1: a text 30 pixels wide at x 10 fills columns 10 to 39.
  box.Set(point.x, point.y, point.x + TextWidth(text, font, count) - 1, point.y + TextHeight(text, font) - 1);
  Dispatch(widget, box, true, [&](const Rect* clip) { DrawTextRaw(point, text, colours, font, count, clip); });
}

void Screen::DrawBitmap(Widget* widget, GuiPoint point, const GuiBitmap* bitmap, bool direct, std::uint8_t mode) {
  if (widget == nullptr || bitmap == nullptr || bitmap->width == 0 || bitmap->height == 0) return;
  Rect box;
  box.Set(point.x, point.y, point.x + bitmap->width - 1, point.y + bitmap->height - 1);
  if (!Drawable(widget)) return;
  if (direct) {
    // The direct path draws once, without Dispatch. The box only limits what is painted; the point
    // stays as given, so a bitmap cut on its left keeps its remaining columns in place.
    if (!VisiblePartDirect(&box, &widget->clip)) return;
    box.Intersect(widget->client);
    if (box.IsEmpty()) return;
    DrawBitmapRaw(point, bitmap, &box, mode);
    return;
  }
  Dispatch(widget, box, true, [&](const Rect* clip) { DrawBitmapRaw(point, bitmap, clip, mode); });
}

void Screen::TileBitmap(Widget* widget, Rect rect, const GuiBitmap* bitmap) {
  if (widget == nullptr || bitmap == nullptr || bitmap->width == 0 || bitmap->height == 0) return;
  const Rect saved = widget->clip;
  // The narrowed clip cuts tiles that overhang the rectangle: for columns 0 to 24 and a bitmap 10
  // wide, tiles start at 0, 10 and 20, and the last loses 5 columns. The widget's own clip has to
  // come back afterwards.
  widget->clip = saved.IntersectCopy(rect);
  for (int y = rect.top; y <= rect.bottom; y += bitmap->height) {
    for (int x = rect.left; x <= rect.right; x += bitmap->width) {
      DrawBitmap(widget, GuiPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}, bitmap, false, 0);
    }
  }
  widget->clip = saved;
}

void Screen::RestoreCapture(Widget* widget, ScreenCapture* capture, bool direct) {
  if (capture == nullptr || !capture->IsValid()) return;
  DrawBitmap(widget, capture->Position(), &capture->Bitmap(), direct, 0);
}

void Screen::MoveArea(Widget* widget, Rect area, GuiPoint destination) {
  if (!Drawable(widget)) return;
  // The distance is taken before VisiblePart can trim the area. From left 10 to 30 it is 20;
  // measured after a trim to 15 it would be 15.
  const int dx = destination.x - area.left;
  const int dy = destination.y - area.top;
  if (!VisiblePart(&area, &widget->clip)) return;
  MoveAreaRaw(widget, &area, dx, dy);
}

void Screen::MoveAreaByCapture(Widget* widget, Rect area, GuiPoint destination) {
  if (!Drawable(widget)) return;
  const int dx = destination.x - area.left;
  const int dy = destination.y - area.top;
  if (!VisiblePart(&area, &widget->clip)) return;
  if (InBitmapMode()) {
    MoveAreaRaw(widget, &area, dx, dy);
    return;
  }
  ScreenCapture capture;
  CaptureArea(&capture, &area);
  if (!capture.IsValid()) return;
  // The pixels are already captured, so shifting the area only changes where they are put back.
  capture.area.Offset(dx, dy);
  DrawBitmap(widget, capture.Position(), &capture.Bitmap(), false, 0);
}
