#pragma once
// The value input dialogs of the graph and table applications, on the
// common frame (OK and Cancel below the rows, never taking the focus):
// SeqTableInputDialog in its two-value, one-value and text forms, and
// TableInputDialog, which edits FStart, FEnd and FStep.
//
// Values are parsed on OK (an error is shown, the row focused and the
// dialog stays open); an empty value row keeps the dialog open without a
// message. Targets are filled only for OK; Cancel writes nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/windows/first_row_entry.h"
#include "backup/framework/windows/dialog_window.h"

class ValueEditLine;

// OK and Cancel of the common frame along the dialog's bottom; neither
// takes the focus.
void GraphAddDialogButtons(DialogWindow* dialog);

class SeqTableInputDialog : public DialogWindow {
 public:
  static constexpr std::uint16_t kFirstRow = 3000;
  static constexpr std::uint16_t kSecondRow = 3001;
  static constexpr std::uint16_t kTextRow = 3002;
  // The text form's buffer holds 17 bytes: at most 16 and a NUL.
  static constexpr int kTextBytes = 16;

  SeqTableInputDialog(const char* title, const char* label1, BcdReal* value1, const char* label2, BcdReal* value2,
                      bool numeric, bool colon, int key);
  SeqTableInputDialog(const char* title, const char* label, BcdReal* value, int key);
  SeqTableInputDialog(const char* title, const char* label, char* text, int maxLength);

  std::uint16_t Message(GuiMessage& message) override;
  ValueEditLine* Row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
  // At OK, the first row's text as typed goes to *typed as well: more
  // digits than the value keeps.
  void KeepTypedText(std::string* typed) { typed_ = typed; }
  int RowCount() const { return static_cast<int>(rows_.size()); }

 private:
  void AddButtons();
  ValueEditLine* AddRow(int left, int top, std::uint16_t id, int maxLength, const char* text);
  bool ParseRow(ValueEditLine* row, BcdReal* value);
  void MoveFocus(int from, int delta, bool enter);

  BcdReal* first_ = nullptr;
  BcdReal* second_ = nullptr;
  char* text_ = nullptr;
  std::string* typed_ = nullptr;
  GraphFirstRowEntry firstRow_;
  std::vector<ValueEditLine*> rows_;
};

class TableInputDialog : public DialogWindow {
 public:
  TableInputDialog();
  std::uint16_t Message(GuiMessage& message) override;
  ValueEditLine* Row(int i) const { return rows_[i]; }
  const BcdReal& Slot(int i) const { return slots_[i]; }

 private:
  BcdReal slots_[3]{};
  ValueEditLine* rows_[3] = {};
};

// The factory rows of the Table Input (3005) and Sequence Table Input
// (3006) dialogs: OK posts 3841 with 1914 to the active pane's window. Also
// installs the Graph Controller dialog in front of the controller mode.
void GraphRegisterDialogs();
