// The graph area's drawing and input.

#include "backup/apps/graph/window/graph_area.h"

#include <vector>

#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Shows the two picture layers of a graph in a pane and lays the passing marks over them: trace
// cursor, first mark, guides and leading cursor. These marks live in member fields or on the
// screen alone and are not written into the picture, so repainting the picture removes or moves
// them. Keys and arrow button clicks are sent on to the parent window, which does the work.
// Rebuild creates or destroys the buttons and captions from the setup flags and then places them,
// while the Show and Hide methods change state and leave the repaint to their caller.
constexpr int kShortPaneShift = kGraphHalfPaneFirstRow;
constexpr int kAreaWidth = 156;
constexpr int kArrowSize = 7;

// Our own 7 x 7 arrow art, one bit per pixel, one byte a row.
const std::uint8_t kUpArrow[kArrowSize] = {0x10, 0x38, 0x7C, 0xFE, 0x38, 0x38, 0x38};
const std::uint8_t kDownArrow[kArrowSize] = {0x38, 0x38, 0x38, 0xFE, 0x7C, 0x38, 0x10};
const std::uint8_t kLeftArrow[kArrowSize] = {0x10, 0x30, 0x7E, 0xFE, 0x7E, 0x30, 0x10};
const std::uint8_t kRightArrow[kArrowSize] = {0x10, 0x18, 0xFC, 0xFE, 0xFC, 0x18, 0x10};

GuiBitmap Arrow(const std::uint8_t* rows) {
  GuiBitmap b;
  b.bitsPerPixel = 1;
  b.width = kArrowSize;
  b.height = kArrowSize;
  b.pixels = rows;
  return b;
}

// In the order of the ids 606 to 609, so that id - 606 picks both the bitmap and the button. The
// array has static storage because the buttons are given pointers to its entries.
const GuiBitmap kArrowBitmaps[4] = {Arrow(kUpArrow), Arrow(kDownArrow), Arrow(kLeftArrow), Arrow(kRightArrow)};

// The pane that shows an area (its parent), when it is one.
AppWorkWindow* OwnerPane(Widget* area) {
  return area != nullptr ? dynamic_cast<AppWorkWindow*>(area->parent) : nullptr;
}

// A bitmap button that never takes the focus.
class GraphArrowButton : public BitmapButton {
 public:
  GraphArrowButton(const Rect& bounds, const GuiBitmap* bitmap, std::uint16_t id)
      : BitmapButton(bounds, bitmap, id, 0x8003, 12, 1) {
    status |= 0x2000;
    status &= static_cast<std::uint16_t>(~0x40);
  }
  // The button never takes the focus itself; a press makes its graph the
  // active pane, so the menus and the commands that follow go to it.
  std::uint16_t Message(GuiMessage& message) override {
    if (message.type == GuiMessage::kPenDown) {
      AppWorkWindow* owner = OwnerPane(parent);
      if (owner != nullptr && !owner->IsMenuOwner()) GuiGetRoot()->SetFocus(owner);
    }
    return BitmapButton::Message(message);
  }
};

// One observer serves all graph areas, as it is kept for the file and not for each area.
GraphLeadCursorObserver graphAreaLeadObserver = nullptr;

}  // namespace

void GraphSetLeadCursorObserver(GraphLeadCursorObserver observer) { graphAreaLeadObserver = observer; }

// Rectangle edges are inclusive, hence the + 1 between the two parts. With a client bottom of 100
// the area ends at row 84 and the edit line takes rows 85 to 100, which is 16 rows. Tallness is
// judged by the height of bounds, not by that of client.
GraphPaneLayout GraphPaneLayoutFor(const Rect& client, const Rect& bounds) {
  constexpr int kEditLineRows = 16;
  constexpr int kTallRows = 120;
  const Rect& c = client;
  return GraphPaneLayout{geo::Make(c.left, c.top, c.right, c.bottom - kEditLineRows),
                         geo::Make(c.left, c.bottom - kEditLineRows + 1, c.right, c.bottom),
                         geo::Height(bounds) >= kTallRows};
}

