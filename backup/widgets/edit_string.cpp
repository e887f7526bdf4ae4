/*
 * Keeps, edits and draws one line of text that may mix one-byte and two-byte characters. Message
 * passes keys on to KeyMessage and Key, and turns pen events into a caret place or a selection.
 * The caret, the first visible character and the selection ends are byte offsets, not character
 * counts, and have to be brought back within the text when it is cut. Drawing starts at the first
 * visible character and paints what fits in the client. The caret bar is shared, so the code asks
 * who owns it before hiding or showing it, and a field takes it over on focus.
 */
#include "backup/widgets/edit_string.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "backup/memstore/messages/language.h"
#include "backup/widgets/draw/caret.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kCaretWidth = 2;  // the edit kind's bar
constexpr std::uint32_t kShiftBits = 0x03;
// KeyMessage tests this wider mask first. ShiftArrow then wants a shift bit and a left or right
// key, so other combinations go on to the normal key handling.
constexpr std::uint32_t kModifierBits = 0x07;

// The cast keeps bytes from 0x80 up positive where char is signed.
bool Lead(char c) { return GuiIsLeadByte(static_cast<std::uint8_t>(c)); }

// Length of the first line: up to the first CR or LF that is not the second
// byte of a two-byte character.
std::size_t FirstLine(const char* text) {
  std::size_t i = 0;
  while (text[i] != '\0') {
    // A lead byte right before the terminator counts as one byte; stepping over two would carry
    // the scan past the end of the text.
    if (Lead(text[i]) && text[i + 1] != '\0') {
      i += 2;
      continue;
    }
    if (text[i] == '\r' || text[i] == '\n') break;
    ++i;
  }
  return i;
}

// Bytes of the first n characters, never ending inside a two-byte one.
std::size_t BytesOfChars(const char* text, std::size_t length, std::size_t n) {
  std::size_t i = 0;
  // For the bytes lead, second, 'a', one character gives 2 and two characters give 3. A count
  // beyond the text gives its whole length.
  for (std::size_t c = 0; c < n && i < length; ++c) i += Lead(text[i]) && i + 1 < length ? 2 : 1;
  return std::min(i, length);
}

// The first n bytes, less a lead byte left at the end.
std::size_t CutBytes(const char* text, std::size_t length, std::size_t n) {
  if (length <= n) return length;
  std::size_t i = 0;
  while (i < n) {
    const std::size_t size = Lead(text[i]) && i + 1 < length ? 2 : 1;
    // Stops before a character that would straddle the limit: three two-byte characters cut to 5
    // bytes give 4.
    if (i + size > n) break;
    i += size;
  }
  return i;
}

std::string CodeBytes(std::uint16_t code) {
  std::string s;
  if (GuiIsTwoByteCode(code)) {
    // High byte first, because the scans look for the lead byte before its partner: a two-byte
    // code 0x8140 becomes 0x81, then 0x40.
    s.push_back(static_cast<char>(code >> 8));
    s.push_back(static_cast<char>(code & 0xFF));
  } else {
    s.push_back(static_cast<char>(code & 0xFF));
  }
  return s;
}

}  // namespace

// ---- Construction -------------------------------------------------------

EditString::EditString(const Rect& b, const char* text, std::uint16_t widgetId, std::uint16_t widgetStyle,
                       std::uint16_t maxLength, int limitInBytes)
    : Widget(b, widgetId, widgetStyle), TextMixin(text, (widgetStyle & 0x2100) != 0 ? 1 : 0, 7) {
  Construct(text, maxLength, limitInBytes);
}

EditString::EditString(int x, int y, const char* text, std::uint16_t widgetId, std::uint16_t widgetStyle,
                       std::uint16_t maxLength, int limitInBytes)
    : Widget(geo::Make(x, y, 0, 0), widgetId, widgetStyle),
      TextMixin(text, (widgetStyle & 0x2100) != 0 ? 1 : 0, 7) {
  if (text != nullptr) {
    // The right edge is inclusive, so the field is 6 columns wider than its text: 30 pixels of
    // text at x 10 end at column 45.
    bounds.right = static_cast<std::int16_t>(x + Widget::TextWidth(text, TextMixin::Font()) + 5);
    bounds.bottom = static_cast<std::int16_t>(y + TextHeight(text, TextMixin::Font()));
    if ((widgetStyle & edit_style::kTaller) != 0) bounds.bottom = static_cast<std::int16_t>(bounds.bottom + 4);
  }
  Construct(text, maxLength, limitInBytes);
}

EditString::EditString(int x, int y, int width, const char* text, std::uint16_t widgetId, std::uint16_t widgetStyle,
                       std::uint16_t maxLength, int limitInBytes)
    : Widget(geo::Make(x, y, x + width - 1, y), widgetId, widgetStyle),
      TextMixin(text, (widgetStyle & 0x2100) != 0 ? 1 : 0, 7) {
  // The height comes from a letter and not from the text, so an empty field is as tall as a filled
  // one.
  bounds.bottom = static_cast<std::int16_t>(y + TextHeight("A", TextMixin::Font()));
  if ((widgetStyle & edit_style::kTaller) != 0) bounds.bottom = static_cast<std::int16_t>(bounds.bottom + 4);
  Construct(text, maxLength, limitInBytes);
}

// Common end of the three constructors. The bounds have to be final by now, because the client and
// the caret place are set up here. The limit, the offsets and the client get their values before
// the text is checked, since StoreText reads the limit and places the caret from the client.
void EditString::Construct(const char* original, std::uint16_t maxLength, int limitInBytes) {
  typeCode = gui_type::kEditString;
  if ((style & edit_style::kEditable) != 0) {
    status |= gui_status::kTextual;
    signalMask = 0x3C00;
  } else {
    status &= static_cast<std::uint16_t>(~0x0044);
    signalMask = 0;
  }
  colors[0] = 0;
  colors[1] = 1;
  colors[2] = 1;
  colors[3] = 0;
  maxLength_ = maxLength;
  limitInBytes_ = limitInBytes != 0 ? 1 : 0;
  ResetEditFlags();
  caret_ = 0;
  firstVisible_ = 0;
  dragPending_ = 0;
  anchor_ = 0;
  // 0xFFFF stands for no selection. ClampOffsets leaves it alone and Paste tests for it, so it
  // must not be used as a real offset.
  selStart_ = selEnd_ = 0xFFFF;
  textId_ = -1;
  InitClient();
  client.left = static_cast<std::int16_t>(client.left + 1);
  client.right = static_cast<std::int16_t>(client.right - 1);
  caretX_ = static_cast<std::int16_t>(client.left + 1);
  caretY_ = client.top;
  // Registers this field as a user of the shared caret; the release in the destructor is its
  // counterpart.
  GuiAddCaretUser();
  lineHeight_ = static_cast<std::uint16_t>(TextHeight("A", TextMixin::Font()));
  // The mixin already holds the text here. It is stored a second time only when the field's limit
  // or kMaxBytes requires a cut.
  if (Text() != nullptr && (IsOverLimit(Text()) || Length() > kMaxBytes)) {
    StoreText(std::string(Text()).c_str());
  } else if (Text() == nullptr && original != nullptr && original[0] != '\0') {
    StoreText(original);  // longer than the mixin takes whole: stored cut
  }
  lastVisible_ = static_cast<std::uint16_t>(LastVisibleIndex(firstVisible_));
}

EditString::~EditString() {
  saved_.reset();
  // The shared cursor is stopped while this field still owns it, and only then is the use of the
  // caret given up. Otherwise the cursor could go on running for a destroyed field.
  if (GuiCaretExists() != 0 && GuiGetCaretOwner() == this) GuiAcquireCaret()->Cursor().Stop();
  GuiReleaseCaret();
}

