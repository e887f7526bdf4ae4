// Value edit boxes and value labels.

#include "backup/apps/graph/windows/value_widgets.h"

#include <algorithm>
#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/number_text/txt_digits.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/view/graph_fixed_digits.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr std::uint16_t kSelectable = 0x40;
constexpr std::uint16_t kClickSignalBit = 1u << 8;
constexpr std::uint16_t kChangedSignalBit = 1u << 10;
constexpr int kChangedSignal = 10;
constexpr int kReadoutMode = 2;

// Significant digits written in a number text, leading zeros and the
// exponent part left out.
int ReadoutMantissaDigits(const char* text) {
  int count = 0;
  bool leading = true;
  for (const char* c = text; *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) == 0xEE) break;
    if (*c < '0' || *c > '9') continue;
    if (leading && *c == '0') continue;
    leading = false;
    ++count;
  }
  return count;
}

// Significant digits of a finite value (trailing zeros not counted).
int ReadoutSignificantDigits(const BcdReal& v) {
  TxtDigitRecord record{};
  if (TxtDecomposeReal(v, record) != 0) return 0;
  int count = 15;
  while (count > 0 && record.digits[count - 1] == 0) --count;
  return count;
}

// The value in the normal display form in at most `digits` characters,
// rounded half away from zero to as many significant digits as that room
// holds: -1.7320508076 gives -1.7320508 with 9, 0.9999999996 gives 1 with 6,
// 1.23456789E-10 gives 1.2346E-10 with 9. A value whose sign and exponent
// alone fill the room is left to the formatter's own cut.
// The value rounded to at most `significant` significant digits in at most
// `width` characters, or "" when not one digit fits whole.
std::string FormattedIn(const BcdReal& v, int significant, int width) {
  char text[kTxtNumberBytes] = {};
  for (int kept = significant; kept >= 1; --kept) {
    BcdReal rounded = v;
    if (BcdRoundSignificant(rounded, static_cast<std::uint16_t>(kept + 1)) != 0 ||
        BcdKindOf(rounded) != BcdKind::Finite) {
      break;
    }
    TxtFormatRealAs(rounded, text, width, kReadoutMode, significant);
    // The formatter cuts digits to fit (and marks a text it had to cut
    // inside its exponent); the text is taken only when it still holds
    // every digit the rounding kept and its exponent whole.
    if (txt_detail::CharCount(text) <= width && std::strstr(text, kTxtTruncationMark) == nullptr &&
        ReadoutMantissaDigits(text) >= ReadoutSignificantDigits(rounded)) {
      return text;
    }
  }
  return "";
}

std::string Formatted(const BcdReal& v, int digits) {
  if (BcdKindOf(v) != BcdKind::Finite) return "Error";
  char text[kTxtNumberBytes] = {};
  if (digits > 0 && digits < 15) {
    if (std::string fitted = FormattedIn(v, digits, digits); !fitted.empty()) return fitted;
  }
  // Nothing fits: a small magnitude reads 0, a large one keeps its leading
  // characters and the truncation mark, never a misleading short number.
  TxtDigitRecord record{};
  TxtDecomposeReal(v, record);
  if (digits <= 0 || digits >= 15) {
    TxtFormatRealAs(v, text, digits, kReadoutMode, digits);
    return text;
  }
  if (record.exponent < 0) return "0";
  BcdReal one = v;
  if (BcdRoundSignificant(one, 2) != 0 || BcdKindOf(one) != BcdKind::Finite) one = v;
  TxtFormatRealAs(one, text, kTxtNumberBytes / 2, kReadoutMode, digits);
  std::string cut;
  int kept = 0;
  for (const char* c = text; *c != '\0' && kept < digits - 1; ++c, ++kept) {
    cut += *c;
    if (static_cast<unsigned char>(*c) == 0xEE && c[1] != '\0') cut += *++c;
  }
  return cut + kTxtTruncationMark;
}

}  // namespace

ValueEditLine::ValueEditLine(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style,
                             std::uint16_t maxLength)
    : EditString(bounds, text, id, style, maxLength, 0) {
  if (text != nullptr && text[0] != '\0') SaveText();
}

void ValueEditLine::SetText(const char* text) {
  EditString::SetText(text);
  // Typing and pasting set the text through here too; only what the
  // program shows becomes the text Esc brings back.
  if (!editing_) SaveText();
}

bool ValueEditLine::ShowsSavedText() const {
  const char* now = Text() != nullptr ? Text() : "";
  const char* saved = SavedText() != nullptr ? SavedText() : "";
  return std::strcmp(now, saved) == 0;
}