GraphArea::GraphArea(const Rect& bounds) : Window(bounds, 0) { status |= 0x40; }

// In a short pane row 0 lies above the client, so that the first visible picture row falls on
// client.top. With a shift of 50 and a client.top of 20, row 0 is at -30 and row 50 at 20. Every
// conversion from picture rows to screen rows goes through here.
int GraphArea::Origin() const { return client.top - (tall ? 0 : kShortPaneShift); }

std::uint16_t GraphArea::Message(GuiMessage& message) {
  if (message.type == GuiMessage::kTimer && message.code == kCursorTimer) {
    // The cursor blinks: every other beat the picture shows through.
    if (cursorShown_) {
      cursorBlankPhase_ = !cursorBlankPhase_;
      DrawPicture();
    }
    // The tick is used up even while no cursor is shown, so one that arrives after HideCursor does
    // nothing.
    return 1;
  }
  const bool input = message.type == GuiMessage::kKey || message.type == 9 || message.type == 10 || message.type == 11;
  // Input goes to the window before anything else is tried. Without a parent it falls through to
  // the ordinary window handling.
  if (input && parent != nullptr) return parent->Message(message);
  // An arrow button's click is the cursor key of its id, while the pane
  // is the active one; a pane that did not take the focus is not panned.
  const AppWorkWindow* owner = OwnerPane(this);
  const bool ownerActive = owner == nullptr || owner->IsMenuOwner();
  for (int key = 606; key <= 609; ++key) {
    if (message.type == GuiMessage::SignalType(static_cast<std::uint16_t>(key), gui_signal::kClicked) &&
        arrows_[key - 606] != nullptr && parent != nullptr && ownerActive) {
      GuiMessage k = GuiMessage::Key(static_cast<std::uint16_t>(key), 0);
      // The key is made new and aimed at the parent, since the incoming message is a button signal
      // and not a key. A click on button 608, for example, reaches the parent as key 608.
      k.target = parent;
      return parent->Message(k);
    }
  }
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
  // Without the narrower clip a short pane would paint the picture rows above its client over
  // whatever lies there. The saved clip is put back before the children are drawn.
  clip = geo::Intersect(clip, client);
  DrawBitmap(client.left, Origin(), &bitmap, 0);
  if (!tall && picture.markerPosition != 0) {
    GuiBitmap marker;
    marker.bitsPerPixel = 1;
    marker.width = kAreaWidth;
    marker.height = 1;
    marker.pixels = picture.marker;
    // Position -1 puts the marker one row below the top edge, 1 on the top edge itself, and other
    // nonzero values on the bottom edge.
    const int y = picture.markerPosition == -1 ? client.top + 1
                  : picture.markerPosition == 1 ? client.top
                                                 : client.bottom;
    DrawBitmap(client.left, y, &marker, 0);
  }
  for (const int guide : guides_) {
    if (guide < 0) continue;
    // Every second pixel, from the area's top row down.
    for (int y = client.top; y <= client.bottom; y += 2) DrawPixel(client.left + guide, y, 1);
  }
  if (firstMarkShown_) {
    // The first graph chosen for Intersect: a steady 7 x 7 square.
    const int x = client.left + firstMarkColumn_;
    const int y = Origin() + firstMarkRow_;
    for (int d = -3; d <= 3; ++d) {
      DrawPixel(x + d, y - 3, 1);
      DrawPixel(x + d, y + 3, 1);
      DrawPixel(x - 3, y + d, 1);
      DrawPixel(x + 3, y + d, 1);
    }
  }
  if (cursorShown_ && !cursorBlankPhase_) {
    // A cross of 7 x 7 (5 x 5 while a graph is chosen) with an open
    // centre, drawn over the picture.
    const int x = client.left + cursorColumn_;
    const int y = Origin() + cursorRow_;
    // Starting at 1 leaves the centre pixel open. Arms of 3 pixels give 3 + 1 + 3 = 7 across, and
    // arms of 2 give 5.
    for (int d = 1; d <= (cursorSmall_ ? 2 : 3); ++d) {
      for (const auto& [dx, dy] : {std::pair{d, 0}, std::pair{-d, 0}, std::pair{0, d}, std::pair{0, -d}}) {
        DrawPixel(x + dx, y + dy, 1);
      }
    }
  }
  clip = saved;
  DrawChildren();
  EndDraw();
}