void EditString::SetStyle(std::uint16_t newStyle) {
  Widget::SetStyle(newStyle);
  // Pointer input follows the editable bit. Keys, Cut and Paste test that bit themselves when
  // their message arrives, so they follow a change of style without further setup.
  if ((newStyle & edit_style::kEditable) != 0) {
    status |= gui_status::kPointerInput;
  } else {
    status &= static_cast<std::uint16_t>(~gui_status::kPointerInput);
  }
}

// ---- Text ---------------------------------------------------------------

void EditString::Signal(int n) {
  // Without a parent nobody is told, but the edit that led here still stands.
  if (parent != nullptr) SendSignal(n);
}

int EditString::Length() const { return Text() != nullptr ? static_cast<int>(std::strlen(Text())) : 0; }

bool EditString::IsOverLimit(const char* text) const {
  // A set top bit in maxLength_ means the field has no limit of its own; StoreText still holds the
  // text to kMaxBytes.
  if ((maxLength_ & 0x8000) != 0 || text == nullptr) return false;
  const int n = limitInBytes_ != 0 ? static_cast<int>(std::strlen(text)) : GuiCharCount(text);
  return n > maxLength_;
}

bool EditString::IsAtLimit(const char* text) const {
  if ((maxLength_ & 0x8000) != 0) return false;
  // Null counts as length 0 here, while IsOverLimit never calls a null text too long.
  const int n = text == nullptr ? 0 : limitInBytes_ != 0 ? static_cast<int>(std::strlen(text)) : GuiCharCount(text);
  return n >= maxLength_;
}

void EditString::StoreRaw(const char* text) {
  // The mixin frees its buffer before copying into a larger one: never hand
  // it a pointer into its own text.
  if (text != nullptr && Text() != nullptr && text >= Text() && text <= Text() + Length()) {
    const std::string copy(text);
    SetTextOnly(copy.c_str());
  } else {
    SetTextOnly(text);
  }
}

// Cuts the text to the limits and stores it, then sends the caret and the view back to the start.
// Callers that want to keep them go through SetText, which saves and puts them back. Null empties
// the field.
void EditString::StoreText(const char* text) {
  std::string cut;
  if (text != nullptr) {
    std::size_t length = std::strlen(text);
    if ((maxLength_ & 0x8000) == 0) {
      // The limit counts bytes or characters. With a limit of 3 and text made of two-byte
      // characters, a byte limit keeps one character (2 bytes) and a character limit keeps three
      // (6 bytes).
      length = limitInBytes_ != 0 ? CutBytes(text, length, maxLength_) : BytesOfChars(text, length, maxLength_);
    }
    // Applied after the field's own limit, because a limit in characters, or no limit, can still
    // leave more than kMaxBytes bytes.
    length = CutBytes(text, length, kMaxBytes);
    cut.assign(text, length);
  }
  if (text != nullptr && cut.size() == std::strlen(text)) {
    StoreRaw(text);  // a borrowing field keeps the caller's text
  } else {
    TakeCopy();  // the cut copy is temporary: the field must own its text
    StoreRaw(text != nullptr ? cut.c_str() : nullptr);
  }
  if (GuiCaretExists() != 0 && GuiGetCaretOwner() == this && GuiAcquireCaret()->Cursor().enabled != 0) {
    GuiAcquireCaret()->Forget();
  }
  caretX_ = static_cast<std::int16_t>(client.left + 1);
  caretY_ = client.top;
  caret_ = 0;
  // A selection made on arrival covers the whole text, so it is stretched over the new text.
  // Editing code that must not end up with everything selected clears kArrivalSelection first, as
  // Paste does.
  if (Text() != nullptr && (flags_ & edit_flag::kArrivalSelection) != 0) {
    selStart_ = 0;
    selEnd_ = static_cast<std::uint16_t>(Length());
    flags_ |= edit_flag::kSelection;
    ShowCaret(false);
  } else {
    flags_ &= static_cast<std::uint16_t>(~(edit_flag::kSelection | edit_flag::kArrivalSelection));
    // Only a field on the focus path gets a caret back.
    if (HasStatus(gui_status::kFocusPath)) ShowCaret(true);
  }
  if (Text() == nullptr) selStart_ = selEnd_ = 0xFFFF;
  firstVisible_ = 0;
  // Storing clears the touched mark, and FocusLost sends kOff only when it is set. A handler that
  // counts as a user edit therefore sets the mark after its store, as Cut and Paste do.
  flags_ &= static_cast<std::uint16_t>(~edit_flag::kTouched);
  if (Text() == nullptr || HasStatus(gui_status::kVisible)) InvalidateBounds();
}

// Stores the first line only, and keeps the caret and the scroll position across the store. These
// are saved because StoreText resets them; ClampOffsets then deals with a text that became shorter
// than the old offsets.
void EditString::SetText(const char* text) {
  const std::uint16_t caret = caret_;
  const std::int16_t cx = caretX_;
  const std::int16_t cy = caretY_;
  const std::uint16_t first = firstVisible_;
  // FirstLine stopping at the terminator means there is no line break, so the caller's own pointer
  // can be passed on without a temporary copy.
  if (text == nullptr || text[FirstLine(text)] == '\0') {
    StoreText(text);
  } else {
    TakeCopy();  // the first line is a temporary copy: the field must own its text
    StoreText(std::string(text, FirstLine(text)).c_str());
  }
  caret_ = caret;
  caretX_ = cx;
  caretY_ = cy;
  firstVisible_ = first;
  ClampOffsets();
}

// A text that was cut (limit, first line) may be shorter than the offsets
// kept across the store: keep them on the text's characters.
void EditString::ClampOffsets() {
  const int length = Length();
  if (caret_ > length) {
    caret_ = static_cast<std::uint16_t>(length);
    UpdateCaretPosition();
  }
  // The view starts on a real character: with text cut to "abc" and an old start of 5, it starts
  // at 2.
  if (firstVisible_ > 0 && firstVisible_ >= length) firstVisible_ = static_cast<std::uint16_t>(LastCharStart());
  if (selStart_ != 0xFFFF && selStart_ > length) selStart_ = static_cast<std::uint16_t>(length);
  if (selEnd_ != 0xFFFF && selEnd_ > length) selEnd_ = static_cast<std::uint16_t>(length);
}

void EditString::SetTextById(int number) {
  textId_ = number;
  SetText(TextForId(number));
}

// -1 is the number for no text, the same value Construct gives textId_.
const char* EditString::TextForId(int number) { return number == -1 ? nullptr : SysMessageText(number); }

void EditString::SetFont(const GuiFont* font) {
  TextMixin::SetFont(font);
  lineHeight_ = static_cast<std::uint16_t>(TextHeight("A", TextMixin::Font()));
  if (HasStatus(gui_status::kVisible)) InvalidateBounds();
}

// ---- Measuring ----------------------------------------------------------

// Offsets never pass the terminator (they are kept on the text), so the
// byte at one is always readable.
int EditString::CharSizeAt(int offset) const {
  const char* t = Text();
  // Zero at the terminator ends the loops that step by this size. It also makes "last visible plus
  // its size" a proper end offset when there is no character at that place.
  if (t == nullptr || offset < 0 || t[offset] == '\0') return 0;
  return Lead(t[offset]) && t[offset + 1] != '\0' ? 2 : 1;
}

int EditString::CharWidthAt(int offset) {
  const int size = CharSizeAt(offset);
  return size == 0 ? 0 : Widget::TextWidth(Text() + offset, TextMixin::Font(), size);
}

