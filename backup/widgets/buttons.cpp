// Labels and buttons (see buttons.h).
#include "backup/widgets/buttons.h"

#include <algorithm>
#include <new>

#include "backup/memstore/messages/language.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Halving that rounds down for negative values too.
int Half(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

std::uint16_t Bits(std::uint16_t value, std::uint16_t mask, bool on) {
  return static_cast<std::uint16_t>(on ? (value | mask) : (value & ~mask));
}

Rect RectAt(int l, int t, int r, int b) { return geo::Make(l, t, r, b); }

constexpr std::uint8_t kCheckRows[4][7] = {
    {0xFD, 0x83, 0xA6, 0xBC, 0x9A, 0x82, 0xFE},
    {0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE},
    {0xA8, 0x01, 0xA2, 0x28, 0x8A, 0x00, 0xAA},
    {0xAA, 0x00, 0x82, 0x00, 0x82, 0x00, 0xAA},
};
constexpr std::uint8_t kRadioRows[4][7] = {
    {0x38, 0x44, 0xBA, 0xBA, 0xBA, 0x44, 0x38},
    {0x38, 0x44, 0x82, 0x82, 0x82, 0x44, 0x38},
    {0x28, 0x44, 0xAA, 0x10, 0xAA, 0x44, 0x28},
    {0x28, 0x44, 0x82, 0x00, 0x82, 0x44, 0x28},
};

// Only the pointer to the rows is kept, so rows must outlive the bitmap; the tables above are
// static. Seven rows in seven bytes means one byte a row, enough for the widths 7 and 8 used
// below.
GuiBitmap MakeMark(int width, const std::uint8_t* rows) {
  GuiBitmap b;
  b.bitsPerPixel = 1;
  b.width = static_cast<std::uint16_t>(width);
  b.height = 7;
  b.transparent = 255;
  b.pixels = rows;
  return b;
}

const GuiBitmap kCheckMarks[4] = {MakeMark(8, kCheckRows[0]), MakeMark(8, kCheckRows[1]), MakeMark(8, kCheckRows[2]),
                                  MakeMark(8, kCheckRows[3])};
const GuiBitmap kRadioMarks[4] = {MakeMark(7, kRadioRows[0]), MakeMark(7, kRadioRows[1]), MakeMark(7, kRadioRows[2]),
                                  MakeMark(7, kRadioRows[3])};

// Gives the order of the mark tables: 0 enabled and on, 1 enabled and off, 2 disabled and on, 3
// disabled and off. The row tables and both bitmap arrays must keep this order.
int MarkIndex(bool enabled, bool on) { return (enabled ? 0 : 2) + (on ? 0 : 1); }

int BorderExtra(std::uint16_t style) {
  switch (style & gui_border::kMask) {
    case gui_border::kThin: return 2;
    case gui_border::kBevel: return 10;
    default: return 0;
  }
}

bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

const GuiBitmap& GuiCheckMark(bool enabled, bool checked) { return kCheckMarks[MarkIndex(enabled, checked)]; }
const GuiBitmap& GuiRadioMark(bool enabled, bool selected) { return kRadioMarks[MarkIndex(enabled, selected)]; }

// TextLabel.

TextLabel::TextLabel(const Rect& b, const char* text, std::uint16_t labelId, std::uint16_t labelStyle)
    : Widget(b, labelId, labelStyle), TextMixin(text, labelStyle & gui_button::kOwnCopy, 6) {
  InitStatus();
}

// The height comes from the letter A, not from the text, so a null or empty text still gets a full
// line. With y 10, a font height of 8 and a thin border, bottom is 10 + 8 - 1 + 2 = 19. The font
// is set first because the measuring uses it, and bounds is set before InitClientBase because the
// base constructor was given no rectangle.
TextLabel::TextLabel(int x, int y, int width, const char* text, std::uint16_t labelId, std::uint16_t labelStyle,
                     const GuiFont* font)
    : Widget(labelId, labelStyle), TextMixin(text, labelStyle & gui_button::kOwnCopy, 6) {
  if (font != nullptr) TextMixin::SetFont(font);
  const int bottom = y + TextHeight("A", TextMixin::Font()) - 1 + BorderExtra(labelStyle);
  bounds = RectAt(x, y, x + width, bottom);
  InitClientBase();
  InitStatus();
}

// Sizes the label to its text: a text 30 wide gives right = x + 32. Without text the bounds shrink
// to the point x, y, plus whatever height the border adds.
TextLabel::TextLabel(int x, int y, const char* text, std::uint16_t labelId, std::uint16_t labelStyle,
                     const GuiFont* font)
    : Widget(labelId, labelStyle), TextMixin(text, labelStyle & gui_button::kOwnCopy, 0) {
  if (font != nullptr) TextMixin::SetFont(font);
  int right = x, bottom = y;
  if (HasText(text)) {
    right = x + TextWidth(text, TextMixin::Font()) + 2;
    bottom = y + TextHeight(text, TextMixin::Font()) - 1;
  }
  bottom += BorderExtra(labelStyle);
  bounds = RectAt(x, y, right, bottom);
  InitClientBase();
  InitStatus();
}

TextLabel::~TextLabel() = default;

void TextLabel::InitStatus() {
  typeCode = gui_type::kTextLabel;
  if ((style & gui_button::kEnabled) != 0) {
    status |= gui_status::kTextual;
    signalMask = 0x0002;
  } else {
    status &= static_cast<std::uint16_t>(~0x0044);
  }
}

// The base handles the message first, so Draw reads the focus status as it stands afterwards. For
// labels without a frame no redraw is made here.
std::uint16_t TextLabel::Message(GuiMessage& m) {
  const std::uint16_t answer = Widget::Message(m);
  if ((m.type == GuiMessage::kFocusGained || m.type == GuiMessage::kFocusLost) &&
      (style & gui_button::kNoFrame) == 0) {
    InvalidateClip();
    Draw();
  }
  return answer;
}

void TextLabel::Draw() {
  // Leaving before BeginDraw keeps the Begin and End calls paired, and parent is read below for
  // labels without a frame.
  if (parent == nullptr) return;
  const bool focused = HasStatus(gui_status::kFocusPath);
  // A label without a frame is filled with the parent's colour so that it blends into it; the ink
  // is taken from the label's own colours in both cases.
  const Widget* source = (style & gui_button::kNoFrame) != 0 ? parent : this;
  const std::uint8_t fill = focused ? source->colors[2] : source->colors[0];
  BeginDraw();
  if (!((style & gui_button::kNoFrame) != 0 && BorderKind() == gui_border::kLine)) DrawBorder(fill);
  const std::uint8_t ink = focused ? colors[3] : colors[2];
  if (Text() != nullptr) {
    // The text is confined to client; the old clip must come back before DrawChildren, or the
    // children would be cut to the same area.
    const Rect saved = clip;
    clip = geo::Intersect(clip, client);
    const GuiFont* font = TextMixin::Font();
    const int tw = TextWidth(Text(), font);
    // Half rounds down, so a text 3 taller than client starts 2 above it: Half(-3) is -2, where
    // plain division would give -1.
    const int y = client.top + Half(geo::Height(client) - TextHeight(Text(), font));
    int x;
    if ((style & gui_button::kLeftAligned) != 0) {
      x = client.left + 1;
    } else if ((style & gui_button::kRightAligned) != 0) {
      x = client.right - tw - 1;
    } else {
      x = client.left + Half(geo::Width(client) - tw);
    }
    // A text wider than the label shows its start whole; its end is cut.
    x = std::max(x, static_cast<int>(client.left));
    DrawText(x, y, Text(), ColorSet(ink, fill, ColorSet::kFilled), font);
    clip = saved;
  }
  DrawChildren();
  EndDraw();
}

// The bounds are not measured again, so a longer text is drawn in the old rectangle and cut there.
// A hidden label only stores the text.
void TextLabel::SetText(const char* text) {
  TextMixin::SetText(text);
  if (HasStatus(gui_status::kVisible)) InvalidateClient();
}

void TextLabel::SetFont(const GuiFont* font) {
  TextMixin::SetFont(font);
  if (HasStatus(gui_status::kVisible)) InvalidateBounds();
}

// Button.

Button::Button(const Rect& b, std::uint16_t buttonId, std::uint16_t buttonStyle) : Widget(b, buttonId, buttonStyle) {
  InitStatus();
}

Button::Button(std::uint16_t buttonId, std::uint16_t buttonStyle) : Widget(buttonId, buttonStyle) { InitStatus(); }

Button::~Button() = default;

// The last mask takes 0x0200 away again, so a new enabled button has 0x0004 set and 0x0200 clear,
// while SetStyle and Enable set both. Derived constructors run after this and replace typeCode,
// and radios and check boxes replace signalMask too.
void Button::InitStatus() {
  typeCode = gui_type::kButton;
  status |= 0x0018;
  status = Bits(status, 0x0204, (style & gui_button::kEnabled) != 0);
  status &= static_cast<std::uint16_t>(~0x0240);
  signalMask = 0x0100;
}

void Button::SetStyle(std::uint16_t value) {
  style = value;
  status = Bits(status, 0x0204, (value & gui_button::kEnabled) != 0);
}

void Button::Enable() {
  style |= gui_button::kEnabled;
  status |= 0x0204;
  if (HasStatus(gui_status::kVisible)) InvalidateBounds();
}

void Button::Disable() {
  style &= static_cast<std::uint16_t>(~gui_button::kEnabled);
  status &= static_cast<std::uint16_t>(~0x0204);
  if (HasStatus(gui_status::kVisible)) InvalidateBounds();
}

void Button::SetPressedBit(bool on) { style = Bits(style, gui_button::kPressed, on); }

void Button::Redraw() {
  InvalidateClip();
  Draw();
}

// A normal button captures the pointer on pen down and sends kClicked on pen up if it is still
// pressed. Sliding out clears the pressed bit and sliding back sets it while captured, so
// releasing outside sends nothing. With kSignalOnPress the click goes out on pen down, without a
// capture, and pen up only lifts the button.
std::uint16_t Button::Message(GuiMessage& m) {
  const bool repeat = (style & gui_button::kAutoRepeat) != 0;
  const bool latching = (style & gui_button::kLatching) != 0;
  const bool onPress = (style & gui_button::kSignalOnPress) != 0;
  switch (m.type) {
    case GuiMessage::kHide:
      if (repeat) KillTimer(1);
      return Widget::Message(m);
    case GuiMessage::kPenMove:
      if (latching) return 0;
      if (IsPressed()) {
        if (!geo::ContainsXY(bounds, m.X(), m.Y())) {
          SetPressedBit(false);
          Redraw();
        }
      } else if (HasStatus(gui_status::kCaptured) && geo::ContainsXY(bounds, m.X(), m.Y())) {
        SetPressedBit(true);
        Redraw();
      }
      return 0;
    case GuiMessage::kPenDown:
      if (!IsPressed()) {
        SetPressedBit(true);
        Redraw();
        if (onPress) {
          NotifyParent(gui_signal::kClicked);
        } else {
          CapturePointer();
        }
        if (repeat) SetTimer(1, gui_button::kRepeatFirst, gui_button::kRepeatPeriod);
      } else {
        // Only a button that stayed down gets here, such as a latched one. It is lifted now, so a
        // plain latching button sends no kClicked on the following pen up.
        SetPressedBit(false);
        Redraw();
        CapturePointer();
      }
      return 0;
    case GuiMessage::kPenUp:
      if (HasStatus(gui_status::kCaptured)) {
        ReleasePointer();
        if (repeat) KillTimer(1);
      }
      if (!latching) {
        if (IsPressed()) {
          SetPressedBit(false);
          Redraw();
          if (!onPress) NotifyParent(gui_signal::kClicked);
        }
      } else if (IsPressed() && !onPress) {
        NotifyParent(gui_signal::kClicked);
      }
      return 0;
    case GuiMessage::kPointerEntered:
      return 0;
    case GuiMessage::kPointerLeft:
      if (!latching && IsPressed()) {
        SetPressedBit(false);
        Redraw();
        if (repeat) KillTimer(1);
      }
      return 0;
    case GuiMessage::kTimer:
      // kPenMove clears the pressed bit without stopping the timer, so ticks that come while the
      // pen is outside are dropped here.
      if (repeat && IsPressed()) NotifyParent(gui_signal::kClicked);
      return 0;
    default:
      return Widget::Message(m);
  }
}

// Sets client as well as drawing, and the text and bitmap code centres on it, so this must run
// before the content is drawn. With kNoFrame client is left as it was. Both framed text-button
// branches take 1 off right and bottom and then deflate by 1, so the caption area is the same
// pressed or not.
void Button::DrawFrame() {
  if ((style & gui_button::kNoFrame) != 0) return;
  const ColorSet cs(1, colors[0], ColorSet::kFilled);
  client = bounds;
  const bool textButton = typeCode == gui_type::kTextButton;
  if (IsPressed() && textButton) {
    client.right = static_cast<std::int16_t>(client.right - 1);
    client.bottom = static_cast<std::int16_t>(client.bottom - 1);
    DrawRect(bounds, ColorSet(colors[2], colors[2], ColorSet::kFilled), 0);
    client = geo::Deflate(client, 1);
  } else if (IsPressed()) {
    DrawRect(bounds, cs, 2);
    client = geo::Deflate(client, 2);
  } else if ((style & gui_button::kPlainFill) != 0) {
    DrawRect(bounds, ColorSet(colors[0], colors[0], ColorSet::kFilled), 0);
  } else if (!textButton) {
    DrawRect(bounds, cs, 1);
    client = geo::Deflate(client, 1);
  } else {
    client.right = static_cast<std::int16_t>(client.right - 1);
    client.bottom = static_cast<std::int16_t>(client.bottom - 1);
    DrawRect(client, cs, 1);
    const ColorSet shadow(1, 1, 0);
    DrawLine(bounds.left + 1, bounds.bottom, bounds.right, bounds.bottom, shadow);
    DrawLine(bounds.right, bounds.top + 1, bounds.right, bounds.bottom, shadow);
    DrawPixel(bounds.left, bounds.bottom, colors[0]);
    DrawPixel(bounds.right, bounds.top, colors[0]);
    client = geo::Deflate(client, 1);
  }
}

void Button::Draw() {
  BeginDraw();
  DrawFrame();
  DrawChildren();
  EndDraw();
}

// BitmapButton.

BitmapButton::BitmapButton(const Rect& b, const GuiBitmap* bitmap, std::uint16_t buttonId, std::uint16_t buttonStyle,
                           std::uint8_t code, int invertOnPress)
    : Button(b, buttonId, buttonStyle), bitmap_(bitmap), invertOnPress_(invertOnPress != 0 ? 1 : 0) {
  typeCode = code;
}

// Bounds follow from the bitmap: a width of 10 gives right = x + 13. A null bitmap counts as 0 by
// 0. The pointer is kept, not the picture, so the bitmap must outlive the button.
BitmapButton::BitmapButton(int x, int y, const GuiBitmap* bitmap, std::uint16_t buttonId, std::uint16_t buttonStyle,
                           int invertOnPress)
    : Button(buttonId, buttonStyle), bitmap_(bitmap), invertOnPress_(invertOnPress != 0 ? 1 : 0) {
  typeCode = gui_type::kBitmapButton;
  const int w = bitmap != nullptr ? bitmap->width : 0;
  const int h = bitmap != nullptr ? bitmap->height : 0;
  bounds = RectAt(x, y, x + w + 3, y + h + 3);
  InitClientBase();
}

BitmapButton::~BitmapButton() = default;

void BitmapButton::Draw() {
  constexpr std::uint8_t kCopyPasteType = 30;
  BeginDraw();
  const bool inverted = IsPressed() && (invertOnPress_ != 0 || typeCode == kCopyPasteType);
  if (inverted) {
    // This branch skips DrawFrame, so it has to set client itself; the bitmap is centred on it
    // below.
    client = bounds;
    DrawRect(bounds, ColorSet(1, 1, ColorSet::kFilled), 0);
  } else {
    DrawFrame();
  }
  // A button without a bitmap draws only its frame.
  if (bitmap_ != nullptr) {
    const Rect saved = clip;
    clip = geo::Intersect(clip, client);
    const int x = client.left + Half(geo::Width(client) - bitmap_->width);
    const int y = client.top + Half(geo::Height(client) - bitmap_->height);
    DrawBitmap(x, y, bitmap_, inverted ? 2 : 0);
    clip = saved;
  }
  DrawChildren();
  if (typeCode == kCopyPasteType && (style & gui_button::kPlainFill) == 0) {
    const ColorSet ink(1, 1, 0);
    const Rect& b = bounds;
    DrawLine(b.left + 1, b.top, b.right, b.top, ink);
    DrawLine(b.left + 1, b.bottom, b.right, b.bottom, ink);
    DrawLine(b.right, b.top, b.right, b.bottom, ink);
    DrawLine(b.right - 1, b.top + 2, b.right - 1, b.bottom, ink);
    DrawLine(b.left + 1, b.bottom - 1, b.right, b.bottom - 1, ink);
    if (parent != nullptr && parent->bounds.left == b.left) {
      DrawPixel(b.left, b.bottom, IsPressed() ? 1 : colors[0]);
    }
  }
  EndDraw();
}

PressBitmapButton::PressBitmapButton(const Rect& b, const GuiBitmap* bitmap, std::uint16_t buttonId)
    : BitmapButton(b, bitmap, buttonId, gui_button::kEnabled, gui_type::kBitmapButton, 1) {}

// The click goes out on pen down with neither the pressed bit nor a capture set, so the pen up
// that follows finds nothing to do and one press gives one click.
std::uint16_t PressBitmapButton::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kPenDown) {
    NotifyParent(gui_signal::kClicked);
    return 0;
  }
  return Button::Message(m);
}