// Repaints at once instead of waiting for the next paint, so callers see the new state on the
// screen when it returns.
void GraphArea::DrawPicture() {
  InvalidateClient();
  Draw();
}

// The repaint must come first: it wipes the cross of the previous call, which exists on the screen
// only.
void GraphArea::ShowLeadCursor(int column, int row) {
  DrawPicture();
  const int x = client.left + column;
  const int y = Origin() + row;
  InvalidateRect(geo::Make(x - 3, y - 3, x + 3, y + 3));
  BeginDraw();
  const Rect saved = clip;
  clip = geo::Intersect(clip, client);
  // Bars 3 pixels thick from one row above and one column left of the
  // point: a black cross of 7 centred on it.
  for (int d = -3; d <= 3; ++d) {
    for (int t = -1; t <= 1; ++t) {
      DrawPixel(x + d, y + t, 1);
      DrawPixel(x + t, y + d, 1);
    }
  }
  // The white cross has to follow the black one. It reaches 2 pixels out where the black one
  // reaches 3, so a black rim one pixel wide stays around it.
  for (int d = -2; d <= 2; ++d) {
    DrawPixel(x + d, y, 0);
    DrawPixel(x, y + d, 0);
  }
  clip = saved;
  EndDraw();
  // Called after EndDraw, so the observer runs with this area's drawing finished.
  if (graphAreaLeadObserver != nullptr) graphAreaLeadObserver(column, row);
}

// Draws on the screen and leaves the picture as it is, so a pixel that should survive the next
// repaint must be set in the picture too. In a short pane the picture rows above the first visible
// one count as outside and give false.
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

Widget* GraphArea::ArrowButton(int key) const { return key >= 606 && key <= 609 ? arrows_[key - 606] : nullptr; }

void GraphArea::PlaceChildren() {
  // Integer halves: a client from 0 to 155 gives 77 + 1 = 78, and the up and down arrows then
  // cover columns 75 to 81.
  const int c = (client.left + client.right) / 2 + 1;
  const int m = (client.top + client.bottom) / 2;
  const int h = kArrowSize / 2;
  const Rect places[4] = {
      geo::Make(c - h, client.top, c + h, client.top + kArrowSize - 1),
      geo::Make(c - h, client.bottom - kArrowSize + 1, c + h, client.bottom),
      geo::Make(client.left + 1, m - h, client.left + kArrowSize, m + h),
      geo::Make(client.right - kArrowSize + 1, m - h, client.right, m + h),
  };
  for (int i = 0; i < 4; ++i) {
    if (arrows_[i] != nullptr) arrows_[i]->Resize(places[i]);
  }
  if (xCaption_ != nullptr) {
    const int w = geo::Width(xCaption_->bounds);
    // The captions keep their own size and stand clear of the side arrows: "x" starts 15 rows
    // below the middle at the right edge, "y" ends 16 rows above it at the left. With m = 60 and a
    // height of 8, "y" covers rows 37 to 44.
    xCaption_->Resize(geo::Make(client.right - w - 1, m + 15, client.right - 2, m + 15 + geo::Height(xCaption_->bounds) - 1));
  }
  if (yCaption_ != nullptr) {
    const int hh = geo::Height(yCaption_->bounds);
    yCaption_->Resize(geo::Make(client.left + 1, m - hh - 15, client.left + geo::Width(yCaption_->bounds), m - 16));
  }
}