int EditString::WidthBetween(int from, int to) {
  if (Text() == nullptr || to <= from) return 0;
  // Measured in pieces: the surface counts bytes and pixels in 16 bits.
  constexpr int kPiece = 1024;
  int width = 0;
  while (from < to) {
    int end = std::min(to, from + kPiece);
    // A piece must not split a two-byte character, or both halves would be measured wrongly. If
    // one starts at 1023 and the piece would end at 1024, the end moves back to 1023. The test
    // against from + 1 keeps each piece at least one byte long, so the loop always advances.
    if (end < to && end > from + 1 && PrevCharStart(end) + CharSizeAt(PrevCharStart(end)) > end) --end;
    width += Widget::TextWidth(Text() + from, TextMixin::Font(), end - from);
    from = end;
  }
  return width;
}

// Scans from the start of the text, because a byte on its own does not tell whether it is a lead
// byte or a second one. For the bytes lead, second, 'a', offset 3 gives 2 and offset 2 gives 0.
// Offset 0 gives 0, so callers check for the start themselves.
int EditString::PrevCharStart(int offset) const {
  int i = 0;
  int previous = 0;
  while (i < offset) {
    previous = i;
    const int size = CharSizeAt(i);
    if (size == 0) break;
    i += size;
  }
  return previous;
}

int EditString::LastCharStart() const { return PrevCharStart(Length()); }

// Returns the start of the last character that fits whole, and records it in lastVisible_ with the
// pixel end in visibleRight_. Many callers want only that side effect, after changing
// firstVisible_. If not even one character fits, the result is first itself.
int EditString::LastVisibleIndex(int first) {
  const int length = Length();
  int x = client.left;
  int last = first;
  if (length == 0) {
    lastVisible_ = 0;
    visibleRight_ = static_cast<std::int16_t>(x);
    return 0;
  }
  for (int i = first; i < length;) {
    const int w = CharWidthAt(i);
    // Leaves room for the caret bar. With a client from 11 to 60 and characters 6 wide, text may
    // reach 59, so 8 characters fit: 11 + 8 x 6 = 59.
    if (x + w > client.right - kCaretWidth + 1) break;
    x += w;
    last = i;
    i += CharSizeAt(i);
  }
  lastVisible_ = static_cast<std::uint16_t>(last);
  visibleRight_ = static_cast<std::int16_t>(x);
  return last;
}

// The reverse of LastVisibleIndex: lays characters out leftwards from the right edge until no more
// fit. With a client from 11 to 60, characters 6 wide and last 10, it steps back 7 characters to
// 3, which shows 3 to 10. The argument must be the start of a character, not the end of the text.
int EditString::FirstVisibleFor(int last) {
  if (last <= 0 || Text() == nullptr) return 0;
  int x = client.right - kCaretWidth - CharWidthAt(last);
  int offset = last;
  while (offset > 0) {
    const int previous = PrevCharStart(offset);
    const int w = CharWidthAt(previous);
    if (x - w < client.left - 1) break;
    x -= w;
    offset = previous;
  }
  return offset;
}

// ---- Caret and view -----------------------------------------------------

void EditString::AttachCaret() {
  Caret* shared = GuiAcquireCaret();
  CaretPlacement placement;
  placement.height = static_cast<std::int16_t>(lineHeight_);
  shared->Cursor().Place(this, 2, placement);
  shared->Cursor().enabled = (flags_ & edit_flag::kCaretShown) != 0 ? 1 : 0;
}

void EditString::HideCaretBar() {
  if (GuiCaretExists() != 0 && GuiGetCaretOwner() == this) GuiAcquireCaret()->Cursor().Hide();
}

void EditString::ShowCaretBar() {
  // Both conditions matter: another field may own the bar, and this field may own it while showing
  // a selection instead.
  if (GuiCaretExists() == 0 || GuiGetCaretOwner() != this || (flags_ & edit_flag::kCaretShown) == 0) return;
  GuiAcquireCaret()->Cursor().Show(GuiPoint{caretX_, caretY_}, 0, lineHeight_);
}

// The flag is kept even when another field owns the caret, and AttachCaret applies it later.
// Turning the caret off hides the bar at once; turning it on only enables the cursor, and Draw
// puts the bar at its place.
void EditString::ShowCaret(bool on) {
  if (on) {
    flags_ |= edit_flag::kCaretShown;
  } else {
    flags_ &= static_cast<std::uint16_t>(~edit_flag::kCaretShown);
  }
  if (GuiCaretExists() != 0 && GuiGetCaretOwner() == this) {
    TextCursor& cursor = GuiAcquireCaret()->Cursor();
    if (!on) cursor.Hide();
    cursor.enabled = on ? 1 : 0;
  }
}

void EditString::UpdateCaretPosition() {
  // While the caret is hidden its pixel place is left as it was, so the flag has to be on before
  // calling this. ScrollToCaret works the place out regardless of the flag.
  if ((flags_ & edit_flag::kCaretShown) == 0) return;
  caretX_ = static_cast<std::int16_t>(client.left + 1 + WidthBetween(firstVisible_, caret_));
  caretY_ = client.top;
}

void EditString::ResetEditFlags() {
  ShowCaret(false);
  flags_ &= static_cast<std::uint16_t>(~(edit_flag::kSelection | edit_flag::kArrivalSelection |
                                         edit_flag::kPointerSelecting | edit_flag::kTouched));
}

// Moves the caret over the character at p, which must lie in the stored text, and scrolls the view
// if needed. At the end of the text or on null it tries one byte with no width, and the length
// check below puts the caret back on the end.
void EditString::CaretForward(const char* p) {
  const int size = p != nullptr && *p != '\0' ? (Lead(*p) && p[1] != '\0' ? 2 : 1) : 1;
  const int width = p != nullptr && *p != '\0' ? Widget::TextWidth(p, TextMixin::Font(), size) : 0;
  caret_ = static_cast<std::uint16_t>(caret_ + size);
  LastVisibleIndex(firstVisible_);
  const int length = Length();
  if (caret_ > length) {
    caret_ = static_cast<std::uint16_t>(length);
    return;
  }
  caretX_ = static_cast<std::int16_t>(caretX_ + width);
  const int lastStart = LastCharStart();
  // Past the right edge but not at the end of the text: leading characters are dropped until the
  // caret is back at the three-quarter mark or the end of the text is in view, so the next few
  // steps need no scrolling.
  if (caret_ > lastVisible_ && caret_ < length) {
    while (firstVisible_ < lastStart && caretX_ > ThreeQuarterMark() && lastVisible_ < lastStart) {
      const int w = CharWidthAt(firstVisible_);
      firstVisible_ = static_cast<std::uint16_t>(firstVisible_ + CharSizeAt(firstVisible_));
      caretX_ = static_cast<std::int16_t>(caretX_ - w);
      LastVisibleIndex(firstVisible_);
    }
  } else if (caret_ == length) {
    // At the end of the text there is nothing further to reveal, so only as much is dropped as
    // brings the caret left of the client's right edge.
    while (firstVisible_ < lastStart && caretX_ >= client.right) {
      const int w = CharWidthAt(firstVisible_);
      firstVisible_ = static_cast<std::uint16_t>(firstVisible_ + CharSizeAt(firstVisible_));
      caretX_ = static_cast<std::int16_t>(caretX_ - w);
    }
    LastVisibleIndex(firstVisible_);
  }
}

