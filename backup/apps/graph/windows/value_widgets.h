#pragma once
// The value widgets of the graph dialogs and readouts. ValueEditLine is a
// one-line edit box (type 22) that keeps the text the program last set as
// the text Esc brings back (focus changes and typing leave it alone; Esc
// when the box already shows it goes on to the dialog), selects its text
// on focus, and signals 10 to its parent when it loses the focus after a
// change. ValueLabel shows a
// prefix followed by a number ("xc=0.3"); a click on it is signalled.

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/edit_string.h"

class ValueEditLine : public EditString {
 public:
  ValueEditLine(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style, std::uint16_t maxLength);
  void SetText(const char* text) override;
  std::uint16_t Message(GuiMessage& message) override;
  // A value longer than the box ends in the truncation mark at the box's
  // right edge: 6.49350649350 of 6.493506493506E-8 is no value of its own.
  void Draw() override;

 private:
  bool ShowsSavedText() const;
  std::string shown_;     // the text when the box last got the focus
  bool editing_ = false;  // inside the base handling (keys, paste, Esc)
};

class ValueLabel : public TextLabel {
 public:
  ValueLabel(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style);
  // The label shows the text; the prefix becomes empty.
  void SetText(const char* text) override;
  void SetPrefix(const char* prefix);
  // digits 0: 9, 6 or 4 by the prefix's width in the small font (below 19,
  // below 37, else). A value that is not finite shows "Error". fixed: the
  // significant digits the value's bound fixes (0: all); a whole number
  // whose plain form would show zeros past them shows in E notation.
  void SetValue(const BcdReal& value, int digits, int fixed = 0);
  void SetPrefixAndValue(const char* prefix, const BcdReal& value, int digits, int fixed = 0);
  // The value with at most `significant` significant digits, as many as
  // the label holds beside the prefix (a slope's readout: 6 digits where
  // they fit, fewer where sign and exponent take the room). Where they do
  // not fit, the label may grow to the left up to column growLeftTo (the
  // free room before its neighbour's text), never past it.
  void SetPrefixAndFittedValue(const char* prefix, const BcdReal& value, int significant, int fixed = 0,
                               int growLeftTo = 1 << 30);
  // The label's text, or prefix + the value in the standard display form.
  const char* DisplayText();
  const BcdReal& Value() const { return value_; }

 private:
  BcdReal value_{};
  int fixed_ = 0;
  std::string prefix_;
  std::string display_;
};