// CycleBitmapButton.

CycleBitmapButton::CycleBitmapButton(const Rect& b, const CycleState* states, std::uint16_t buttonStyle)
    : BitmapButton(b, states != nullptr ? states[0].bitmap : nullptr, states != nullptr ? states[0].id : 0,
                   buttonStyle, gui_type::kBitmapButton, 1),
      states_(states) {}

// The table ends at the first entry with a null bitmap. Entries are checked from the start, so a
// number beyond the end stops at that entry and nothing past it is read: with two states,
// SetState(5) returns at i = 2. On success id changes along with the bitmap.
void CycleBitmapButton::SetState(int n) {
  if (states_ == nullptr || n < 0) return;
  for (int i = 0; i < n; ++i) {
    if (states_[i].bitmap == nullptr) return;  // past the table's end
  }
  if (states_[n].bitmap == nullptr) return;
  state_ = n;
  bitmap_ = states_[n].bitmap;
  id = states_[n].id;
  if (HasStatus(gui_status::kVisible)) {
    InvalidateClient();
    Draw();
  }
}

void CycleBitmapButton::Next() {
  if (states_ == nullptr) return;
  // A null bitmap in the next entry means the end, so with three states 2 is followed by 0.
  const int n = states_[state_ + 1].bitmap == nullptr ? 0 : state_ + 1;
  SetState(n);
}