// Moves the caret back over the character at p, the one just before it. Call it before that
// character is removed, because its width is measured here.
void EditString::CaretBack(const char* p) {
  if (p == nullptr || *p == '\0') return;
  const int size = Lead(*p) && p[1] != '\0' ? 2 : 1;
  caret_ = static_cast<std::uint16_t>(std::max(0, caret_ - size));
  caretX_ = static_cast<std::int16_t>(caretX_ - Widget::TextWidth(p, TextMixin::Font(), size));
  // Still clear of the left edge, so no scrolling. Otherwise characters are brought back in until
  // the caret reaches the quarter mark, which shows some of the text before it.
  if (caretX_ >= client.left + 2) return;
  while (firstVisible_ > 0 && caretX_ < QuarterMark()) {
    const int previous = PrevCharStart(firstVisible_);
    caretX_ = static_cast<std::int16_t>(caretX_ + CharWidthAt(previous));
    firstVisible_ = static_cast<std::uint16_t>(previous);
  }
  LastVisibleIndex(firstVisible_);
}

// Makes the view fit the present text and caret after an edit: pull both offsets into the text,
// scroll to the caret if it is out of view, then close any gap at the right. LastVisibleIndex is
// run again after each change of firstVisible_, because the next test reads lastVisible_.
void EditString::ScrollToCaret() {
  const int length = Length();
  if (length == 0) {
    firstVisible_ = 0;
    caret_ = 0;
    caretX_ = static_cast<std::int16_t>(client.left + 1);
    return;
  }
  if (caret_ > length) caret_ = static_cast<std::uint16_t>(length);
  if (firstVisible_ >= length) firstVisible_ = static_cast<std::uint16_t>(LastCharStart());
  LastVisibleIndex(firstVisible_);
  if (caret_ < firstVisible_) {
    firstVisible_ = caret_;
  } else if (caret_ > lastVisible_) {
    // A caret at the end of the text has no character under it, so the last character is used
    // instead.
    firstVisible_ = static_cast<std::uint16_t>(FirstVisibleFor(std::min(caret_, static_cast<std::uint16_t>(LastCharStart()))));
  }
  LastVisibleIndex(firstVisible_);
  // When the end of the text is in view, the field is filled up from the left. With room for 8
  // characters and a text of 10 starting at 5, only 5 would show; the start moves back to 2. A
  // text that fits whole starts at 0.
  if (lastVisible_ >= LastCharStart()) firstVisible_ = static_cast<std::uint16_t>(FirstVisibleFor(LastCharStart()));
  LastVisibleIndex(firstVisible_);
  caretX_ = static_cast<std::int16_t>(client.left + 1 + WidthBetween(firstVisible_, caret_));
  caretY_ = client.top;
}

// Finds the caret offset for a pen position; only x counts, as there is one line. More than 12
// pixels outside the client jumps to the start or the end of the text, at the edges the view
// scrolls, and otherwise the nearest gap between characters is taken.
void EditString::PlaceCaretAt(GuiPoint point) {
  const int x = point.x;
  const int origin = client.left + 1;
  const int length = Length();
  if (length == 0) {
    caret_ = 0;
    firstVisible_ = 0;
    caretX_ = static_cast<std::int16_t>(origin);
    caretY_ = client.top;
    return;
  }
  if (x < client.left - 12) {
    caret_ = 0;
    firstVisible_ = 0;
    caretX_ = static_cast<std::int16_t>(origin);
    caretY_ = client.top;
    LastVisibleIndex(0);
    return;
  }
  const int lastStart = LastCharStart();
  if (x > client.right + 12) {
    caret_ = static_cast<std::uint16_t>(length);
    firstVisible_ = static_cast<std::uint16_t>(FirstVisibleFor(lastStart));
    caretX_ = static_cast<std::int16_t>(origin + WidthBetween(firstVisible_, length));
    caretY_ = client.top;
    LastVisibleIndex(firstVisible_);
    return;
  }
  if (x <= client.left + 1) {
    // Scroll back while the pointer stays left of the quarter mark.
    int offsetX = x;
    // offsetX moves along with the scrolled text, so one call scrolls by about a quarter of the
    // field and not by a single character.
    while (offsetX < QuarterMark() && firstVisible_ > 0) {
      const int previous = PrevCharStart(firstVisible_);
      offsetX += CharWidthAt(previous);
      firstVisible_ = static_cast<std::uint16_t>(previous);
    }
  } else if (x >= client.right - 1) {
    // Scroll forward, mirroring the left edge, while the pointer stays right
    // of the three-quarter mark and the end is not yet in view.
    int offsetX = x;
    LastVisibleIndex(firstVisible_);
    while (offsetX > ThreeQuarterMark() && lastVisible_ < lastStart && firstVisible_ < lastStart) {
      offsetX -= CharWidthAt(firstVisible_);
      firstVisible_ = static_cast<std::uint16_t>(firstVisible_ + CharSizeAt(firstVisible_));
      LastVisibleIndex(firstVisible_);
    }
  }
  int width = 0;
  int offset = firstVisible_;
  while (offset < length) {
    const int w = CharWidthAt(offset);
    const int remaining = x - (origin + width);
    if (remaining <= 0) break;
    if (remaining >= w) {
      width += w;
      offset += CharSizeAt(offset);
      continue;
    }
    // Past the middle of a character the caret goes behind it. For a width of 6, 3 pixels in stays
    // before the character and 4 pixels in goes after it.
    if (remaining * 2 > w) {
      width += w;
      offset += CharSizeAt(offset);
    }
    break;
  }
  caret_ = static_cast<std::uint16_t>(offset);
  caretX_ = static_cast<std::int16_t>(origin + width);
  caretY_ = client.top;
  LastVisibleIndex(firstVisible_);
  // The gap found may lie beyond the last visible character, so the view moves on and the caret's
  // pixel place moves back by the same widths.
  while (caret_ > lastVisible_ + CharSizeAt(lastVisible_) && firstVisible_ < lastStart &&
         caretX_ > ThreeQuarterMark()) {
    caretX_ = static_cast<std::int16_t>(caretX_ - CharWidthAt(firstVisible_));
    firstVisible_ = static_cast<std::uint16_t>(firstVisible_ + CharSizeAt(firstVisible_));
    LastVisibleIndex(firstVisible_);
  }
}

// ---- Drawing ------------------------------------------------------------

void EditString::DrawRange(int x, int from, int to, std::uint8_t fg, std::uint8_t bg, bool filled, int* xOut) {
  if (Text() != nullptr && to > from) {
    DrawText(x, client.top + 1, Text() + from, ColorSet(fg, bg, filled ? ColorSet::kFilled : 0),
             TextMixin::Font(), to - from);
    x += WidthBetween(from, to);
  }
  if (xOut != nullptr) *xOut = x;
}

void EditString::Draw() {
  if (parent == nullptr) return;
  BeginDraw();
  if ((flags_ & edit_flag::kCaretShown) != 0) HideCaretBar();
  if (BorderKind() != gui_border::kLine && BorderKind() != gui_border::kThin) {
    // Without a drawn border nothing else clears what an edit left behind.
    DrawRect(bounds, ColorSet(colors[0], colors[0], ColorSet::kFilled), 0);
  }
  DrawBorder(colors[0]);
  const Rect saved = clip;
  clip = geo::Intersect(clip, client);
  if (Text() != nullptr) {
    if ((flags_ & edit_flag::kSelection) != 0) {
      DrawSelection();
    } else {
      // Worked out afresh, because the text, the font or the client may have changed since the
      // last time.
      LastVisibleIndex(firstVisible_);
      DrawRange(client.left + 1, firstVisible_, lastVisible_ + CharSizeAt(lastVisible_), colors[2], colors[0], false,
                nullptr);
    }
  }
  if ((flags_ & edit_flag::kCaretShown) != 0) ShowCaretBar();
  // The clip was cut to the client for the text only; the children are drawn with the full clip
  // again.
  clip = saved;
  DrawChildren();
  EndDraw();
}

