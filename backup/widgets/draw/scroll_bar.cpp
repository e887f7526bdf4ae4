/*
 * Implements scroll bars built from two arrow buttons and a draggable thumb on a patterned track.
 * The bar holds the range and position in info_, and its client rectangle is the track between the
 * arrows. Arrow clicks, presses on the track and drags of the thumb all arrive in
 * ScrollBar::Message, which changes the position, clamps it and reports to the parent. LayoutThumb
 * turns the position into a thumb rectangle, and the drag branch of Message does the reverse. A
 * bar that belongs to its parent carries the decoration flag, takes its range from a parent window
 * and places itself beside the parent's client area.
 */
#include "backup/widgets/draw/scroll_bar.h"

#include "backup/widgets/buttons.h"
#include "backup/widgets/window.h"

namespace {

constexpr std::uint16_t kLowArrowId = 1000;
constexpr std::uint16_t kHighArrowId = 1001;
constexpr std::uint16_t kArrowStyle = 0x801a;
constexpr std::uint8_t kArrowTypeCode = 31;
constexpr std::uint8_t kHorizontalTypeCode = 6;
constexpr std::uint8_t kVerticalTypeCode = 7;
constexpr int kArrowSize = 11;     // an arrow button is 11 x 11 pixels
// Thumb rectangles include both ends, so a size of 11 covers 12 rows.
constexpr int kMinimumThumb = 11;  // rows (or columns) less one
constexpr std::uint16_t kClickSignal = 8;

// Clicks of the two arrows: signal 8 of ids 1000 and 1001.
constexpr std::uint16_t ClickType(std::uint16_t id) { return static_cast<std::uint16_t>(128 + 16 * id + kClickSignal); }

std::int16_t S16(int v) { return static_cast<std::int16_t>(v); }

Rect Make(int l, int t, int r, int b) {
  Rect rect;
  rect.Set(l, t, r, b);
  return rect;
}

// Colour 1 on transparent 255, rows from the top.
constexpr std::uint8_t T = 255;
const std::uint8_t kUpPixels[] = {T, T, T, 1, T, T, T, T, T, 1, 1, 1, T, T, T, 1, 1, 1, 1, 1, T, 1, 1, 1, 1, 1, 1, 1};
const std::uint8_t kDownPixels[] = {T, T, T, T, T, T, T, 1, 1, 1, 1, 1, 1, 1, T, 1, 1, 1, 1, 1, T,
                                    T, T, 1, 1, 1, T, T, T, T, T, 1, T, T, T};
const std::uint8_t kLeftPixels[] = {T, T, T, 1, T, T, 1, 1, T, 1, 1, 1, 1, 1, 1, 1, T, 1, 1, 1, T, T, 1, 1, T, T, T, 1};
const std::uint8_t kRightPixels[] = {T, 1, T, T, T, T, 1, 1, T, T, T, 1, 1, 1, T, T, 1, 1, 1, 1,
                                     T, 1, 1, 1, T, T, 1, 1, T, T, T, 1, T, T, T};
// A 16 x 4 checkerboard of colours 0 and 1, rows starting 0, 1, 0, 1.
const std::uint8_t kTrackPixels[] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0,
                                     1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1,
                                     0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};

GuiBitmap Picture(std::uint8_t flags, int width, int height, const std::uint8_t* pixels) {
  GuiBitmap b;
  b.flags = flags;
  b.bitsPerPixel = 8;
  b.width = static_cast<std::uint16_t>(width);
  b.height = static_cast<std::uint16_t>(height);
  b.transparent = 255;
  b.pixels = pixels;
  return b;
}

// Width times height must match the length of the pixel array, here 7 x 4 = 28. The track picture
// has no transparent flag, as it uses only colours 0 and 1.
const GuiBitmap kUp = Picture(GuiBitmap::kTransparent, 7, 4, kUpPixels);
const GuiBitmap kDown = Picture(GuiBitmap::kTransparent, 7, 5, kDownPixels);
const GuiBitmap kLeft = Picture(GuiBitmap::kTransparent, 4, 7, kLeftPixels);
const GuiBitmap kRight = Picture(GuiBitmap::kTransparent, 5, 7, kRightPixels);
const GuiBitmap kTrack = Picture(0, 16, 4, kTrackPixels);