void CycleBitmapButton::SendSignal(int n) {
  // Advancing first means that id and bitmap already belong to the new state when the base sends
  // the signal.
  if (cycling_ != 0) Next();
  Widget::SendSignal(n);
}

// ToggleBitmapButton.

ToggleBitmapButton::ToggleBitmapButton(const Rect& b, const GuiBitmap* bitmap, std::uint16_t buttonId,
                                       std::uint16_t buttonStyle, std::uint8_t code)
    : BitmapButton(b, bitmap, buttonId, buttonStyle, code, 0) {}

// down_ is the lasting state and the pressed bit its picture. Setting it from code sends no
// signal, unlike a pen up.
void ToggleBitmapButton::SetDown(bool on) {
  down_ = on ? 1 : 0;
  Button::SetStyle(Bits(style, gui_button::kPressed, on));
  if (HasStatus(gui_status::kVisible)) {
    InvalidateClient();
    Draw();
  }
}

std::uint16_t ToggleBitmapButton::Message(GuiMessage& m) {
  if (m.type != GuiMessage::kPenUp) return Button::Message(m);
  BeginDraw();
  // Flipped before Button::Message runs, because the redraw in there reaches Draw, which sets the
  // pressed bit again from down_. Flipping later would draw the old state.
  down_ = down_ != 0 ? 0 : 1;
  const std::uint16_t answer = Button::Message(m);
  EndDraw();
  if (down_ != 0) {
    style |= gui_button::kPressed;
    if (HasStatus(gui_status::kVisible)) Redraw();
    Widget::SendSignal(gui_signal::kOn);
  } else {
    Widget::SendSignal(gui_signal::kOff);
  }
  return answer;
}

