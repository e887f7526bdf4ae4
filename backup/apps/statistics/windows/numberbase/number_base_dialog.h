#pragma once
// NumberBaseDialog ("Hex san"): converts a typed number's integer part to
// decimal and to hexadecimal (two's complement for negatives), with a
// digit count ("Figure", ids 300..313) and grouping ("Space ", 200..205).
// On no menu: the list editor opens it when the access word QUILT4 is
// committed on a Cal row. It grants nothing and stores nothing.

#include <cstdint>
#include <string>

#include "backup/apps/statistics/windows/numberbase/number_base_digits.h"
#include "backup/framework/windows/dialog_window.h"

class MenuBar;
class RadioButton;
class TextButton;

namespace statwin {

class StatListEntryLine;

class NumberBaseDialog : public DialogWindow {
 public:
  static constexpr std::uint16_t kLineId = 100;
  static constexpr std::uint16_t kDecId = 110, kHexId = 111, kTypeButtonId = 120;

  NumberBaseDialog();

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

  // Converts the input line's text; false (error shown, outputs emptied)
  // when it is no real number.
  bool Convert();
  // The "Space " and "Figure" choices, as their menu items make them.
  void ChooseSpace(int id);
  void ChooseFigure(int id);

  StatListEntryLine* Input() const { return input_; }
  const std::string& DecimalText() const { return decimal_; }
  const std::string& HexText() const { return hex_; }
  const char* TypeButtonCaption() const;
  MenuBar* Menus() const { return menuBar_; }

 private:
  void ShowDigits();
  void SetOutputs(const std::string& decimal, const std::string& hex);

  StatListEntryLine* input_ = nullptr;
  StatListEntryLine* decimalLine_ = nullptr;
  StatListEntryLine* hexLine_ = nullptr;
  RadioButton* dec_ = nullptr;
  RadioButton* hexRadio_ = nullptr;
  TextButton* typeButton_ = nullptr;
  NumberBaseDigits digits_;
  std::string decimal_;  // within 25 bytes
  std::string hex_;      // within 29 bytes
  int spaceId_ = 200;
  int figureId_ = 300;
  bool hexSelected_ = false;
  MenuBar* menuBar_ = nullptr;
  // The main window was in its keyboard layout when the dialog opened.
  bool wasEnlarged_ = false;
};

// Runs the dialog modally (the QUILT4 entry).
void StatRunNumberBaseDialog();

}  // namespace statwin