// Repaints the client in up to three runs: before, inside and after the selection. Draw uses it,
// and so do dragging and shift with an arrow, which need no new border.
void EditString::DrawSelection() {
  InvalidateClient();
  BeginDraw();
  const Rect saved = clip;
  clip = geo::Intersect(clip, client);
  HideCaretBar();
  DrawRect(client, ColorSet(colors[0], colors[0], ColorSet::kFilled), 0);
  LastVisibleIndex(firstVisible_);
  if (Text() != nullptr) {
    const int end = lastVisible_ + CharSizeAt(lastVisible_);
    const int first = firstVisible_;
    // The selection is cut to the visible bytes. With 4 to 12 visible and 2 to 7 selected, the
    // runs are 4 to 4 (empty), 4 to 7 and 7 to 12. Clamping b from a upwards keeps the middle run
    // from going backwards.
    const int a = std::clamp<int>(selStart_, first, end);
    const int b = std::clamp<int>(selEnd_, a, end);
    int x = client.left + 1;
    DrawRange(x, first, a, colors[2], colors[0], false, &x);
    DrawRange(x, a, b, colors[3], colors[1], true, &x);
    DrawRange(x, b, end, colors[2], colors[0], false, &x);
  }
  clip = saved;
  EndDraw();
}

void EditString::Resize(const Rect& b) {
  // The base class goes first, since the caret place is measured from the client.
  Widget::Resize(b);
  UpdateCaretPosition();
}

// ---- Saved text and whole selections ------------------------------------

void EditString::SelectAll() {
  if (Text() == nullptr || Length() == 0) return;
  HideCaretBar();
  selStart_ = 0;
  selEnd_ = static_cast<std::uint16_t>(Length());
  flags_ |= edit_flag::kSelection;
  // Only a field that does not have the focus yet marks this as an arrival selection. With that
  // mark a pen press is ignored and the next release just clears it, so the tap that enters the
  // field does not undo the selection.
  if (HasStatus(gui_status::kFocusPath)) {
    flags_ &= static_cast<std::uint16_t>(~edit_flag::kArrivalSelection);
  } else {
    flags_ |= edit_flag::kArrivalSelection;
  }
  caret_ = 0;
  ShowCaret(false);
  flags_ &= static_cast<std::uint16_t>(~edit_flag::kTouched);
  InvalidateClient();
  Draw();
}

void EditString::SelectAllAndSave() {
  if (Text() == nullptr || Length() == 0) return;
  SaveText();
  SelectAll();
}

// Keeps a private copy that Esc can bring back. For a null text nothing is saved, and RestoreText
// takes that to mean the field was empty.
void EditString::SaveText() {
  saved_.reset();
  if (Text() == nullptr) return;
  const std::size_t n = std::strlen(Text());
  saved_.reset(new char[n + 1]);
  std::memcpy(saved_.get(), Text(), n + 1);
}

void EditString::DropSavedText() { saved_.reset(); }

void EditString::RestoreSavedText() { RestoreText(false); }

void EditString::RestoreText(bool keepScroll) {
  if (saved_ != nullptr) {
    const std::uint16_t first = firstVisible_;
    const std::string text(saved_.get());
    SetText(text.c_str());
    if (keepScroll) {
      firstVisible_ = first;
      ClampOffsets();
    }
    // The restored text comes back wholly selected and marked as on arrival, much as after gaining
    // focus. With nothing saved, the field is emptied and shows a caret instead.
    selStart_ = 0;
    selEnd_ = static_cast<std::uint16_t>(Length());
    flags_ |= edit_flag::kSelection | edit_flag::kArrivalSelection;
    ShowCaret(false);
  } else {
    InvalidateClient();
    StoreText(nullptr);
    flags_ &= static_cast<std::uint16_t>(~(edit_flag::kSelection | edit_flag::kArrivalSelection));
    ShowCaret(true);
  }
  Draw();
}

void EditString::SetCaretToCharacter(int n) {
  // n counts characters while caret_ counts bytes: after two two-byte characters, n of 2 means
  // byte 4. Negative values go to the start.
  caret_ = static_cast<std::uint16_t>(Text() != nullptr ? GuiCharsToBytes(Text(), std::max(0, n)) : 0);
  // Without the focus only the offset is kept; nothing is scrolled or drawn.
  if (!HasStatus(gui_status::kFocusPath)) return;
  ScrollToCaret();
  flags_ &= static_cast<std::uint16_t>(~(edit_flag::kArrivalSelection | edit_flag::kPointerSelecting));
  ShowCaret(true);
  flags_ &= static_cast<std::uint16_t>(~edit_flag::kSelection);
  InvalidateClient();
  Draw();
}

// ---- Focus --------------------------------------------------------------

void EditString::SetFocusState(bool saveText) {
  if (Text() != nullptr) {
    selStart_ = 0;
    selEnd_ = static_cast<std::uint16_t>(Length());
    if (saveText) SaveText();
    flags_ |= edit_flag::kSelection | edit_flag::kArrivalSelection;
    caret_ = 0;
    firstVisible_ = 0;
    ShowCaret(false);
    flags_ &= static_cast<std::uint16_t>(~edit_flag::kTouched);
  } else {
    caret_ = 0;
    flags_ &= static_cast<std::uint16_t>(~(edit_flag::kSelection | edit_flag::kArrivalSelection));
    flags_ |= edit_flag::kCaretShown;
    caretX_ = static_cast<std::int16_t>(client.left + 1);
    caretY_ = client.top;
  }
  // Comes after the flags, because the shared cursor takes its enabled state from them.
  AttachCaret();
  InvalidateClient();
  Draw();
}

void EditString::FocusLost(bool freeSaved) {
  entered_ = false;
  // The signal goes out before ResetEditFlags clears the touched mark, which is the only record
  // that the user changed or moved something.
  if ((flags_ & edit_flag::kTouched) != 0) Signal(gui_signal::kOff);
  ResetEditFlags();
  HideCaretBar();
  InvalidateBounds();
  Draw();
  if (freeSaved) saved_.reset();
}

// A variant of Message that neither saves the text on gaining focus nor frees the saved copy on
// losing it, so a copy made earlier outlives changes of focus.
std::uint16_t EditString::SelectOnFocusMessage(GuiMessage& m) {
  if (m.type == GuiMessage::kFocusGained) {
    Widget::Message(m);
    SetFocusState(false);
    return 0;
  }
  if (m.type == GuiMessage::kFocusLost) {
    Widget::Message(m);
    FocusLost(false);
    return 0;
  }
  return Message(m);
}

// ---- Selection ----------------------------------------------------------

void EditString::Select(int start, int end) {
  if (Text() == nullptr) return;
  ShowCaret(false);
  flags_ &= static_cast<std::uint16_t>(~edit_flag::kArrivalSelection);
  const int length = Length();
  // The end is exclusive: Select(1, 3) in "hello" marks "el". An empty, reversed or out-of-range
  // request removes the selection.
  if (start >= 0 && start < length && start < end && end <= length) {
    selStart_ = static_cast<std::uint16_t>(start);
    selEnd_ = static_cast<std::uint16_t>(end);
    flags_ |= edit_flag::kSelection;
    DrawSelection();
  } else {
    flags_ &= static_cast<std::uint16_t>(~(edit_flag::kSelection | edit_flag::kArrivalSelection));
    InvalidateClient();
    Draw();
  }
}

