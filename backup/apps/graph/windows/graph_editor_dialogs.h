#pragma once
// The dialogs of the graph functions: the line style and the relation of
// an editor line, the Built-In templates filled with numbers, and the
// Graph Controller that sets Modify's two variables and their ranges.
// Each is run modally by its caller, which reads the result through the
// pointer it handed in; OK answers 1002, Cancel 1003 and writes nothing.
#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/framework/windows/dialog_window.h"

class CalcString;
class GraphRowsPanel;
class RadioButton;
class ValueEditLine;

// Six radio buttons, one per line style (ids 1280 + style) with a sample
// of each style beside it.
class GraphPlotTypeDialog : public DialogWindow {
 public:
  static constexpr std::uint16_t kFirstId = 1280;
  // The icons stand this far left of the client area's right edge (31
  // pixels wide, 2 from the edge); the buttons end left of them.
  static constexpr int kIconInset = 31 + 2;
  explicit GraphPlotTypeDialog(std::uint8_t* style);
  std::uint16_t Message(GuiMessage& message) override;
  RadioButton* Button(int style) const { return buttons_[static_cast<std::size_t>(style)]; }

 private:
  std::uint8_t* style_;
  std::vector<RadioButton*> buttons_;
};

// The five kinds of the line's side: y=, y>, y<, y>=, y<= for a y-kind,
// else the x-kinds; the ids are the kind codes.
class GraphRelationTypeDialog : public DialogWindow {
 public:
  explicit GraphRelationTypeDialog(int* kind);
  std::uint16_t Message(GuiMessage& message) override;
  const std::vector<RadioButton*>& Buttons() const { return buttons_; }

 private:
  int* kind_;
  std::vector<RadioButton*> buttons_;
};

// The eleven templates of the Built-In menus (commands 3143..3153).
inline constexpr int kBuiltInTemplates = 11;
const char* GraphBuiltInTemplate(int index);
int GraphBuiltInParameterCount(int index);

// One value field per parameter (a, b, c, d; ids 3000 + i). OK parses
// every field, substitutes the numbers into the template and simplifies:
// the result keeps its leading "y=".
class BuiltInFunctionDialog : public DialogWindow {
 public:
  BuiltInFunctionDialog(int index, CalcString* result);
  std::uint16_t Message(GuiMessage& message) override;
  Widget* DefaultFocusChild() override;
  ValueEditLine* Field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }

 private:
  bool Finish();
  void MoveFocus(int from, int delta, bool enter);

  CalcString* result_;
  int index_;
  BcdReal values_[4]{};
  GraphRowsPanel* panel_ = nullptr;
  std::vector<ValueEditLine*> fields_;
};

// GconWStart, GconWEnd, GconWStep, GconHStart, GconHEnd, GconHStep and the
// two names of the item "Modify"; Auto or Manual. Modify (1020) and Set
// (1023) store them and close with their id.
class GraphControllerDialog : public DialogWindow {
 public:
  static constexpr std::uint16_t kModify = 1020;
  static constexpr std::uint16_t kSet = 1023;
  static constexpr std::uint16_t kValueId = 3000;
  static constexpr std::uint16_t kNameId = 3001;
  GraphControllerDialog();
  std::uint16_t Message(GuiMessage& message) override;
  Widget* DefaultFocusChild() override;
  // Fields in line order: name, start, end, step, name, start, end, step.
  ValueEditLine* Field(int line) const { return fields_[static_cast<std::size_t>(line)]; }
  RadioButton* AutoButton() const { return auto_; }
  RadioButton* ManualButton() const { return manual_; }

 private:
  bool Store();
  bool TakeField(int line, bool showAgain);
  void MoveFocus(int from, int delta, bool enter);
  void RestoreEmptyField();
  int LineOf(const Widget* source) const;
  static int ValueSlot(int line) { return line < 4 ? line - 1 : line - 2; }

  BcdReal values_[6]{};
  RadioButton* auto_ = nullptr;
  RadioButton* manual_ = nullptr;
  GraphRowsPanel* panel_ = nullptr;
  std::vector<ValueEditLine*> fields_;
};

// The Graph Controller dialog run modally over the screen: its closing
// button (1020 Modify, 1023 Set, 1003 Cancel). Installed as the dialog the
// graph window's controller command opens.
int GraphRunControllerDialogWindow();
