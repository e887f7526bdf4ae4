// Value edit boxes and value labels.

#include "backup/apps/graph/windows/value_widgets.h"

#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/text_mixin.h"

namespace {

constexpr std::uint16_t kSelectable = 0x40;
constexpr std::uint16_t kClickSignalBit = 1u << 8;
constexpr std::uint16_t kChangedSignalBit = 1u << 10;
constexpr int kChangedSignal = 10;
constexpr int kReadoutMode = 2;

// Room for a sign, the point and an exponent part beside the digits, so the
// width never cuts a digit that the rounding kept.
constexpr int kReadoutExtraChars = 6;

// The value rounded (half away from zero) to `digits` significant digits,
// then in the normal display form without trailing zeros: -1.7320508076
// gives -1.73205081 with 9 digits, 0.9999999996 gives 1 with 6.
std::string Formatted(const BcdReal& v, int digits) {
  if (BcdKindOf(v) != BcdKind::Finite) return "Error";
  BcdReal rounded = v;
  if (digits > 0 && digits < 15) {
    if (BcdRoundSignificant(rounded, static_cast<std::uint16_t>(digits + 1)) != 0 ||
        BcdKindOf(rounded) != BcdKind::Finite) {
      rounded = v;
    }
  }
  char text[kTxtNumberBytes] = {};
  TxtFormatRealAs(rounded, text, digits + kReadoutExtraChars, kReadoutMode, digits);
  return text;
}

}  // namespace

ValueEditLine::ValueEditLine(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style,
                             std::uint16_t maxLength)
    : EditString(bounds, text, id, style, maxLength, 0) {
  if (text != nullptr && text[0] != '\0') SaveText();
}

void ValueEditLine::SetText(const char* text) {
  EditString::SetText(text);
  SaveText();
}

std::uint16_t ValueEditLine::Message(GuiMessage& message) {
  if (message.type == GuiMessage::kFocusGained) {
    const std::uint16_t result = EditString::Message(message);
    shown_ = Text() != nullptr ? Text() : "";
    if (!shown_.empty()) SelectAll();
    return result;
  }
  if (message.type == GuiMessage::kFocusLost) {
    const std::uint16_t result = EditString::Message(message);
    const std::string now = Text() != nullptr ? Text() : "";
    if (now != shown_ && parent != nullptr && parent->HasStatus(gui_status::kVisible) && id != 0 &&
        (signalMask & kChangedSignalBit) != 0) {
      SendSignal(kChangedSignal);
    }
    return result;
  }
  return EditString::Message(message);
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

void ValueLabel::SetValue(const BcdReal& value, int digits) {
  value_ = value;
  if (digits == 0) {
    const GuiFont* small = GuiGetFont(6);
    const int width = small != nullptr ? TextWidth(prefix_.c_str(), small) : 0;
    digits = width >= 37 ? 4 : width >= 19 ? 6 : 9;
  }
  TextLabel::SetText((prefix_ + Formatted(value, digits)).c_str());
}

void ValueLabel::SetPrefixAndValue(const char* prefix, const BcdReal& value, int digits) {
  SetPrefix(prefix);
  SetValue(value, digits);
}

const char* ValueLabel::DisplayText() {
  if (prefix_.empty()) {
    display_ = Text() != nullptr ? Text() : "";
  } else if (BcdKindOf(value_) != BcdKind::Finite) {
    display_ = prefix_ + "Error";
  } else {
    char text[40] = {};
    TxtFormatReal(value_, text);
    display_ = prefix_ + text;
  }
  return display_.c_str();
}