const char* EditString::SelectPointers(const char* start, const char* end) {
  const char* t = Text();
  if (t == nullptr) return start;
  const char* lastChar = t + LastCharStart();
  if (start < t || start >= lastChar || start >= end) return start;
  if (end > lastChar) return end;
  // Offsets are kept, not the pointers, because a later store may move the text.
  selStart_ = static_cast<std::uint16_t>(start - t);
  selEnd_ = static_cast<std::uint16_t>(end - t);
  flags_ |= edit_flag::kSelection;
  ShowCaret(false);
  flags_ &= static_cast<std::uint16_t>(~edit_flag::kArrivalSelection);
  DrawSelection();
  return start;
}

// Returns 1 once the key is taken, even when the caret cannot move further, so that KeyMessage
// does not treat it as a plain arrow. It runs before the editable test there, so read-only text
// can be selected too.
int EditString::ShiftArrow(std::uint16_t code, std::uint32_t modifiers) {
  if ((modifiers & kShiftBits) == 0 || (code != gui_key::kLeft && code != gui_key::kRight)) return 0;
  const bool selecting = (flags_ & edit_flag::kSelection) != 0;
  if (code == gui_key::kLeft) {
    if (caret_ == 0 || Text() == nullptr) return 1;
    // The first step fixes the far end where the caret stands before it moves. From caret 3, shift
    // with right gives a selection from 3 to 4.
    if (!selecting) {
      selEnd_ = caret_;
      flags_ |= edit_flag::kSelection;
    }
    CaretBack(Text() + PrevCharStart(caret_));
    selStart_ = caret_;
    DrawSelection();
  } else {
    if (Text() == nullptr || caret_ >= Length()) return 1;
    if (!selecting) {
      selStart_ = caret_;
      flags_ |= edit_flag::kSelection;
    }
    const std::uint16_t first = firstVisible_;
    CaretForward(Text() + caret_);
    selEnd_ = caret_;
    // If the caret step scrolled the view, the whole field is drawn again and not just the client.
    if (first == firstVisible_) {
      DrawSelection();
    } else {
      InvalidateClient();
      Draw();
    }
  }
  Signal(gui_signal::kClicked);
  return 1;
}

// ---- Editing ------------------------------------------------------------

void EditString::InsertAtCaret(const char* bytes, int n) {
  std::string text = Text() != nullptr ? std::string(Text()) : std::string();
  const std::size_t at = std::min<std::size_t>(caret_, text.size());
  text.insert(at, bytes, static_cast<std::size_t>(n));
  SetText(text.c_str());
}

void EditString::DeleteSelection() {
  if ((flags_ & edit_flag::kSelection) == 0 || Text() == nullptr) return;
  caretY_ = client.top;
  flags_ &= static_cast<std::uint16_t>(~edit_flag::kSelection);
  ShowCaret(true);
  const int length = Length();
  const int start = std::min<int>(selStart_, length);
  const int end = std::min<int>(selEnd_, length);
  // When everything is selected the text becomes null and not an empty string, the state that
  // other methods test for with Text() == nullptr.
  if (start < 1 && end >= length) {
    InvalidateClient();  // the emptied field must be drawn again
    StoreRaw(nullptr);
    caret_ = 0;
    firstVisible_ = 0;
    selStart_ = selEnd_ = 0xFFFF;
    LastVisibleIndex(0);
    caretX_ = static_cast<std::int16_t>(client.left + 1);
    return;
  }
  std::string text(Text());
  // With 1 to 3 selected in "hello" this leaves "hlo" and the caret at 1.
  text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  if (firstVisible_ > start) firstVisible_ = static_cast<std::uint16_t>(start);
  caretX_ = static_cast<std::int16_t>(client.left + 1 + WidthBetween(firstVisible_, start));
  caret_ = static_cast<std::uint16_t>(start);
  SetText(text.c_str());
  // Repeated because StoreText, called through SetText, selects the text again while
  // kArrivalSelection is still set.
  flags_ &= static_cast<std::uint16_t>(~edit_flag::kSelection);
  ScrollToCaret();
}

void EditString::ReplaceSelection(std::uint16_t code) {
  if ((flags_ & edit_flag::kSelection) == 0) return;
  const std::string ch = CodeBytes(code);
  const int length = Length();
  const int start = std::min<int>(selStart_, length);
  const int end = std::min<int>(selEnd_, length);
  if (Text() != nullptr && !(start < 1 && end >= length)) {
    std::string text(Text());
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), ch);
    // Set before SetText, which keeps the caret and clamps it to the new length. Typing X over 1
    // to 3 of "hello" gives "hXlo" with the caret at 2.
    caret_ = static_cast<std::uint16_t>(start + static_cast<int>(ch.size()));
    SetText(text.c_str());
    ScrollToCaret();
  } else {
    SetText(ch.c_str());
    caret_ = static_cast<std::uint16_t>(std::min<int>(static_cast<int>(ch.size()), Length()));
    firstVisible_ = 0;
    LastVisibleIndex(0);
    caretX_ = static_cast<std::int16_t>(client.left + 1 + WidthBetween(0, caret_));
    caretY_ = client.top;
  }
  flags_ &= static_cast<std::uint16_t>(~edit_flag::kSelection);
  // Comes last, since the store above may have hidden the caret for an arrival selection.
  ShowCaret(true);
}

void EditString::CopySelection() {
  if ((flags_ & edit_flag::kSelection) == 0 || Text() == nullptr) return;
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr) return;
  const int length = Length();
  const int start = std::min<int>(selStart_, length);
  const int end = std::min<int>(selEnd_, length);
  // An empty range matches neither branch and leaves the clipboard as it was.
  if (start < 1 && end >= length) {
    root->SetClipboardText(Text());
  } else if (start < end) {
    root->SetClipboardText(std::string(Text() + start, static_cast<std::size_t>(end - start)).c_str());
  }
}

void EditString::Paste() {
  GuiRoot* root = GuiGetRoot();
  const char* clip = root != nullptr ? root->ClipboardText() : nullptr;
  if (clip == nullptr || clip[0] == '\0') return;
  const std::string pasted(clip);
  // An arrival selection counts as a selection too, so pasting into a field just entered replaces
  // its text. If no ends were recorded, the whole text is taken.
  if (Text() != nullptr && (flags_ & (edit_flag::kSelection | edit_flag::kArrivalSelection)) != 0) {
    flags_ |= edit_flag::kSelection;
    if (selStart_ == 0xFFFF) {
      selStart_ = 0;
      selEnd_ = static_cast<std::uint16_t>(Length());
    }
    DeleteSelection();
  }
  // Cleared before the insertion, or StoreText would select the new text.
  flags_ &= static_cast<std::uint16_t>(~edit_flag::kArrivalSelection);
  if (Text() != nullptr) {
    const std::uint16_t at = caret_;
    InsertAtCaret(pasted.data(), static_cast<int>(pasted.size()));
    // The limit may have dropped part of the paste. With a limit of 5, pasting "WXYZ" after "abc"
    // stores "abcWX", and the caret goes to 5, not 7.
    caret_ = static_cast<std::uint16_t>(std::min<int>(at + static_cast<int>(pasted.size()), Length()));
  } else {
    SetText(pasted.c_str());
    caret_ = static_cast<std::uint16_t>(Length());
  }
  LastVisibleIndex(firstVisible_);
  if (caret_ > lastVisible_ && Length() > 0) {
    firstVisible_ = static_cast<std::uint16_t>(FirstVisibleFor(std::min<int>(caret_, LastCharStart())));
    LastVisibleIndex(firstVisible_);
  }
  caretX_ = static_cast<std::int16_t>(client.left + 1 + WidthBetween(firstVisible_, caret_));
  caretY_ = client.top;
  flags_ &= static_cast<std::uint16_t>(~edit_flag::kSelection);
  ShowCaret(true);
  BeginDraw();
  HideCaretBar();
  Draw();
  EndDraw();
}

