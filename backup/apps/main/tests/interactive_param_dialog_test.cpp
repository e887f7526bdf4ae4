// The Interactive menu's parameter dialogs: argument texts per command and
// variant, field navigation, and the dialogs run from the menu command.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backup/apps/main/history_sheet_window.h"
#include "backup/apps/main/interactive_param_dialog.h"
#include "backup/apps/main/main_menus.h"
#include "backup/apps/main/main_start.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/program/prg_core_start.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/program_kit_fixture.h"
#include "tools/casline/casline_text.h"

namespace {

class ParamDialogs : public appkit::ProgramKitTest {
 protected:
  void SetUp() override {
    ProgramKitTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(MainStartApplication(), 1);
    AddMainWindow();
    ASSERT_NE(AppOpenWindow(history::kTypeCode, nullptr, 1), nullptr);
  }
  static std::string Shown(const std::string& calc) { return casline::CalcTextToDisplay(calc); }
  HistorySheetWindow* Sheet() const {
    return dynamic_cast<HistorySheetWindow*>(main->FindPaneByType(history::kTypeCode));
  }
  // The dialog shown while a modal run waits.
  static InteractiveParamDialog* OpenDialog() {
    for (Widget* w = GuiGetRoot()->FirstChild(); w != nullptr; w = w->NextSibling()) {
      if (auto* d = dynamic_cast<InteractiveParamDialog*>(w)) return d;
    }
    return nullptr;
  }
};

TEST_F(ParamDialogs, ArgumentTextsFollowTheShownFields) {
  struct Case {
    int id;
    int variant;
    int typedField;  // -1: none
    const char* typed;
    const char* expected;
  } cases[] = {
      {512, 0, 1, "3", ",x,3,0)"},       // taylor with Order 3
      {521, 0, -1, "", ",1)"},           // subList, the default start alone
      {563, 1, -1, "", ",x,0,-∞,∞)"},    // solve, Num solve
      {563, 0, -1, "", ",x)"},
      {513, 0, -1, "", ",x,-∞,∞)"},      // fMax, the tolerance hidden
      {530, 0, -1, "", ")"},             // one list: no field
      {519, 1, 2, "y", ",x,1,y)"},       // diff coefficient
      {518, 2, -1, "", ",x,1ᴇ-5)"},       // numeric integral, empty bounds give nothing
  };
  for (const Case& c : cases) {
    InteractiveParamDialog dialog(c.id, "cmd", nullptr);
    dialog.ChooseVariant(c.variant);
    if (c.typedField >= 0) dialog.FieldAt(c.typedField)->SetText(c.typed);
    EXPECT_EQ(Shown(dialog.ArgumentText(true)), c.expected) << c.id << " variant " << c.variant;
  }
  InteractiveParamDialog solve(563, "solve", nullptr);
  solve.ChooseVariant(1);
  EXPECT_TRUE(InteractiveNumericRequest());
  solve.ChooseVariant(0);
  EXPECT_FALSE(InteractiveNumericRequest());
}

// Black pixels of the screen inside a rectangle.
int InkIn(const Rect& r) {
  const CalcScreen* screen = GuiGetCalcScreen();
  int ink = 0;
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) ink += screen->At(x, y) == CalcScreen::kBlack ? 1 : 0;
  }
  return ink;
}