void ValueEditLine::Draw() {
  EditString::Draw();
  if (parent == nullptr || Text() == nullptr || Length() == 0) return;
  if (LastVisible() + CharSizeAt(LastVisible()) >= Length()) return;
  static constexpr char kMark[] = "\xEE\x8F";
  const int width = TextWidth(kMark, TextMixin::Font(), 2);
  const int x = client.right - width;
  BeginDraw();
  const Rect saved = clip;
  clip = geo::Intersect(clip, client);
  DrawRect(Rect{static_cast<std::int16_t>(x - 1), client.top, client.right, client.bottom},
           ColorSet(colors[0], colors[0], ColorSet::kFilled), 0);
  DrawText(x, client.top + 1, kMark, ColorSet(colors[2], colors[0], 0), TextMixin::Font(), 2);
  clip = saved;
  EndDraw();
}

std::uint16_t ValueEditLine::Message(GuiMessage& message) {
  // The focus changes leave the saved text alone (the base handling would
  // replace it on focus and drop it on leaving), so Esc after the focus
  // has been elsewhere still brings back the program's value.
  if (message.type == GuiMessage::kFocusGained) {
    const std::uint16_t result = SelectOnFocusMessage(message);
    shown_ = Text() != nullptr ? Text() : "";
    if (!shown_.empty()) SelectAll();
    return result;
  }
  if (message.type == GuiMessage::kFocusLost) {
    const std::uint16_t result = SelectOnFocusMessage(message);
    const std::string now = Text() != nullptr ? Text() : "";
    if (now != shown_ && parent != nullptr && parent->HasStatus(gui_status::kVisible) && id != 0 &&
        (signalMask & kChangedSignalBit) != 0) {
      SendSignal(kChangedSignal);
    }
    return result;
  }
  // Esc with nothing to bring back goes on to the dialog, which cancels.
  if (message.type == GuiMessage::kKey && message.code == gui_key::kEsc && ShowsSavedText()) {
    return Widget::Message(message);
  }
  const bool wasEditing = editing_;
  editing_ = true;
  const std::uint16_t result = EditString::Message(message);
  editing_ = wasEditing;
  return result;
}

ValueLabel::ValueLabel(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style)
    : TextLabel(bounds, text, id, style) {
  status &= static_cast<std::uint16_t>(~kSelectable);
  signalMask |= kClickSignalBit;
}

void ValueLabel::SetText(const char* text) {
  prefix_.clear();
  TextLabel::SetText(text);
}

void ValueLabel::SetPrefix(const char* prefix) { prefix_ = prefix != nullptr ? prefix : ""; }

void ValueLabel::SetValue(const BcdReal& value, int digits, int fixed) {
  value_ = value;
  fixed_ = fixed;
  if (digits == 0) {
    const GuiFont* small = GuiGetFont(6);
    const int width = small != nullptr ? TextWidth(prefix_.c_str(), small) : 0;
    digits = width >= 37 ? 4 : width >= 19 ? 6 : 9;
  }
  const std::string sure = GraphFixedDigitsText(value, fixed, digits);
  TextLabel::SetText((prefix_ + (sure.empty() ? Formatted(value, digits) : sure)).c_str());
}

void ValueLabel::SetPrefixAndValue(const char* prefix, const BcdReal& value, int digits, int fixed) {
  SetPrefix(prefix);
  SetValue(value, digits, fixed);
}

void ValueLabel::SetPrefixAndFittedValue(const char* prefix, const BcdReal& value, int significant, int fixed,
                                         int growLeftTo) {
  SetPrefix(prefix);
  value_ = value;
  fixed_ = fixed;
  const GuiFont* font = TextMixin::Font();
  const int left = std::min(growLeftTo, static_cast<int>(client.left));
  // Left-aligned text starts a column in and its last glyph's advance ends
  // in a blank column: the ink stays inside up to the box's right column.
  const auto width = [&](const std::string& text) { return font != nullptr ? TextWidth(text.c_str(), font) : 0; };
  // From the widest text the digits may need (sign, point, E and a signed
  // three-digit exponent beside them) down to one character.
  for (int chars = significant + 7; chars >= 1 && BcdKindOf(value) == BcdKind::Finite; --chars) {
    std::string text = GraphFixedDigitsText(value, fixed > 0 ? std::min(fixed, significant) : 0, chars);
    if (text.empty()) text = FormattedIn(value, significant, chars);
    if (text.empty()) continue;
    text = prefix_ + text;
    const int needed = width(text);
    if (needed > client.right - left + 1) continue;
    if (needed > client.right - client.left + 1) {
      Rect grown = bounds;
      grown.left = static_cast<std::int16_t>(bounds.left - (client.left - (client.right + 1 - needed)));
      Resize(grown);
    }
    TextLabel::SetText(text.c_str());
    return;
  }
  SetValue(value, significant, fixed);
}

const char* ValueLabel::DisplayText() {
  if (prefix_.empty()) {
    display_ = Text() != nullptr ? Text() : "";
  } else if (BcdKindOf(value_) != BcdKind::Finite) {
    display_ = prefix_ + "Error";
  } else if (const std::string sure = GraphFixedDigitsText(value_, fixed_, 0); !sure.empty()) {
    display_ = prefix_ + sure;
  } else {
    char text[40] = {};
    TxtFormatReal(value_, text);
    display_ = prefix_ + text;
  }
  return display_.c_str();
}