void ToggleBitmapButton::Draw() {
  // The shared button code clears the pressed bit when the pen leaves or is lifted; a button that
  // is down gets it back here.
  if (down_ != 0) style |= gui_button::kPressed;
  BitmapButton::Draw();
}

// TextButton.

namespace {
int ClampWidth(int w) { return w < 6 ? 6 : w > 147 ? 147 : w; }
}  // namespace

TextButton::TextButton(const Rect& b, const char* text, std::uint16_t buttonId, std::uint16_t buttonStyle)
    : Button(b, buttonId, buttonStyle), TextMixin(text, buttonStyle & gui_button::kOwnCopy, 3) {
  typeCode = gui_type::kTextButton;
}

// The width is clamped to 6..147 before use: at x 10 a width of 200 gives right = 10 + 147 - 1 =
// 156. client starts equal to bounds, and stays so when kNoFrame makes DrawFrame skip it.
TextButton::TextButton(int x, int y, int width, const char* text, std::uint16_t buttonId, std::uint16_t buttonStyle)
    : Button(buttonId, buttonStyle), TextMixin(text, buttonStyle & gui_button::kOwnCopy, 3) {
  typeCode = gui_type::kTextButton;
  const int h = HasText(text) ? TextHeight(text, TextMixin::Font()) : 0;
  bounds = RectAt(x, y, x + ClampWidth(width) - 1, y + h + 3);
  client = bounds;
}