// A radio switch on a shown dialog draws the fields it attaches at once,
// and the switch back wipes the ones it detaches.
TEST_F(ParamDialogs, ARadioSwitchDrawsWhatItAttaches) {
  struct Case {
    int id;
    int variant;
    std::vector<int> attached;  // field indices the variant adds
  } cases[] = {
      {563, 1, {1, 2, 3}},  // solve > Num solve: Value, Lower, Upper
      {519, 1, {2}},        // diff > Diff coefficient: Derivative
      {562, 1, {2, 3}},     // dSolve > Include condition: two conditions
  };
  for (const Case& c : cases) {
    auto* dialog = new InteractiveParamDialog(c.id, "cmd", nullptr);
    root->Add(dialog, 1);
    for (int i : c.attached) {
      ASSERT_EQ(InkIn(dialog->FieldAt(i)->bounds), 0) << c.id << " field " << i << " before the switch";
    }
    dialog->ChooseVariant(c.variant);
    for (int i : c.attached) {
      const Rect field = dialog->FieldAt(i)->bounds;
      // The field's frame: its top edge is drawn across. (The captions'
      // texts need the fonts, which this fixture does not load: the
      // kitdemo goldens show them.)
      const Rect topEdge{static_cast<std::int16_t>(field.left + 2), field.top, static_cast<std::int16_t>(field.right - 2),
                         field.top};
      EXPECT_GT(InkIn(topEdge), 0) << c.id << " frame of field " << i;
    }
    dialog->ChooseVariant(0);
    for (int i : c.attached) {
      EXPECT_EQ(InkIn(dialog->FieldAt(i)->bounds), 0) << c.id << " field " << i << " after the switch back";
    }
    root->Remove(dialog, 0);
    delete dialog;
  }
}

TEST_F(ParamDialogs, UpInTheFirstOfThreeFieldsMovesToTheThird) {
  auto* dialog = new InteractiveParamDialog(512, "taylor", nullptr);
  root->Add(dialog, 0);
  root->SetFocus(dialog->FieldAt(0));
  GuiMessage up(GuiMessage::SignalType(800, gui_signal::kSelected), dialog);
  dialog->Message(up);
  EXPECT_EQ(root->Focus(), dialog->FieldAt(2));
  GuiMessage enter(GuiMessage::SignalType(802, gui_signal::kEnter), dialog);
  dialog->Message(enter);
  EXPECT_EQ(root->Focus(), dialog);
  root->Remove(dialog, 0);
  delete dialog;
}

TEST_F(ParamDialogs, CancelLeavesTheInputAndItsSelection) {
  MathEdit* edit = Sheet()->RowAt(0)->Edit();
  root->SetFocus(edit);
  int idle = 0;
  std::string calc, error;
  ASSERT_TRUE(casline::LineToCalcText("x=1", &calc, &error));
  edit->InsertText(CalcString(calc.c_str()), false);
  edit->SelectAll();
  kittest::Pump() = [&] {
    InteractiveParamDialog* d = OpenDialog();
    if (d == nullptr) {
      // Not shown yet (pending messages are dispatched first): something
      // harmless to dispatch, so that the modal run can start.
      if (++idle > 100) GuiGetMessageQueue()->SetQuitFlag(1);
      GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kRedraw, main));
      return;
    }
    GuiMessage cancel(GuiMessage::SignalType(gui_id::kCancel, gui_signal::kClicked), d);
    cancel.code = gui_id::kCancel;  // as a button's signal carries it
    GuiGetMessageQueue()->Push(cancel);
  };
  EXPECT_FALSE(InteractiveCommand(edit, GuiMessage::SignalType(558, gui_signal::kClicked)));
  EXPECT_EQ(Shown(HistorySheetWindow::RowText(Sheet()->RowAt(0), false)), "x=1");
  EXPECT_TRUE(edit->HasSelection());
}

TEST_F(ParamDialogs, AndJoinsTheTypedOperand) {
  MathEdit* edit = Sheet()->RowAt(0)->Edit();
  root->SetFocus(edit);
  int idle = 0;
  std::string calc, error;
  ASSERT_TRUE(casline::LineToCalcText("x=1", &calc, &error));
  edit->InsertText(CalcString(calc.c_str()), false);
  edit->SelectAll();
  kittest::Pump() = [&] {
    InteractiveParamDialog* d = OpenDialog();
    if (d == nullptr) {
      if (++idle > 100) GuiGetMessageQueue()->SetQuitFlag(1);
      GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kRedraw, main));
      return;
    }
    d->FieldAt(0)->SetText("y=2");
    GuiMessage ok(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), d);
    ok.code = gui_id::kOk;
    GuiGetMessageQueue()->Push(ok);
  };
  EXPECT_TRUE(InteractiveCommand(edit, GuiMessage::SignalType(558, gui_signal::kClicked)));
  EXPECT_EQ(Shown(HistorySheetWindow::RowText(Sheet()->RowAt(0), false)), "x=1 and y=2");
}

}  // namespace
