/*
 * Shows a running program's modal dialogs and turns the way each was closed into a program error
 * number. A runner makes its dialog on the heap, gives it the target if it has one, and waits in
 * the modal run, after which the dialog is gone. Messages pass from the special dialog to the
 * common frame and on to DialogWindow, each level taking the clicks it knows. An input's store
 * error must outlive its dialog, so it travels through one shared variable that the runner clears
 * before the run and reads only after OK.
 */
#include "backup/apps/program/prg_dialogs.h"

#include <cstring>
#include <new>
#include <string>
#include <tuple>

#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/dialog_window.h"
#include "backup/matheditor/answer/answer_eval.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_edit_window.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/messages/language.h"
#include "backup/program/prg_errors.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/text_box.h"

namespace {

// The children's rectangles use the same coordinates as the frame and are not offsets from it: OK
// ends at y 125, beyond the frame's height of 120 but above its bottom edge at 130.
constexpr Rect kFrame{5, 10, 155, 130};
constexpr Rect kOtherButton{83, 112, 123, 125};
constexpr Rect kOkButton{36, 112, 76, 125};
constexpr Rect kMessageBox{10, 28, 147, 99};
constexpr Rect kPromptBox{10, 33, 147, 59};
constexpr Rect kEntryLine{15, 61, 142, 74};
constexpr std::uint16_t kOtherId = 1;
constexpr std::uint16_t kEntryId = 1806;
constexpr std::uint16_t kNaturalId = 1805;
constexpr GuiPoint kNaturalTopLeft{6, 23};
constexpr GuiPoint kNaturalBottomRight{153, 108};
constexpr std::uint16_t kEntryStyle = 0xA102;
constexpr std::uint16_t kEntryBytes = 3072;
constexpr std::uint16_t kTextBoxStyle = 0x401;
constexpr std::size_t kMessageChars = 500;
constexpr int kOkCaption = 93;
constexpr char kOtherCaption[] = "\xEE\xA4";
constexpr std::uint16_t kOtherClicked = GuiMessage::SignalType(kOtherId, gui_signal::kClicked);
constexpr std::uint16_t kOkClicked = GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked);
constexpr std::uint16_t kEntryEnter = GuiMessage::SignalType(kEntryId, gui_signal::kEnter);
constexpr std::uint16_t kNaturalClicked = GuiMessage::SignalType(kNaturalId, gui_signal::kClicked);

// The store result of the last input dialog closed with OK (the dialog
// itself is gone when its run returns).
int lastStore = 0;

// The answer of a run as a program error number.
int Result(std::uint16_t answer) {
  if (answer == gui_id::kOk) return 0;
  if (answer == kOtherId) return 1;
  // Every answer other than the two button ids counts as a closed dialog.
  return prg::kClosedDialog;
}

class PrgDialog : public DialogWindow {
 public:
  explicit PrgDialog(const char* title) : DialogWindow(title != nullptr ? title : "", nullptr, 0x80, 0) {
    Resize(kFrame);
    InitClient();
    AddStatus(0x10);
    const char* ok = SysMessageText(kOkCaption);
    // The braced list compiles only while both tuples deduce the same type, so the two ids must
    // share one integer type.
    for (const auto& [rect, caption, id] :
         {std::tuple{kOtherButton, kOtherCaption, kOtherId}, std::tuple{kOkButton, ok != nullptr ? ok : "OK", gui_id::kOk}}) {
      auto* button = new (std::nothrow) TextButton(rect, caption, id, 0x8080);
      // A button that cannot be allocated is left out and the other is still added.
      if (button == nullptr) continue;
      button->RemoveStatus(gui_status::kSelectable);
      Add(button, 0);
    }
  }

  std::uint16_t Message(GuiMessage& m) override {
    // The returned id is the one Result turns into 1. OK is not handled here but passed on, so a
    // derived dialog can hold it back by not calling this method.
    if (m.type == kOtherClicked) {
      Destroy(this);
      return kOtherId;
    }
    return DialogWindow::Message(m);
  }
};

class PrgMessageDialog : public PrgDialog {
 public:
  PrgMessageDialog(const char* title, const char* text) : PrgDialog(title), shown_(text != nullptr ? text : "") {
    // 500 characters of up to two bytes make 1000 bytes: a text of 1200 loses its last 200. The
    // cut must come before the box gets c_str(), and shown_ must not change afterwards, since a
    // resize could move or end the text under the box.
    if (shown_.size() > kMessageChars * 2) shown_.resize(kMessageChars * 2);
    auto* box = new (std::nothrow) TextBox(kMessageBox, 0, kTextBoxStyle, shown_.c_str(), TextBox::kMaxBytes);
    if (box != nullptr) Add(box, 0);
  }

 private:
  // The text box shows this text without copying it.
  std::string shown_;
};

// The input dialogs: OK hands the entry to the store; a failure shows its
// error and keeps the dialog open.
class PrgInputDialog : public PrgDialog {
 public:
  PrgInputDialog(const char* title, const char* prompt, int kind) : PrgDialog(title), kind_(kind) {
    auto* box = new (std::nothrow) TextBox(kPromptBox, 0, kTextBoxStyle, prompt != nullptr ? prompt : "",
                                           TextBox::kMaxBytes);
    if (box != nullptr) Add(box, 0);
    entry_ = new (std::nothrow) EditString(kEntryLine, "", kEntryId, kEntryStyle, kEntryBytes, 1);
    if (entry_ != nullptr) Add(entry_, 0);
  }

