// Key buttons: press look, frames, labels and what a key sends.
#include "backup/framework/keyboard/key_buttons.h"

#include <cstring>

#include "backup/framework/keyboard/soft_key_pad.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kLabelFont = 13;

bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// The code of a text that holds exactly one character, or -1.
int SingleCharacterCode(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (p[0] == 0) return -1;
  // A lead byte and its follower make one code, high byte first: 0xE5 0x40 gives 0xE540 if 0xE5 is
  // a lead byte. "A" gives 65 and "AB" gives -1. A lead byte with nothing after it counts as a
  // character of its own.
  if (GuiIsLeadByte(p[0]) && p[1] != 0) return p[2] == 0 ? (p[0] << 8) | p[1] : -1;
  return p[1] == 0 ? p[0] : -1;
}

}  // namespace

// Null stays null while "" becomes a real, empty copy. Callers rely on the difference: a missing
// label can make a key inert, an empty one does not.
std::unique_ptr<char[]> KeyTextCopy(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t n = std::strlen(text);
  auto copy = std::make_unique<char[]>(n + 1);
  std::memcpy(copy.get(), text, n + 1);
  return copy;
}

// KeyButton.

KeyButton::KeyButton(const Rect& b, const char* label, std::uint16_t keyId, std::uint16_t keyStyle)
    : TextButton(b, nullptr, keyId, keyStyle), label_(KeyTextCopy(label)) {
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  status |= gui_status::kInFront;
  TextMixin::SetFont(GuiGetFont(kLabelFont));
  // Nothing in SetLabel or SetBitmap takes this bit away again; an owner that supplies a picture
  // later must clear it through SetStyle.
  if (label_ == nullptr) style |= key_style::kInert;
}

KeyButton::~KeyButton() = default;

void KeyButton::SetLabel(const char* text) {
  label_ = KeyTextCopy(text);
  if (label_ == nullptr && picture_ == nullptr) style |= key_style::kInert;
}

void KeyButton::SetBitmap(const GuiBitmap* picture) {
  // Only the pointer is kept, so the picture must outlive its use by the key.
  picture_ = picture;
  if (label_ == nullptr && picture_ == nullptr) style |= key_style::kInert;
}

const char* KeyButton::Label() { return label_.get(); }

int KeyButton::IsLatched() { return 0; }

// With toFocus_ set the signal is queued for the focused widget instead of taking the usual way
// through Widget. It is dropped when nothing has the focus or n is outside 0 to 15.
void KeyButton::SendSignal(int n) {
  if (toFocus_ == 0) {
    Widget::SendSignal(n);
    return;
  }
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  if (focus == nullptr || n < 0 || n > 15) return;
  GuiMessage m(GuiMessage::SignalType(id, n), focus);
  m.source = this;
  m.code = id;
  PostMessage(m);
}

// A key aimed at the focus goes through the queue and is handled later; otherwise the parent
// handles it before this call returns.
void KeyButton::SendKey(std::uint16_t code) {
  GuiMessage m = GuiMessage::Key(code, 0);
  m.source = this;
  if (toFocus_ != 0) {
    PostMessage(m);
    return;
  }
  if (parent != nullptr) parent->Message(m);
}

// A single character travels as a key message, a longer text is delivered whole: "A" becomes
// SendKey(65), "sin(" goes to DeliverText. Without a focused widget nothing is sent, even by a key
// that reports to its parent.
void KeyButton::SendText(const CalcString& text) {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  if (focus == nullptr) return;
  const int code = SingleCharacterCode(text.Text());
  if (code >= 0) {
    SendKey(static_cast<std::uint16_t>(code));
    return;
  }
  if (text.ByteLength() == 0) return;
  DeliverText(focus, text.Text());
}

void KeyButton::PostMessage(const GuiMessage& message) {
  if (MessageQueue* queue = GuiGetMessageQueue()) queue->Push(message);
}