// Returns 1 for a key it handled, after which KeyMessage draws the field, and 0 for one that
// KeyMessage should try as Esc or hand to the base class. An active selection is dealt with first,
// because typing and deleting then act on it and not on the caret.
int EditString::Key(std::uint16_t code) {
  const bool text = GuiIsTextCode(code);
  if ((flags_ & edit_flag::kSelection) != 0) {
    if (text) {
      ReplaceSelection(code);
      flags_ &= static_cast<std::uint16_t>(~edit_flag::kArrivalSelection);
      flags_ |= edit_flag::kTouched;
      return 1;
    }
    if (code == gui_key::kDelete || code == gui_key::kBackspace) {
      DeleteSelection();
      flags_ &= static_cast<std::uint16_t>(~edit_flag::kArrivalSelection);
      return 1;
    }
    if (code == gui_key::kHome || code == gui_key::kLeft || code == gui_key::kEnd || code == gui_key::kRight) {
      ShowCaret(true);
      flags_ &= static_cast<std::uint16_t>(~(edit_flag::kSelection | edit_flag::kArrivalSelection));
      if (code == gui_key::kHome || code == gui_key::kLeft) {
        caret_ = 0;
        firstVisible_ = 0;
        caretX_ = static_cast<std::int16_t>(client.left + 1);
        caretY_ = client.top;
        LastVisibleIndex(0);
        InvalidateClient();
        flags_ |= edit_flag::kTouched;
        return 1;
      }
      // End and Right go through the normal End key below, while Home and Left have already
      // returned with the caret at the start.
      code = gui_key::kEnd;
    } else if (code != gui_key::kUp && code != gui_key::kDown && code != gui_key::kEnter) {
      return 0;
    }
  } else {
    HideCaretBar();
  }
  const int length = Length();
  const char* t = Text();
  if (text) {
    if (maxLength_ > 0 && IsAtLimit(t)) {
      // HideCaretBar took the bar down above, so even a refused character needs a Draw to bring it
      // back.
      Draw();
      return 0;
    }
    const std::string ch = CodeBytes(code);
    if ((maxLength_ & 0x8000) != 0 && length + static_cast<int>(ch.size()) > kMaxBytes) {
      Draw();
      return 0;
    }
    InsertAtCaret(ch.data(), static_cast<int>(ch.size()));
    // The pointer is taken after the insertion, because the store may have replaced the buffer. It
    // points at the new character, whose width moves the caret.
    CaretForward(Text() + std::min<int>(caret_, Length()));
  } else {
    switch (code) {
      case gui_key::kUp:
        Signal(gui_signal::kSelected);
        break;
      case gui_key::kDown:
        Signal(gui_signal::kDeselected);
        break;
      case gui_key::kLeft:
        if (t != nullptr && caret_ > 0) {
          CaretBack(t + PrevCharStart(caret_));
          InvalidateClient();
        }
        break;
      case gui_key::kRight:
        if (t != nullptr && caret_ < length) {
          CaretForward(t + caret_);
          InvalidateClient();
        }
        break;
      case gui_key::kHome:
        if (caret_ != 0) {
          caret_ = 0;
          firstVisible_ = 0;
          caretX_ = static_cast<std::int16_t>(client.left + 1);
          caretY_ = client.top;
          LastVisibleIndex(0);
          InvalidateClient();
        }
        break;
      case gui_key::kEnd:
        if (t != nullptr) {
          firstVisible_ = 0;
          int x = client.left + WidthBetween(0, length) + 1;
          // Leading characters are dropped until the caret fits. With a client from 11 to 60 and
          // 10 characters 6 wide, x starts at 72 and goes 66, 60, 54, so the view starts at 3.
          while (x >= client.right && firstVisible_ < length) {
            x -= CharWidthAt(firstVisible_);
            firstVisible_ = static_cast<std::uint16_t>(firstVisible_ + CharSizeAt(firstVisible_));
          }
          caretX_ = static_cast<std::int16_t>(x);
          caretY_ = client.top;
          caret_ = static_cast<std::uint16_t>(length);
          LastVisibleIndex(firstVisible_);
          InvalidateClient();
        }
        break;
      case gui_key::kDelete:
        if (t != nullptr && caret_ < length) {
          std::string s(t);
          s.erase(caret_, static_cast<std::size_t>(CharSizeAt(caret_)));
          const std::uint16_t caret = caret_;
          const std::uint16_t first = firstVisible_;
          const std::int16_t cx = caretX_;
          // Removing bytes cannot break a limit, so the cut and the resets in StoreText are not
          // needed. The caret offset stays, as the following text moves up to it.
          StoreRaw(s.c_str());
          caret_ = caret;
          firstVisible_ = first;
          caretX_ = cx;
          ScrollToCaret();
          InvalidateClient();
        }
        break;
      case gui_key::kBackspace:
        if (t != nullptr && caret_ > 0) {
          const int previous = PrevCharStart(caret_);
          const int size = caret_ - previous;
          // Moves the caret first, while the character to be removed is still there to be
          // measured. From caret 3 in "hello" the result is "helo" with the caret at 2.
          CaretBack(t + previous);
          std::string s(t);
          s.erase(static_cast<std::size_t>(previous), static_cast<std::size_t>(size));
          SetText(s.c_str());
          if (Text() != nullptr) {
            ScrollToCaret();
          } else {
            caret_ = 0;
            firstVisible_ = 0;
            caretX_ = static_cast<std::int16_t>(client.left + 1);
          }
        }
        break;
      case gui_key::kEnter:
        Signal(gui_signal::kEnter);
        break;
      default:
        Draw();
        return 0;
    }
  }
  flags_ |= edit_flag::kTouched;
  return 1;
}

std::uint16_t EditString::KeyMessage(GuiMessage& m) {
  const std::uint16_t code = m.code;
  // The entered mark lasts for one key at most: it is read and cleared before anything else, so
  // only a character typed first replaces the whole text.
  const bool entered = entered_;
  entered_ = false;
  if ((m.Modifiers() & kModifierBits) != 0 && ShiftArrow(code, m.Modifiers()) != 0) return 0;
  // Keys are swallowed while the pen is selecting, so the text cannot change under the drag's
  // anchor.
  if ((flags_ & edit_flag::kPointerSelecting) != 0 || (style & edit_style::kEditable) == 0) return 0;
  if (entered && GuiIsTextCode(code) && Text() != nullptr && Length() > 0) {
    // Typed over: the character takes the place of the whole text.
    selStart_ = 0;
    selEnd_ = static_cast<std::uint16_t>(Length());
    flags_ |= edit_flag::kSelection;
  }
  if (Key(code) != 0) {
    Draw();
    // Keys that only move the caret, or that send a signal of their own, do not report a change.
    if (code != gui_key::kHome && code != gui_key::kEnd && code != gui_key::kUp && code != gui_key::kDown &&
        code != gui_key::kLeft && code != gui_key::kRight && code != gui_key::kEnter) {
      Signal(gui_signal::kOn);
    }
    return 0;
  }
  if (code == gui_key::kEsc) {
    RestoreText(true);
    return 0;
  }
  return Widget::Message(m);
}

// ---- Messages -----------------------------------------------------------