// The 5 added to the text width is clamped with it: a text 30 wide gives right = x + 34. Without
// text the button is a fixed small box that the clamp does not touch.
TextButton::TextButton(int x, int y, const char* text, std::uint16_t buttonId, std::uint16_t buttonStyle)
    : Button(buttonId, buttonStyle), TextMixin(text, buttonStyle & gui_button::kOwnCopy, 3) {
  typeCode = gui_type::kTextButton;
  if (HasText(text)) {
    const int w = ClampWidth(TextWidth(text, TextMixin::Font()) + 5);
    bounds = RectAt(x, y, x + w - 1, y + TextHeight(text, TextMixin::Font()) + 3);
  } else {
    bounds = RectAt(x, y, x + 3, y + 3);
  }
  client = bounds;
}

TextButton::~TextButton() = default;

void TextButton::Draw() {
  BeginDraw();
  DrawFrame();
  if (Text() != nullptr) {
    // Pressing swaps ink and paper, but only for the plain text-button type; a disabled button
    // overrides the ink and is struck through at mid-height.
    const bool pressedLook = IsPressed() && typeCode == gui_type::kTextButton;
    std::uint8_t ink = pressedLook ? colors[0] : colors[2];
    const std::uint8_t paper = pressedLook ? colors[2] : colors[0];
    if (!IsEnabled()) ink = 1;
    const GuiFont* font = TextMixin::Font();
    const int tw = TextWidth(Text(), font);
    const int th = TextHeight(Text(), font);
    int x;
    if ((style & gui_button::kLeftAligned) != 0) {
      x = client.left + 1;
    } else if ((style & gui_button::kRightAligned) != 0) {
      x = client.right - tw + 1;
    } else {
      x = client.left + Half(geo::Width(client) - tw);
    }
    const int y = th > geo::Height(client) ? client.top : client.top + Half(geo::Height(client) - th);
    DrawText(x, y, Text(), ColorSet(ink, paper, ColorSet::kFilled), font);
    if (!IsEnabled()) {
      const int ly = Half(client.top + client.bottom);
      DrawLine(x, ly, x + tw, ly, ColorSet(ink, ink, 0));
    }
  }
  DrawChildren();
  EndDraw();
}