// The id decides the click type that the bar's Message tests for: id 1000 gives 128 + 16000 + 8 =
// 16136, id 1001 gives 16152.
BitmapButton* MakeArrow(const Rect& rect, const GuiBitmap* bitmap, std::uint16_t id) {
  auto* arrow = new BitmapButton(rect, bitmap, id, kArrowStyle, kArrowTypeCode, 1);
  arrow->status = static_cast<std::uint16_t>((arrow->status | gui_status::kDecoration) & ~gui_status::kSelectable);
  return arrow;
}

}  // namespace

const GuiBitmap& ScrollUpArrowBitmap() { return kUp; }
const GuiBitmap& ScrollDownArrowBitmap() { return kDown; }
const GuiBitmap& ScrollLeftArrowBitmap() { return kLeft; }
const GuiBitmap& ScrollRightArrowBitmap() { return kRight; }
const GuiBitmap& ScrollTrackBitmap() { return kTrack; }

// The highest position is maximum - visible, for example 80 for a range of 0 to 100 with 20
// visible. The minimum is tested again afterwards, so it wins when more is visible than the range
// holds: 0 to 5 with 8 visible gives -3 first, then 0.
void ClampScrollPosition(ScrollInfo* info) {
  if (info->position < info->minimum) info->position = info->minimum;
  if (info->position > info->maximum - info->visible) {
    info->position = S16(info->maximum - info->visible);
    if (info->position < info->minimum) info->position = info->minimum;
  }
}

ScrollInfo* GuiScrollInfoOf(Widget* bar) {
  if (bar == nullptr) return nullptr;
  // The ScrollBar constructor sets one of these two codes, so the test guards the cast below
  // against other widgets.
  if (bar->TypeCode() != kVerticalTypeCode && bar->TypeCode() != kHorizontalTypeCode) return nullptr;
  return static_cast<ScrollBar*>(bar)->InfoPointer();
}

// ---- The bars -------------------------------------------------------------

ScrollBar::ScrollBar(bool vertical, bool own, const Rect& rect, const ScrollInfo& info, std::uint16_t id)
    : Widget(rect, own ? 0 : id, 1), vertical_(vertical), info_(info) {
  typeCode = vertical ? kVerticalTypeCode : kHorizontalTypeCode;
  // The decoration flag marks a bar that belongs to its parent. Message and Report read it later
  // to choose how the bar is placed and which message type it sends.
  status = static_cast<std::uint16_t>((status | gui_status::kResizable | (own ? gui_status::kDecoration : 0)) &
                                      ~gui_status::kSelectable);
  const Rect& b = bounds;
  // An own bar has no real bounds yet, so its arrows get a stand-by place at the origin until the
  // bar is shown or its parent resized.
  Rect low = own ? Make(0, 0, 10, 10) : Make(b.left, b.top, b.left + 10, b.top + 10);
  Rect high;
  if (own) {
    high = Make(0, 0, 10, 10);
  } else if (vertical) {
    high = Make(b.left, b.bottom - 10, b.left + 10, b.bottom);
  } else {
    high = Make(b.right - 10, b.top, b.right, b.top + 10);
  }
  lowArrow_ = MakeArrow(low, vertical ? &kUp : &kLeft, kLowArrowId);
  highArrow_ = MakeArrow(high, vertical ? &kDown : &kRight, kHighArrowId);
  thumb_ = new ScrollThumb(vertical);
  Add(lowArrow_, 1);
  Add(highArrow_, 1);
  Add(thumb_, 1);
  MoveTrackClient();
}

ScrollBar::~ScrollBar() = default;

