#pragma once
// The parameter dialogs of the Interactive menu: a small modal dialog
// titled with the command's name, with up to five labelled one-line fields
// (ids 800 to 804, some with a default text) and, for some commands, radio
// buttons (ids 3000 to 3002) that choose a variant by showing some fields
// and hiding the others. On OK the dialog's argument text is the text of
// each shown, non-empty field led by a comma, then ")" (for xor, or and
// and: the texts alone). Up, Down and Enter move between the fields. One
// thread (the GUI thread).
#include <cstdint>
#include <string>
#include <vector>

#include "backup/framework/windows/dialog_window.h"

class EditString;
class RadioButton;
class TextLabel;

namespace param {
inline constexpr std::uint16_t kFirstFieldId = 800;
inline constexpr std::uint16_t kFirstRadioId = 3000;
inline constexpr int kMaxFields = 5;
}  // namespace param

// The engine's one-shot numeric request, set by the numeric variants of
// solve, fMin and fMax. It outlives a cancelled dialog: the next evaluation
// takes the numeric method and clears it.
bool InteractiveNumericRequest();
void InteractiveSetNumericRequest(bool on);

class InteractiveParamDialog : public DialogWindow {
 public:
  struct Field {
    int captionMessage = 0;
    const char* defaultText = "";
  };
  struct Variant {
    int radioMessage = 0;
    std::vector<int> shown;  // field indices 0 to 4
    int numericRequest = -1; // -1: leaves the request alone
  };

  // The dialog of an Interactive id (500 to 564) titled name; *argument
  // receives the argument text when OK ends the run.
  InteractiveParamDialog(int id, const char* name, std::string* argument);
  ~InteractiveParamDialog() override;

  std::uint16_t Message(GuiMessage& message) override;

  // The argument text of the shown fields (with commas and ")" when asked).
  std::string ArgumentText(bool withCommas) const;
  EditString* FieldAt(int index) const { return index >= 0 && index < param::kMaxFields ? fields_[index] : nullptr; }
  RadioButton* RadioAt(int index) const { return index >= 0 && index < 3 ? radios_[index] : nullptr; }
  int LastField() const { return static_cast<int>(shown_.size()) - 1; }
  void ChooseVariant(int index);

 private:
  void Build(const std::vector<Field>& fields, const std::vector<Variant>& variants);
  void FocusShown(int position);
  int ShownPosition(const Widget* field) const;

  int id_ = 0;
  std::string* argument_ = nullptr;
  EditString* fields_[param::kMaxFields] = {};
  TextLabel* labels_[param::kMaxFields] = {};
  RadioButton* radios_[3] = {};
  std::vector<Variant> variants_;
  std::vector<int> shown_;
};

// Whether an Interactive id has a dialog of its own.
bool InteractiveHasParamDialog(int id);