void TextButton::SetText(const char* text) {
  TextMixin::SetText(text);
  if (HasStatus(gui_status::kVisible)) InvalidateClient();
}

// MessageCaptionButton.

std::uint16_t ButtonIdForMessage(int number) {
  // Numbers outside the list, 94 among them, get 1003. 93 and 95 share 1002, so an id does not
  // lead back to one message.
  switch (number) {
    case 93:
    case 95: return 1002;
    case 96: return 1021;
    case 97: return 1022;
    case 98: return 1006;
    case 99: return 1007;
    case 100: return 1023;
    case 101: return 1024;
    case 102: return 1025;
    case 103: return 1005;
    case 104: return 1008;
    default: return 1003;
  }
}

MessageCaptionButton::MessageCaptionButton(int x, int y, int messageNumber)
    : MessageCaptionButton(x, y, messageNumber, ButtonIdForMessage(messageNumber)) {}

MessageCaptionButton::MessageCaptionButton(int x, int y, int messageNumber, std::uint16_t buttonId)
    : TextButton(x, y, kWidth, SysMessageText(messageNumber), buttonId,
                 gui_button::kEnabled | gui_button::kCaptionButton) {}

// RadioButton.

namespace {
constexpr int kMarkHeight = 7;
constexpr int kRadioWidth = 7;
constexpr int kCheckWidth = 8;
}  // namespace