// With bounds from row 0 to 99 the track becomes rows 11 to 88. Layout, dragging and
// ScrollThumb::MoveTo all measure against this rectangle, so it has to follow the bounds.
void ScrollBar::MoveTrackClient() {
  client = bounds;
  if (vertical_) {
    client.top = S16(client.top + kArrowSize);
    client.bottom = S16(client.bottom - kArrowSize);
  } else {
    client.left = S16(client.left + kArrowSize);
    client.right = S16(client.right - kArrowSize);
  }
}

// The values are stored as given, without clamping. The track is marked invalid but not drawn
// here.
void ScrollBar::SetInfo(const ScrollInfo& info) {
  info_ = info;
  LayoutThumb();
}

void ScrollBar::FetchParentInfo() {
  Widget* p = Parent();
  if (p == nullptr || !p->IsWindow()) return;
  auto* window = static_cast<Window*>(p);
  if (vertical_) {
    window->VerticalScrollInfo(&info_);
  } else {
    window->HorizontalScrollInfo(&info_);
  }
}

void ScrollBar::ReloadInfo() {
  // The defaults go in first because FetchParentInfo leaves info_ alone when the parent is missing
  // or is not a window; the old range would otherwise stay.
  info_ = ScrollInfo{0, 0, 0, 1, 0};
  FetchParentInfo();
  LayoutThumb();
}

void ScrollBar::LayoutThumb() {
  const Rect& c = client;
  Rect t = c;
  const int range = info_.maximum - info_.minimum;
  // A range that is empty or all visible: the thumb fills the track.
  if (info_.visible < range && range > 0) {
    const int length = vertical_ ? c.Height() : c.Width();
    int size = length * info_.visible / range;
    if (size < kMinimumThumb) size = kMinimumThumb;
    const int origin = vertical_ ? c.top : c.left;
    const int end = vertical_ ? c.bottom : c.right;
    // The divisor cannot be 0, as visible is below range here. On a track of 78 rows starting at
    // 11, with range 0 to 100, 20 visible and position 40, size is 15 and start is 11 + 63 * 40 /
    // 80 = 42, so the thumb covers rows 42 to 57.
    int start = origin + (length - size) * (info_.position - info_.minimum) / (range - info_.visible);
    int stop = start + size;
    // As stop is itself a covered row, the last position overshoots by one: position 80 in the
    // same example gives 74 to 89, moved back to 73 to 88.
    if (stop > end) {
      start -= stop - end;
      stop = end;
    }
    if (vertical_) {
      t.top = S16(start);
      t.bottom = S16(stop);
    } else {
      t.left = S16(start);
      t.right = S16(stop);
    }
  }
  thumb_->Resize(t);
  // The whole track is marked, not just the new thumb, so that the thumb's old place is redrawn
  // too.
  InvalidateRect(client);
}

void ScrollBar::Resize(const Rect& newBounds) {
  Widget::Resize(newBounds);
  // The high arrow is placed from the bounds as the base call leaves them, so that call has to
  // come first.
  const Rect& b = bounds;
  if (vertical_) {
    highArrow_->Resize(Make(b.left, b.bottom - 10, b.right, b.bottom));
  } else {
    highArrow_->Resize(Make(b.right - 10, b.top, b.right, b.bottom));
  }
  LayoutThumb();
}

void ScrollBar::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  BeginDraw();
  Rect track = bounds;
  Rect fill, tile;
  if (vertical_) {
    track.top = S16(track.top + kArrowSize);
    track.bottom = S16(track.bottom - kArrowSize);
    fill = Make(track.left + 1, track.top, track.right - 1, track.bottom);
    tile = Make(track.left + 2, track.top, track.right - 2, track.bottom);
  } else {
    track.left = S16(track.left + kArrowSize);
    track.right = S16(track.right - kArrowSize);
    fill = Make(track.left, track.top + 1, track.right, track.bottom - 1);
    tile = Make(track.left, track.top + 2, track.right, track.bottom - 2);
  }
  // The fill is one pixel wider on each long side than the pattern drawn over it, which leaves a
  // thin edge of colour 0 along the pattern.
  DrawRect(fill, ColorSet(0, 0, ColorSet::kFilled), 0);
  if (Screen* screen = GuiGetScreen()) screen->TileBitmap(this, tile, &kTrack);
  const ColorSet lines(1, colors[0], 0);
  const Rect& b = bounds;
  if (vertical_) {
    DrawLine(b.right, b.top, b.right, b.bottom, lines, 1);
    DrawLine(b.left, b.top, b.left, b.bottom, lines, 1);
  } else {
    DrawLine(b.left, b.top + 10, b.right, b.top + 10, lines, 1);
    DrawLine(b.left, b.top, b.right, b.top, lines, 1);
  }
  // Children come last, since the fill and the pattern cover the full length of the track and
  // would paint over the thumb.
  DrawChildren();
  EndDraw();
}