// Can be called again at any time: a child is made only where its pointer is null and destroyed
// only where it is set, and the pointer is cleared after Destroy. The rectangles given at creation
// are provisional, as PlaceChildren sets the final ones on each call.
void GraphArea::Rebuild() {
  const bool arrows = SysGetSetupFlag(23) == 1;
  for (int i = 0; i < 4; ++i) {
    if (arrows && arrows_[i] == nullptr) {
      arrows_[i] = new GraphArrowButton(geo::Make(0, 0, kArrowSize - 1, kArrowSize - 1), &kArrowBitmaps[i],
                                        static_cast<std::uint16_t>(606 + i));
      Add(arrows_[i], 0);
    } else if (!arrows && arrows_[i] != nullptr) {
      Destroy(arrows_[i]);
      arrows_[i] = nullptr;
    }
  }
  const bool captions = SysGetSetupFlag(17) == 1;
  // Both captions are made and destroyed together, so testing xCaption_ answers for yCaption_ as
  // well.
  if (captions && xCaption_ == nullptr) {
    xCaption_ = new TextLabel(client.right - 6, client.top, "x", 0, 0x4041, GuiGetFont(6));
    xCaption_->status &= static_cast<std::uint16_t>(~0x40);
    Add(xCaption_, 0);
    yCaption_ = new TextLabel(client.left + 1, client.top, "y", 0, 0x4041, GuiGetFont(6));
    yCaption_->status &= static_cast<std::uint16_t>(~0x40);
    Add(yCaption_, 0);
  } else if (!captions && xCaption_ != nullptr) {
    Destroy(xCaption_);
    Destroy(yCaption_);
    xCaption_ = yCaption_ = nullptr;
  }
  PlaceChildren();
}

// Eight columns are exactly one byte at one bit per pixel, so the rows move by whole bytes. The
// column strip that comes free is left blank for the caller to plot. Nothing is repainted here.
void GraphArea::ScrollPictures(int key) {
  for (std::uint8_t* picture : {picture.main, picture.overlay}) {
    for (int r = 0; r < kGraphPictureRows; ++r) {
      std::uint8_t* row = picture + r * kGraphPictureRowBytes;
      if (key == 609) {
        // Bytes are copied in rising order so that each source is read before it is overwritten.
        // The masks drop the pixels of the old picture's edges: column 8 does not arrive in column
        // 0, and of the last byte only columns 152 to 154 move on, to 144 to 146.
        row[0] = static_cast<std::uint8_t>(row[1] & 0x7F);
        for (int b = 1; b < 18; ++b) row[b] = row[b + 1];
        row[18] = static_cast<std::uint8_t>(row[19] & 0xE0);
        row[19] = 0;
      } else {
        // Moving right needs the falling order, or byte 1 would be smeared across the row. The
        // mask 0x3F drops the old columns 0 and 1, which would otherwise land in columns 8 and 9.
        for (int b = 19; b >= 2; --b) row[b] = row[b - 1];
        row[1] = static_cast<std::uint8_t>(row[0] & 0x3F);
        row[0] = 0;
      }
    }
  }
}

void GraphArea::ShowCursor(int column, int row, bool small) {
  // The timer is started only when the cursor appears, so moving a visible cursor keeps its beat.
  // Clearing the blank phase makes a moved cursor visible at the next repaint.
  if (!cursorShown_) SetTimer(kCursorTimer, kCursorBeat, kCursorBeat);
  cursorShown_ = true;
  cursorBlankPhase_ = false;
  cursorSmall_ = small;
  cursorColumn_ = column;
  cursorRow_ = row;
}

void GraphArea::HideCursor() {
  if (cursorShown_) KillTimer(kCursorTimer);
  cursorShown_ = false;
  cursorBlankPhase_ = false;
  firstMarkShown_ = false;
  guides_[0] = guides_[1] = -1;
}

void GraphArea::ShowFirstMark(int column, int row) {
  firstMarkShown_ = true;
  firstMarkColumn_ = column;
  firstMarkRow_ = row;
}

void GraphArea::HideFirstMark() { firstMarkShown_ = false; }

void GraphArea::ShowGuides(int first, int second) {
  // Equal columns need one line only, so ShowGuides(40, 40) stores 40 and -1.
  guides_[0] = first;
  guides_[1] = second != first ? second : -1;
}