void KeyButton::AutoSize() {
  const char* text = Label();
  const int w = HasText(text) ? TextWidth(text, TextMixin::Font()) : 0;
  Rect r = bounds;
  // A text 20 pixels wide on a key at left 10 gives right 35 with the standard frame and 34 with
  // the thin one, which has no second line on the right.
  r.right = static_cast<std::int16_t>(r.left + w + 4 + ((frameFlags_ & key_frame::kThin) == 0 ? 1 : 0));
  Resize(r);
}

// The area inside the frame. The standard frame has double lines at the right and bottom, so a
// client of 0 to 20 by 0 to 12 leaves 1 to 18 by 1 to 10; a thin frame leaves 1 to 19 by 1 to 11.
Rect KeyButton::FaceRect() const {
  Rect face = client;
  if ((frameFlags_ & key_frame::kNone) != 0) return face;
  face = geo::Deflate(face, 1);
  if ((frameFlags_ & key_frame::kThin) == 0) {
    if (face.right > face.left) face.right = static_cast<std::int16_t>(face.right - 1);
    if (face.bottom > face.top) face.bottom = static_cast<std::int16_t>(face.bottom - 1);
  }
  return face;
}

// Press and Unpress both make this same drawing, so it has to cancel itself and the calls must
// alternate; pressedLook_ sees to that.
void KeyButton::ToggleFace() {
  const Rect face = FaceRect();
  InvalidateRect(face);
  BeginDraw();
  DrawRect(face, ColorSet(0, 0, ColorSet::kFilled), 0, 2);
  EndDraw();
}

void KeyButton::Press() {
  if (pressedLook_ != 0) return;
  ToggleFace();
  pressedLook_ = 1;
}

void KeyButton::Unpress() {
  // A latched key keeps its pressed look after the pen is lifted.
  if (IsLatched() != 0) return;
  if (pressedLook_ == 0) return;
  ToggleFace();
  pressedLook_ = 0;
}

std::uint16_t KeyButton::Message(GuiMessage& m) {
  // An inert key ignores input, but still follows the tree (shown, hidden,
  // resized), so that it is on the screen once its owner makes it live.
  if ((style & key_style::kInert) != 0) return m.type <= GuiMessage::kShow ? TextButton::Message(m) : 0;
  switch (m.type) {
    // Moves count as presses too, so sliding onto a key presses it; further moves change nothing
    // because Press returns early.
    case GuiMessage::kPenMove:
    case GuiMessage::kPenDown:
    case GuiMessage::kPenDown2:
      Press();
      return 0;
    case GuiMessage::kPenUp:
    case GuiMessage::kPenUp2:
      // The click goes out first, since it may switch a modifier on or off and Unpress then asks
      // IsLatched for the new state.
      NotifyParent(gui_signal::kClicked);
      Unpress();
      return 0;
    // Sliding off the key takes back the pressed look without a click.
    case GuiMessage::kPointerLeft:
      Unpress();
      return 0;
    default:
      return TextButton::Message(m);
  }
}

// The lines drawn here must fit the margins FaceRect leaves. A thin frame is a single box whose
// corner pixels stay blank unless kFullWidth is set; the standard one doubles the right and bottom
// lines.
void KeyButton::DrawKeyFrame() {
  const Rect& c = client;
  const ColorSet ink(colors[2], colors[2], 0);
  const bool full = (frameFlags_ & key_frame::kFullWidth) != 0;
  if ((frameFlags_ & key_frame::kThin) != 0) {
    const int l = full ? c.left : c.left + 1;
    const int r = full ? c.right : c.right - 1;
    DrawLine(l, c.top, r, c.top, ink);
    DrawLine(l, c.bottom, r, c.bottom, ink);
    DrawLine(c.left, c.top + 1, c.left, c.bottom - 1, ink);
    DrawLine(c.right, c.top + 1, c.right, c.bottom - 1, ink);
    return;
  }
  const bool toCorner = (frameFlags_ & key_frame::kOpenCorner) != 0 && full;
  DrawLine(c.left, c.top, toCorner ? c.right : c.right - 1, c.top, ink);
  DrawLine(c.left, c.top + 1, c.left, c.bottom - 1, ink);
  DrawLine(c.left + 1, c.bottom - 1, c.right, c.bottom - 1, ink);
  DrawLine(c.left + 1, c.bottom, c.right, c.bottom, ink);
  DrawLine(c.right - 1, c.top + 1, c.right - 1, c.bottom - 2, ink);
  DrawLine(c.right, c.top + 1, c.right, c.bottom - 2, ink);
  if ((frameFlags_ & key_frame::kOpenCorner) != 0) DrawPixel(c.right, c.bottom, 0);
}

