// The graph area's drawing and input.

#include "backup/apps/graph/window/graph_area.h"

#include <vector>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kShortPaneShift = kGraphHalfPaneFirstRow;
constexpr int kAreaWidth = 156;

}  // namespace

GraphArea::GraphArea(const Rect& bounds) : Window(bounds, 0) { status |= 0x40; }

int GraphArea::Origin() const { return client.top - (tall ? 0 : kShortPaneShift); }

std::uint16_t GraphArea::Message(GuiMessage& message) {
  const bool input = message.type == GuiMessage::kKey || message.type == 9 || message.type == 10 || message.type == 11;
  if (input && parent != nullptr) return parent->Message(message);
  return Window::Message(message);
}

void GraphArea::Draw() {
  BeginDraw();
  FillClient();
  // One bitmap of main | overlay, rows from the top.
  std::vector<std::uint8_t> rows(kGraphPictureBytes);
  for (int i = 0; i < kGraphPictureBytes; ++i) rows[static_cast<std::size_t>(i)] = picture.main[i] | picture.overlay[i];
  GuiBitmap bitmap;
  bitmap.bitsPerPixel = 1;
  bitmap.width = kAreaWidth;
  bitmap.height = kGraphPictureRows;
  bitmap.pixels = rows.data();
  const Rect saved = clip;
  clip = geo::Intersect(clip, client);
  DrawBitmap(client.left, Origin(), &bitmap, 0);
  if (!tall && picture.markerPosition != 0) {
    GuiBitmap marker;
    marker.bitsPerPixel = 1;
    marker.width = kAreaWidth;
    marker.height = 1;
    marker.pixels = picture.marker;
    const int y = picture.markerPosition == -1 ? client.top + 1
                  : picture.markerPosition == 1 ? client.top
                                                 : client.bottom;
    DrawBitmap(client.left, y, &marker, 0);
  }
  if (cursorShown_) {
    // A cross of 7 x 7 with an open centre, drawn over the picture.
    const int x = client.left + cursorColumn_;
    const int y = Origin() + cursorRow_;
    for (int d = 1; d <= 3; ++d) {
      for (const auto& [dx, dy] : {std::pair{d, 0}, std::pair{-d, 0}, std::pair{0, d}, std::pair{0, -d}}) {
        DrawPixel(x + dx, y + dy, 1);
      }
    }
  }
  clip = saved;
  DrawChildren();
  EndDraw();
}

void GraphArea::DrawPicture() {
  InvalidateClient();
  Draw();
}

bool GraphArea::PlotPixelDirect(int column, int row, bool lit) {
  const int x = client.left + column;
  const int y = Origin() + row;
  if (x < client.left || x > client.right || y < client.top || y > client.bottom) return false;
  InvalidateRect(geo::Make(x, y, x, y));
  BeginDraw();
  DrawPixel(x, y, lit ? 1 : 0);
  EndDraw();
  return true;
}

void GraphArea::ShowCursor(int column, int row) {
  cursorShown_ = true;
  cursorColumn_ = column;
  cursorRow_ = row;
}

void GraphArea::HideCursor() { cursorShown_ = false; }