std::uint16_t EditString::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kFocusGained:
      Widget::Message(m);
      SetFocusState(true);
      return 0;
    case GuiMessage::kFocusLost:
      Widget::Message(m);
      FocusLost(true);
      return 0;
    case GuiMessage::kHide:
      Widget::Message(m);
      HideCaretBar();
      ResetEditFlags();
      return 0;
    case GuiMessage::kParentResized:
      UpdateCaretPosition();
      return Widget::Message(m);
    case GuiMessage::kPenDown: {
      entered_ = false;
      // The press that follows an arrival selection leaves it standing; the release clears the
      // mark, and the next press places the caret.
      if ((flags_ & edit_flag::kArrivalSelection) != 0) return 0;
      CapturePointer();
      lastPointerX_ = m.X();
      dragPending_ = 1;
      PlaceCaretAt(GuiPoint{m.X(), m.Y()});
      // All three start at the caret, so a press without a drag ends as an empty selection and the
      // release turns it into a plain caret.
      anchor_ = selStart_ = selEnd_ = caret_;
      if (Text() != nullptr) {
        ShowCaret(false);
        flags_ &= static_cast<std::uint16_t>(~edit_flag::kSelection);
        flags_ |= edit_flag::kPointerSelecting;
      } else {
        ShowCaret(true);
        flags_ &= static_cast<std::uint16_t>(~(edit_flag::kSelection | edit_flag::kPointerSelecting));
      }
      InvalidateClient();
      HideCaretBar();
      Draw();
      return 0;
    }
    case GuiMessage::kPenMove: {
      if (!HasStatus(gui_status::kCaptured)) return Widget::Message(m);
      const int x = m.X();
      Screen* screen = GuiGetScreen();
      const int width = screen != nullptr ? screen->Width() : 160;
      if (x < 0 || x > width) return 0;
      if ((flags_ & edit_flag::kPointerSelecting) == 0) return 0;
      const int moved = std::abs(x - lastPointerX_);
      if (dragPending_ != 0) {
        // Small movements do not start a drag. Once it has started they are still skipped, except
        // within 3 pixels of the screen's sides, where each move event may go on scrolling.
        if (moved < 2) return 0;
        dragPending_ = 0;
      } else if (moved < 2 && x >= 3 && x <= width - 3) {
        return 0;
      }
      lastPointerX_ = static_cast<std::int16_t>(x);
      const std::uint16_t before = caret_;
      PlaceCaretAt(GuiPoint{m.X(), m.Y()});
      if (caret_ != before && caret_ != anchor_) {
        // The anchor separates the two directions. With the anchor at 5 and 5 to 8 selected,
        // dragging back to 3 gives 3 to 5; going on to 7 gives 5 to 7.
        if (caret_ < anchor_) {
          selEnd_ = std::min(selEnd_, anchor_);
          selStart_ = caret_;
        } else {
          selStart_ = std::max(selStart_, anchor_);
          selEnd_ = caret_;
        }
        ShowCaret(false);
        flags_ |= edit_flag::kSelection;
        DrawSelection();
      } else if (caret_ != before) {
        // Back on the anchor: the selection shrinks to nothing.
        selStart_ = selEnd_ = anchor_;
      }
      return 0;
    }
    case GuiMessage::kPenUp:
      if ((flags_ & edit_flag::kArrivalSelection) != 0) {
        flags_ &= static_cast<std::uint16_t>(~edit_flag::kArrivalSelection);
        return 0;
      }
      if (HasStatus(gui_status::kCaptured) && (flags_ & edit_flag::kPointerSelecting) != 0) {
        flags_ &= static_cast<std::uint16_t>(~edit_flag::kPointerSelecting);
        if (selStart_ == selEnd_) {
          ShowCaret(true);
          flags_ &= static_cast<std::uint16_t>(~edit_flag::kSelection);
          InvalidateClient();
          Draw();
        } else {
          Signal(gui_signal::kClicked);
        }
      }
      if (HasStatus(gui_status::kCaptured)) ReleasePointer();
      return 0;
    case GuiMessage::kKey:
      return KeyMessage(m);
    case GuiMessage::kCut:
      if ((style & edit_style::kEditable) == 0) return 0;
      // Copying has to come before the deletion, which clears the selection it reads.
      CopySelection();
      DeleteSelection();
      flags_ |= edit_flag::kTouched;
      Draw();
      Signal(gui_signal::kOn);
      return 0;
    case GuiMessage::kCopy:
      CopySelection();
      return 0;
    case GuiMessage::kPaste:
      if ((style & edit_style::kEditable) == 0) return 0;
      Paste();
      flags_ |= edit_flag::kTouched;
      Signal(gui_signal::kOn);
      return 0;
    case GuiMessage::kClear:
      InvalidateClient();
      StoreText(nullptr);
      {
        GuiMessage gained(GuiMessage::kFocusGained, this);
        // Runs the focus handling again for the emptied field, which saves the empty state and
        // shows the caret. The qualified call stays in this class even if Message is overridden.
        EditString::Message(gained);
      }
      Draw();
      Signal(gui_signal::kOn);
      return 0;
    case GuiMessage::kSaveState: {
      auto* holder = m.Pointer<GuiMementoHolder>();
      if (holder != nullptr) {
        const EditStringMemento memento(this);
        // The local snapshot ends with this block, so the holder gets a clone of its own.
        holder->memento.reset(memento.Clone());
      }
      return 0;
    }
    default:
      break;
  }
  if (m.type == GuiMessage::SignalType(1030, gui_signal::kClicked)) {
    // This also replaces the saved copy, so a later Esc returns to the text as it is now.
    SelectAllAndSave();
    return 0;
  }
  return Widget::Message(m);
}

// ---- Snapshot -----------------------------------------------------------

EditStringMemento::EditStringMemento(EditString* field) : target(field) {
  if (field == nullptr) return;
  caret = field->caret_;
  anchor = field->anchor_;
  selectionStart = field->selStart_;
  selectionEnd = field->selEnd_;
  firstVisible = field->firstVisible_;
  lastPointerX = field->lastPointerX_;
  lastVisible = field->lastVisible_;
  visibleRight = field->visibleRight_;
  textLength = static_cast<std::uint16_t>(field->Length());
  flags = static_cast<std::uint16_t>(field->flags_ & 0x1F);
  dragPending = field->dragPending_;
}

void EditStringMemento::Restore() {
  EditString* f = target;
  if (f == nullptr) return;
  // The saved offsets were valid for a text of this length only.
  if (f->Length() != textLength) return;  // the text changed during the run: keep its state
  f->caret_ = caret;
  f->anchor_ = anchor;
  f->selStart_ = selectionStart;
  f->selEnd_ = selectionEnd;
  f->firstVisible_ = firstVisible;
  f->lastPointerX_ = lastPointerX;
  f->lastVisible_ = lastVisible;
  f->visibleRight_ = visibleRight;
  f->dragPending_ = dragPending;
  // The caret flag goes through ShowCaret, which also updates the shared cursor; the other flags
  // are merged in below without disturbing it.
  f->ShowCaret((flags & edit_flag::kCaretShown) != 0);
  constexpr std::uint16_t kRest = edit_flag::kSelection | edit_flag::kArrivalSelection |
                                  edit_flag::kPointerSelecting | edit_flag::kTouched;
  f->flags_ = static_cast<std::uint16_t>((f->flags_ & ~kRest) | (flags & kRest));
  f->AttachCaret();
  // Needs the caret flag restored above, and measures the pixel place afresh, as the snapshot does
  // not hold it.
  f->UpdateCaretPosition();
  f->InvalidateBounds();
  f->Draw();
}