// Sends the old position in the code and the new one, sign-extended, in the first 32-bit value, so
// -5 can be read back as -5. An own bar uses the scroll types; another bar uses the click signal
// of its id and stays silent when the id is 0. The parent's handler runs before this returns.
void ScrollBar::Report(std::int16_t oldPosition) {
  Widget* p = Parent();
  if (p == nullptr) return;
  GuiMessage m;
  const bool own = HasStatus(gui_status::kDecoration);
  if (own) {
    m.type = vertical_ ? GuiMessage::kVScroll : GuiMessage::kHScroll;
  } else {
    if (id == 0) return;
    m.type = static_cast<std::uint16_t>(128 + 16 * id + kClickSignal);
  }
  m.code = static_cast<std::uint16_t>(oldPosition);
  m.SetU32(0, static_cast<std::uint32_t>(static_cast<std::int32_t>(info_.position)));
  m.target = p;
  m.source = this;
  p->Message(m);
}

void ScrollBar::PlaceBesideParent() {
  Widget* p = Parent();
  if (p == nullptr) return;
  const Rect& c = p->client;
  Rect r;
  // A horizontal bar starts one row below the client area. With border kind 1 a vertical bar
  // shares the client's last column: for a right edge of 99 it takes columns 99 to 109, otherwise
  // 100 to 110.
  if (!vertical_) {
    r = Make(c.left - 1, c.bottom + 1, c.right + 1, c.bottom + 11);
  } else if (p->BorderKind() == 1) {
    r = Make(c.right, c.top, c.right + 10, c.bottom);
  } else {
    r = Make(c.right + 1, c.top - 1, c.right + 11, c.bottom + 1);
  }
  SendResize(r);
}

std::uint16_t ScrollBar::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kShow:
    case GuiMessage::kParentResized:
      Widget::Message(m);
      if (HasStatus(gui_status::kDecoration)) {
        // The range is fetched before the bar is placed, so that a layout caused by the resize
        // already works with the new values.
        FetchParentInfo();
        PlaceBesideParent();
      } else {
        LayoutThumb();
      }
      return 0;
    case GuiMessage::kPenDown: {
      const int at = vertical_ ? m.Y() : m.X();
      const int low = vertical_ ? thumb_->bounds.top : thumb_->bounds.left;
      const int high = vertical_ ? thumb_->bounds.bottom : thumb_->bounds.right;
      const std::int16_t old = info_.position;
      // A press before or after the thumb moves by one visible amount: position 40 with 20 visible
      // becomes 20 or 60. At most one of the two tests can hold.
      if (at < low) info_.position = S16(info_.position - info_.visible);
      if (at > high) info_.position = S16(info_.position + info_.visible);
      ClampScrollPosition(&info_);
      // Paging reports even when the position stayed.
      Report(old);
      // Layout follows the report, so a range or position that the parent changes in its handler
      // is what gets drawn.
      LayoutThumb();
      Draw();
      return 0;
    }
    default:
      break;
  }
  if (m.type == ClickType(kLowArrowId) || m.type == ClickType(kHighArrowId)) {
    const std::int16_t old = info_.position;
    const int by = m.type == ClickType(kLowArrowId) ? -info_.step : info_.step;
    info_.position = S16(info_.position + by);
    ClampScrollPosition(&info_);
    // Unlike paging, an arrow click at the end of the range is clamped back to the old position
    // and neither reports nor redraws.
    if (info_.position != old) {
      Report(old);
      LayoutThumb();
      Draw();
    }
    return 0;
  }
  const std::uint16_t thumbType = vertical_ ? GuiMessage::kVScroll : GuiMessage::kHScroll;
  // The source test keeps out scroll messages of the same type from anything but this bar's own
  // thumb; those go to the base class.
  if (m.type == thumbType && m.source == thumb_) {
    const int extent = vertical_ ? client.Height() : client.Width();
    const int origin = vertical_ ? client.top : client.left;
    const int size = m.code;
    const int placed = m.I32(0);
    // Reverses LayoutThumb, with the thumb's length and start taken from the message. A 16-row
    // thumb at row 42 on a 78-row track from row 11 gives 80 * 31 / 62 = 40. The product is formed
    // before the division to keep precision.
    int p = (info_.maximum - info_.minimum - info_.visible) * (placed - origin);
    // A thumb as long as the track has nowhere to go and would make the divisor 0; at the track's
    // start it yields the minimum.
    if (extent - size != 0) p /= extent - size;
    p += info_.minimum;
    const auto wanted = S16(p);
    if (wanted != info_.position) {
      const std::int16_t old = info_.position;
      info_.position = wanted;
      ClampScrollPosition(&info_);
      // The horizontal bar reports whenever the dragged value differed,
      // even when clamping brought it back.
      if (!vertical_ || info_.position != old) Report(old);
    }
    // This branch does not lay the thumb out again, so it stays where the pointer put it instead
    // of jumping to the place computed from the rounded position.
    return 0;
  }
  return Widget::Message(m);
}