  // Borrowed pointers, set by the runner after construction. They point to the caller's objects,
  // which last as long as the modal run. With both null, OK would neither store nor close.
  const PrgVarRef* target = nullptr;
  const PrgInputFunctionTarget* function = nullptr;

  std::uint16_t Message(GuiMessage& m) override {
    // Enter in the entry line accepts nothing yet: it only moves the focus from the line to the
    // dialog. The text is read when OK is clicked.
    if (m.type == kEntryEnter) {
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(this);
      return 0;
    }
    if (m.type != kOkClicked) return PrgDialog::Message(m);
    // A missing entry line or a null text is handed on as an empty string, so the accepting
    // functions get a valid pointer.
    const char* text = entry_ != nullptr && entry_->Text() != nullptr ? entry_->Text() : "";
    // The two results are independent: done decides whether the dialog closes, code is the error.
    // Not done with code 0 keeps it open without an error box.
    bool done = false;
    int code = 0;
    if (function != nullptr) {
      PrgAcceptInputFunction(*function, text, &done, &code);
    } else if (target != nullptr) {
      PrgAcceptInput(kind_, *target, text, &done, &code);
    }
    if (!done) {
      if (code != 0) AppShowError(code, 0);
      // The dialog stays for a correction: Enter must submit it again.
      Keys().Rearm();
      return 0;
    }
    // An error that comes with done is not shown here; it leaves with the dialog as the runner's
    // result. It has to be saved before the base class handles OK and ends the run.
    lastStore = code;
    return PrgDialog::Message(m);
  }

 private:
  int kind_ = 1;
  EditString* entry_ = nullptr;
};

// PrintNatural's dialog: the value's text evaluated again into a display
// tree, shown read-only in a math edit box.
class PrgNaturalDialog : public PrgDialog {
 public:
  // A read-only math edit in a window of its own whose bars come and go
  // with the expression's extent: a tall or wide value is scrolled, not cut.
  PrgNaturalDialog(const char* title, const char* text) : PrgDialog(title) {
    const Rect area{kNaturalTopLeft.x, kNaturalTopLeft.y, kNaturalBottomRight.x, kNaturalBottomRight.y};
    view_ = new (std::nothrow) MathEditWindow(area, kNaturalId, gui_border::kThin, true);
    // Without the view the dialog still opens, with its title and buttons only.
    if (view_ == nullptr) return;
    view_->SetScrollMode(gui_scroll::kVerticalAuto | gui_scroll::kHorizontalAuto);
    Add(view_, 0);
    const MathNodeHandle node = AppEvalToMathNode(CalcString(text != nullptr ? text : ""), false, false, 1);
    // A text that yields no node leaves the view empty; the constructor reports no error.
    if (view_->Edit() != nullptr && node.IsSet()) view_->Edit()->InsertNode(node, false);
    // The bars depend on the expression's extent, so they are worked out after the node is in.
    view_->UpdateEditScrollBars();
  }

  std::uint16_t Message(GuiMessage& m) override {
    // A click in the view gives the focus back to the dialog, as Enter does in the input dialogs.
    if (m.type == kNaturalClicked) {
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(this);
      return 0;
    }
    return PrgDialog::Message(m);
  }

 private:
  MathEditWindow* view_ = nullptr;
};

}  // namespace

int PrgRunNaturalDialogWindow(const char* title, const char* text) {
  auto* dialog = new (std::nothrow) PrgNaturalDialog(title, text);
  if (dialog == nullptr) return prg::kMemory;
  return Result(dialog->RunModalAndDestroy());
}

int PrgRunMessageDialogWindow(const char* title, const char* text) {
  auto* dialog = new (std::nothrow) PrgMessageDialog(title, text);
  if (dialog == nullptr) return prg::kMemory;
  return Result(dialog->RunModalAndDestroy());
}

int PrgRunInputDialogWindow(const char* title, const char* prompt, const PrgVarRef& target, int kind) {
  auto* dialog = new (std::nothrow) PrgInputDialog(title, prompt, kind);
  if (dialog == nullptr) return prg::kMemory;
  dialog->target = &target;
  // Cleared so that an error left by an earlier dialog cannot be taken for this one's.
  lastStore = 0;
  const std::uint16_t answer = dialog->RunModalAndDestroy();
  // After OK the store's code is the result, 0 when the value went in; the other button still
  // gives 1 and a closed dialog its own number.
  return answer == gui_id::kOk ? lastStore : Result(answer);
}

int PrgRunInputFuncDialogWindow(const char* title, const char* prompt, const PrgInputFunctionTarget& target) {
  auto* dialog = new (std::nothrow) PrgInputDialog(title, prompt, 4);
  if (dialog == nullptr) return prg::kMemory;
  // Setting function and leaving target null sends OK to PrgAcceptInputFunction.
  dialog->function = &target;
  lastStore = 0;
  const std::uint16_t answer = dialog->RunModalAndDestroy();
  return answer == gui_id::kOk ? lastStore : Result(answer);
}