void KeyButton::DrawLabel() {
  const Rect face = FaceRect();
  int w = 0;
  int h = 0;
  const char* text = nullptr;
  // A picture takes the place of the label.
  if (picture_ != nullptr) {
    w = picture_->width;
    h = picture_->height;
  } else {
    text = Label();
    if (!HasText(text)) return;
    w = TextWidth(text, TextMixin::Font()) - 1;
    h = TextHeight(text, TextMixin::Font());
  }
  const int x = face.left + (face.Width() - w) / 2;
  const int y = face.top + (face.Height() - h) / 2;
  // A label or picture too large for the face is left out entirely, not cut off.
  if (face.Width() - w < 0 || face.Height() - h < 0) return;
  const Rect saved = clip;
  clip = geo::Intersect(clip, face);
  if (picture_ != nullptr) {
    DrawBitmap(x, y, picture_);
  } else {
    DrawText(x, y, text, ColorSet(colors[2], colors[0], 0), TextMixin::Font());
  }
  clip = saved;
}

void KeyButton::Draw() {
  if ((style & key_style::kInert) != 0) return;
  BeginDraw();
  const bool latched = IsLatched() != 0;
  if (latched) InvalidateBounds();
  DrawRect(client, ColorSet(colors[2], colors[0], ColorSet::kFilled), 0);
  if ((frameFlags_ & key_frame::kNone) == 0) DrawKeyFrame();
  DrawLabel();
  // The fill above has wiped out the pressed look, so the flag is cleared to match; otherwise
  // Press would return early and a latched key would look released.
  pressedLook_ = 0;
  if (latched) Press();
  EndDraw();
}

// TextKeyButton.

TextKeyButton::TextKeyButton(const Rect& b, const char* label, const char* text, std::uint16_t keyId,
                             std::uint16_t keyStyle)
    : KeyButton(b, label, keyId, keyStyle), text_(KeyTextCopy(text)) {}

TextKeyButton::~TextKeyButton() = default;

// Null only when the key has neither a text nor a label; SendSignal then sends nothing.
const char* TextKeyButton::TextToSend() { return text_ != nullptr ? text_.get() : Label(); }

void TextKeyButton::SetTextToSend(const char* text) { text_ = KeyTextCopy(text); }

// The signal number is ignored: whatever signal is sent, the key types its text.
void TextKeyButton::SendSignal(int) {
  const char* text = TextToSend();
  if (text == nullptr) return;
  const CalcString s(text);
  SendText(s);
}

// ShiftedKeyButton.

ShiftedKeyButton::ShiftedKeyButton(SoftKeyPad* pad, const Rect& b, const char* label, const char* shiftedLabel,
                                   std::uint16_t keyId, std::uint16_t keyStyle)
    : TextKeyButton(b, label, nullptr, keyId, keyStyle), pad_(pad), shiftedLabel_(KeyTextCopy(shiftedLabel)) {}

ShiftedKeyButton::~ShiftedKeyButton() = default;

bool ShiftedKeyButton::Shifted() const { return pad_ != nullptr && pad_->ShiftState() != 0; }

const char* ShiftedKeyButton::Label() {
  if (Shifted() && shiftedLabel_ != nullptr) return shiftedLabel_.get();
  return KeyButton::Label();
}