VerticalScrollBar::VerticalScrollBar(const Rect& rect, const ScrollInfo& info, std::uint16_t id)
    : ScrollBar(true, false, rect, info, id) {}
// Without arguments the bar belongs to its parent: id 0 and an empty rectangle, as the right and
// bottom ends lie before the left and top.
VerticalScrollBar::VerticalScrollBar() : ScrollBar(true, true, Make(0, 0, -1, -1), ScrollInfo{}, 0) {}
HorizontalScrollBar::HorizontalScrollBar(const Rect& rect, const ScrollInfo& info, std::uint16_t id)
    : ScrollBar(false, false, rect, info, id) {}
HorizontalScrollBar::HorizontalScrollBar() : ScrollBar(false, true, Make(0, 0, -1, -1), ScrollInfo{}, 0) {}

// ---- The thumb ------------------------------------------------------------

ScrollThumb::ScrollThumb(bool isVertical) : Widget(0, 2), vertical(isVertical ? 1 : 0) {
  colors[0] = colors[1] = 0;
  status = static_cast<std::uint16_t>(status & ~gui_status::kSelectable);
}

// The type follows the thumb's own direction and must match the bar's, or the bar would not take
// the message as a drag.
void ScrollThumb::ReportToBar() {
  Widget* bar = Parent();
  if (bar == nullptr) return;
  GuiMessage m;
  m.type = vertical != 0 ? GuiMessage::kVScroll : GuiMessage::kHScroll;
  m.code = static_cast<std::uint16_t>(vertical != 0 ? bounds.Height() : bounds.Width());
  m.SetU32(0, static_cast<std::uint32_t>(static_cast<std::int32_t>(vertical != 0 ? bounds.top : bounds.left)));
  m.target = bar;
  m.source = this;
  bar->Message(m);
}