RadioButton::RadioButton(const Rect& b, const char* text, std::uint16_t buttonId, std::uint16_t buttonStyle)
    : Button(b, buttonId, buttonStyle), TextMixin(text, buttonStyle & gui_button::kOwnCopy, 4) {
  typeCode = gui_type::kRadioButton;
  signalMask = 0x0800;
}

// The height is that of the font or of the mark, whichever is larger, plus 4: a font height of 6
// gives y + 7 + 4. A text 30 wide gives right = x + 30 + 2 + 7 + 2 = x + 41.
RadioButton::RadioButton(int x, int y, const char* text, std::uint16_t buttonId, std::uint16_t buttonStyle)
    : Button(buttonId, buttonStyle), TextMixin(text, buttonStyle & gui_button::kOwnCopy, 4) {
  typeCode = gui_type::kRadioButton;
  signalMask = 0x0800;
  const int a = TextHeight("A", TextMixin::Font());
  const int h = a > kMarkHeight ? a : kMarkHeight;
  const int right = HasText(text) ? x + TextWidth(text, TextMixin::Font()) + 2 + kRadioWidth + 2 : x + kRadioWidth;
  bounds = RectAt(x, y, right, y + h + 4);
  InitClientBase();
}

RadioButton::~RadioButton() = default;

// The radios under one parent form one group. The cast is valid only while nothing but RadioButton
// objects carries kRadioButton.
void RadioButton::DeselectSiblings() {
  if (parent == nullptr) return;
  for (Widget* c = parent->FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (c != this && c->TypeCode() == gui_type::kRadioButton) static_cast<RadioButton*>(c)->SetSelected(false);
  }
}

void RadioButton::SetSelected(bool on) {
  // Ends the call when nothing changes, so no signal is repeated. The siblings are called with
  // false and so do not start another round. A hidden radio changes without a signal.
  if (on == IsSelected()) return;
  if (on) DeselectSiblings();
  SetPressedBit(on);
  if (HasStatus(gui_status::kVisible)) {
    Redraw();
    // Both signals go out whatever the mask says: a group's owner hears
    // the old choice leave before the new one arrives.
    if (parent != nullptr) SendSignal(on ? gui_signal::kSelected : gui_signal::kDeselected);
  }
}