const char* ShiftedKeyButton::TextToSend() {
  // While shifted the plain text and label are not considered; the label stands in only for a
  // missing text of the same state.
  if (Shifted()) return shiftedText_ != nullptr ? shiftedText_.get() : shiftedLabel_.get();
  return OwnText() != nullptr ? OwnText() : KeyButton::Label();
}

void ShiftedKeyButton::SendText(const CalcString& text) {
  KeyButton::SendText(text);
  // Told last, so a change of the shift state in the pad cannot affect the text already chosen.
  // This also runs when there was no focus to send to.
  if (pad_ != nullptr) pad_->AfterKey();
}

void ShiftedKeyButton::SetLabels(const char* label, const char* shiftedLabel) {
  SetLabel(label);
  shiftedLabel_ = KeyTextCopy(shiftedLabel);
}

void ShiftedKeyButton::SetShiftedText(const char* text) { shiftedText_ = KeyTextCopy(text); }

// Modifier keys.

ShiftKeyButton::ShiftKeyButton(SoftKeyPad* pad, const Rect& b, std::uint16_t keyId, std::uint16_t keyStyle)
    : ShiftedKeyButton(pad, b, kShiftSign, nullptr, keyId, keyStyle) {}

// Replaces the typing of TextKeyButton: the sign on the key is never sent, and AfterKey is not
// called.
void ShiftKeyButton::SendSignal(int) {
  if (Pad() != nullptr) Pad()->ToggleShift();
}

// Draw and Unpress ask this, so the key looks pressed for as long as the pad's state is on.
int ShiftKeyButton::IsLatched() { return Pad() != nullptr ? Pad()->ShiftState() : 0; }

AlphaKeyButton::AlphaKeyButton(SoftKeyPad* pad, const Rect& b, std::uint16_t keyId, std::uint16_t keyStyle)
    : ShiftKeyButton(pad, b, keyId, keyStyle) {
  // Replaces the shift sign set by the base constructor. With no shifted label the same sign shows
  // in both states.
  SetLabels(kAlphaSign, nullptr);
}

void AlphaKeyButton::SendSignal(int) {
  if (Pad() != nullptr) Pad()->ToggleAlpha();
}

int AlphaKeyButton::IsLatched() { return Pad() != nullptr ? Pad()->AlphaState() : 0; }

// LabelKeyButton.

LabelKeyButton::LabelKeyButton(const Rect& b, const char* label, const char* text, std::uint16_t keyId,
                               std::uint16_t keyStyle)
    : TextKeyButton(b, label, text, keyId, keyStyle) {}

void LabelKeyButton::Draw() {
  if ((style & key_style::kInert) != 0) return;
  BeginDraw();
  const Rect saved = clip;
  clip = geo::Intersect(clip, client);
  if (Picture() != nullptr) {
    // A picture sits at the left edge, centred in height, over whatever is already there; the
    // background is filled only for text.
    DrawBitmap(client.left, client.top + (client.Height() - Picture()->height) / 2, Picture());
  } else {
    // No frame is drawn here; kOpenCorner instead swaps paper and ink, as holding the key down
    // does.
    const bool dark = (FrameFlags() & key_frame::kOpenCorner) != 0 || IsDown();
    const std::uint8_t paper = dark ? colors[2] : colors[0];
    const std::uint8_t ink = dark ? colors[0] : colors[2];
    DrawRect(client, ColorSet(paper, paper, ColorSet::kFilled), 0);
    if (const char* text = Label(); HasText(text)) {
      const int h = TextHeight(text, TextMixin::Font());
      // A text of height 8 in a client of height 10 starts 1 pixel down; one of height 12 starts
      // at the top and loses its lower part to the clip.
      const int y = h > client.Height() ? client.top : client.top + (client.Height() - h) / 2;
      DrawText(client.left, y, text, ColorSet(ink, paper, 0), TextMixin::Font());
    }
  }
  clip = saved;
  EndDraw();
}