std::uint16_t ScrollThumb::Message(GuiMessage& m) {
  Widget* bar = Parent();
  switch (m.type) {
    case GuiMessage::kPenDown:
      if (HasStatus(gui_status::kVisible) && bar != nullptr && bar->HasStatus(gui_status::kVisible)) {
        CapturePointer();
        dragging = 1;
        // Each later move is measured from this saved rectangle and press point, not from the
        // previous step. A pointer that runs past the end of the track therefore has to come back
        // before the thumb follows again.
        boundsAtPress = bounds;
        lastPointer = pressPointer = vertical != 0 ? m.Y() : m.X();
      }
      return 0;
    case GuiMessage::kPenMove: {
      if (dragging == 0) return 0;
      const std::int16_t at = vertical != 0 ? m.Y() : m.X();
      if (at == lastPointer) return 0;
      lastPointer = at;
      // The bar hears of each step only if its parent has the scroll flag; otherwise the thumb
      // moves alone and the release reports the final place.
      if (MoveTo(at) != 0 && bar != nullptr && bar->Parent() != nullptr &&
          bar->Parent()->HasStatus(gui_status::kScrollFlag)) {
        ReportToBar();
      }
      return 0;
    }
    case GuiMessage::kPenUp:
      if (dragging == 0) return 0;
      dragging = 0;
      ReleasePointer();
      ReportToBar();
      return 0;
    default:
      return Widget::Message(m);
  }
}

// Returns 1 if the thumb moved and 0 if not. Pressed at row 50 with the thumb on rows 42 to 57, a
// pointer at row 100 asks for 92 to 107, and a track ending at row 88 brings that back to 73 to
// 88.
int ScrollThumb::MoveTo(int coordinate) {
  Widget* bar = Parent();
  if (bar == nullptr) return 0;
  const Rect& track = bar->client;
  Rect r = boundsAtPress;
  if (vertical != 0) {
    r.Offset(0, coordinate - pressPointer);
    if (r.bottom > track.bottom) r.Offset(0, track.bottom - r.bottom);
    // The near end is corrected last, so a thumb longer than the track lines up with the track's
    // start.
    if (r.top < track.top) r.Offset(0, track.top - r.top);
  } else {
    r.Offset(coordinate - pressPointer, 0);
    if (r.right > track.right) r.Offset(track.right - r.right, 0);
    if (r.left < track.left) r.Offset(track.left - r.left, 0);
  }
  if (r.Equals(bounds)) return 0;
  // The strip of track the thumb uncovers.
  Rect strip = track;
  // This has to run before Resize, while bounds still holds the old place. The strip takes the
  // whole track on the side the thumb left: a move from rows 42-57 to 45-60 on a track from row 11
  // gives rows 11 to 44.
  if (vertical != 0) {
    if (r.top < bounds.top) {
      strip.top = S16(r.bottom + 1);
    } else {
      strip.bottom = S16(r.top - 1);
    }
  } else {
    if (r.left < bounds.left) {
      strip.left = S16(r.right + 1);
    } else {
      strip.right = S16(r.left - 1);
    }
  }
  Resize(r);
  BeginDraw();
  const Rect savedClip = clip;
  // Drawing goes through the thumb's own clip, so that is swapped for the bar's clip cut to the
  // strip. The pattern then cannot touch the thumb's new place.
  clip = bar->clip.IntersectCopy(strip);
  Rect tile = track;
  if (vertical != 0) {
    tile.left = S16(tile.left + 2);
    tile.right = S16(tile.right - 2);
  } else {
    tile.top = S16(tile.top + 2);
    tile.bottom = S16(tile.bottom - 2);
  }
  // The tile rectangle is the full one that ScrollBar::Draw uses, not the strip, so the pattern
  // starts from the same corner and joins up.
  if (Screen* screen = GuiGetScreen()) screen->TileBitmap(this, tile, &kTrack);
  // The clip must be back before Draw, or the thumb would be cut to the strip, which leaves it
  // out.
  clip = savedClip;
  Draw();
  EndDraw();
  return 1;
}

void ScrollThumb::Draw() {
  BeginDraw();
  // DrawBorder is given no rectangle, so bounds is narrowed by 2 on each long side for the call
  // and then put back. The thumb thus keeps the same margin as the pattern, while hit tests and
  // layout still see the full width.
  const Rect saved = bounds;
  if (vertical != 0) {
    bounds.left = S16(bounds.left + 2);
    bounds.right = S16(bounds.right - 2);
  } else {
    bounds.top = S16(bounds.top + 2);
    bounds.bottom = S16(bounds.bottom - 2);
  }
  DrawBorder(colors[0]);
  bounds = saved;
  EndDraw();
}