namespace {

// The shared input handling of radios and check boxes; `act` selects or
// toggles. Answers true when the message was taken, with its answer.
template <typename Act>
bool ChoiceMessage(Button* self, GuiMessage& m, std::uint16_t* answer, Act act) {
  const bool enabled = self->IsEnabled();
  *answer = 0;
  switch (m.type) {
    case GuiMessage::kPenDown:
      // A disabled control takes no capture, so the pen up that follows does nothing.
      if (enabled) self->CapturePointer();
      return true;
    case GuiMessage::kPenMove:
    case GuiMessage::kPointerLeft:
      return true;
    case GuiMessage::kPenUp:
      if (self->HasStatus(gui_status::kCaptured)) {
        if (geo::ContainsXY(self->bounds, m.X(), m.Y())) act(false);
        self->ReleasePointer();
      }
      return true;
    case GuiMessage::kKey:
      if (m.code == gui_key::kEnter && enabled) {
        act(true);
        return true;
      }
      *answer = self->Widget::Message(m);
      return true;
    case GuiMessage::kFrameKey:
      if (m.code == gui_key::kEnter) return true;
      *answer = self->Widget::Message(m);
      return true;
    default:
      return false;
  }
}

// Radio buttons and check boxes draw alike: the mark at the left, centred
// on the height, the caption after it (struck through while disabled).
template <class Marked>
void DrawMarkAndCaption(Marked* b, const GuiBitmap& mark) {
  b->BeginDraw();
  const Rect& bounds = b->bounds;
  // Mark, caption and strike line share this middle: with top 10 and bottom 21 it is 15, and a
  // mark 7 high starts at 15 - 3 = 12.
  const int mid = Half(bounds.top + bounds.bottom);
  b->DrawBitmap(bounds.left, mid - mark.height / 2, &mark);
  if (const char* text = b->Text()) {
    const GuiFont* font = b->TextMixin::Font();
    const int x = bounds.left + mark.width + 2;
    const auto& colors = b->colors;
    b->DrawText(x, mid - b->TextHeight(text, font) / 2, text, ColorSet(colors[2], colors[0], ColorSet::kFilled), font);
    if (!b->IsEnabled()) b->DrawLine(x, mid, x + b->TextWidth(text, font) - 2, mid, ColorSet(colors[2], colors[2], 0));
  }
  b->EndDraw();
}

}  // namespace

std::uint16_t RadioButton::Message(GuiMessage& m) {
  std::uint16_t answer = 0;
  // A click on the chosen radio leaves it chosen, as SetSelected returns at once. Messages not
  // taken here, such as kTimer and kHide, go on to Button.
  if (ChoiceMessage(this, m, &answer, [this](bool) { SetSelected(true); })) return answer;
  return Button::Message(m);
}

void RadioButton::Draw() { DrawMarkAndCaption(this, GuiRadioMark(IsEnabled(), IsSelected())); }

// CheckBox.

CheckBox::CheckBox(const Rect& b, const char* text, std::uint16_t buttonId, std::uint16_t buttonStyle)
    : Button(b, buttonId, buttonStyle), TextMixin(text, buttonStyle & gui_button::kOwnCopy, 5) {
  typeCode = gui_type::kCheckBox;
  signalMask = 0x0600;
}

// The height is fixed at the mark's 7 plus 4, whatever the font, unlike a radio's. A text 30 wide
// gives right = x + 30 + 8 + 4 = x + 42; without text the box is a small fixed square.
CheckBox::CheckBox(int x, int y, const char* text, std::uint16_t buttonId, std::uint16_t buttonStyle)
    : Button(buttonId, buttonStyle), TextMixin(text, buttonStyle & gui_button::kOwnCopy, 5) {
  typeCode = gui_type::kCheckBox;
  signalMask = 0x0600;
  if (HasText(text)) {
    bounds = RectAt(x, y, x + TextWidth(text, TextMixin::Font()) + kCheckWidth + 4, y + kMarkHeight + 4);
  } else {
    bounds = RectAt(x, y, x + 3, y + 3);
  }
  InitClientBase();
}

CheckBox::~CheckBox() = default;

void CheckBox::SetChecked(bool on) {
  if (on == IsChecked()) return;
  // The bit changes and the box is redrawn before the signal, so the parent already reads the new
  // state. A hidden box changes silently.
  SetPressedBit(on);
  if (HasStatus(gui_status::kVisible)) {
    Redraw();
    if (parent != nullptr) SendSignal(on ? gui_signal::kOn : gui_signal::kOff);
  }
}

std::uint16_t CheckBox::Message(GuiMessage& m) {
  std::uint16_t answer = 0;
  if (ChoiceMessage(this, m, &answer, [this](bool) { SetChecked(!IsChecked()); })) return answer;
  return Button::Message(m);
}

void CheckBox::Draw() { DrawMarkAndCaption(this, GuiCheckMark(IsEnabled(), IsChecked())); }
