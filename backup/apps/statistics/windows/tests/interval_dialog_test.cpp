// The Set Interval dialog: its starting texts, the checks of OK, and the
// store of both values.
#include <gtest/gtest.h>

#include <string>

#include "backup/apps/statistics/calc/record/stat_real.h"
#include "backup/apps/statistics/windows/graphprep/stat_interval_dialog.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/core/stat_items.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"

namespace {

using statwin::StatIntervalDialog;

class IntervalDialogTest : public statwintest::StatScreenTest {
 protected:
  // An unreadable variable gives -999, a value no test here expects, so a failed read shows up as
  // a mismatch.
  static double Var(std::uint16_t code) {
    statcalc::Real v;
    return StatSysVarGetReal(code, v.v) ? v.ToDouble() : -999;
  }
};

TEST_F(IntervalDialogTest, StartsFromTheStoredIntervalAndStoresOnOk) {
  // 0xE494 holds the start and 0xE495 the step; both are set before the dialog is built because
  // its boxes take their first texts from them.
  ASSERT_EQ(StatSysVarSetReal(0xE494, statcalc::Real::Int(1).v), 1);
  ASSERT_EQ(StatSysVarSetReal(0xE495, statcalc::Real::Of(0.3334).v), 1);
  // On the heap because RunModalAndDestroy ends its life; the test neither deletes it nor uses it
  // afterwards.
  auto* dialog = new StatIntervalDialog(0);
  EXPECT_STREQ(dialog->StartBox()->Text(), "1");
  EXPECT_STREQ(dialog->StepBox()->Text(), "0.3334");
  // An expression is accepted as well as a number: 1/2 is evaluated and stored as 0.5.
  dialog->StepBox()->SetText("1/2");
  const std::string ok = "tap " + std::to_string(dialog->client.left + 49) + " " + std::to_string(dialog->client.bottom - 9) + "\n";
  EXPECT_EQ(RunScripted("snapshot stat_set_interval\n" + ok, [&] { return dialog->RunModalAndDestroy(); }), 1002);
  EXPECT_DOUBLE_EQ(Var(0xE495), 0.5);
  EXPECT_DOUBLE_EQ(Var(0xE494), 1);
}

TEST_F(IntervalDialogTest, ChecksOfEachBox) {
  StatIntervalDialog dialog(0);
  // The step must be above zero while the start may be negative. -10^500 as a step gives 15, not
  // 51, so being out of range takes precedence over the sign.
  struct Case {
    int box;
    const char* text;
    std::uint16_t error;
  } cases[] = {{1, "", 2}, {2, "0", 51}, {2, "-1", 51}, {1, "-3", 0}, {2, "2", 0}, {1, "abc", 32},
               {1, "10^500", 15}, {2, "-10^500", 15}};
  for (const Case& c : cases) {
    (c.box == 1 ? dialog.StartBox() : dialog.StepBox())->SetText(c.text);
    EXPECT_EQ(dialog.Validate(c.box), c.error) << c.box << " " << c.text;
  }
  // An accepted text is stored by Validate itself, without OK. The refused texts that came after
  // -3 and 2 in the table have left both values alone.
  EXPECT_DOUBLE_EQ(Var(0xE494), -3);
  EXPECT_DOUBLE_EQ(Var(0xE495), 2);
}

// Up, Down and EXE move the focus between the boxes; EXE in HStep with a
// text goes on to the dialog itself, and without one stays.
TEST_F(IntervalDialogTest, KeysMoveBetweenTheBoxes) {
  // Added to the root by hand instead of run modally, so that the test can send single keys and
  // look at the focus after each one.
  auto* dialog = new StatIntervalDialog(0);
  root->Add(dialog, 1);
  EditString* start = dialog->StartBox();
  EditString* step = dialog->StepBox();
  ASSERT_NE(start, nullptr);
  ASSERT_NE(step, nullptr);
  // With two boxes Up and Down both wrap, so either key leads to the other box.
  struct Case {
    EditString* from;
    const char* text;
    std::uint16_t key;
    Widget* to;
  } cases[] = {{start, "1", gui_key::kDown, step}, {start, "1", gui_key::kUp, step},  {start, "1", gui_key::kEnter, step},
               {step, "1", gui_key::kUp, start},   {step, "1", gui_key::kDown, start}, {step, "1", gui_key::kEnter, dialog},
               {step, "", gui_key::kEnter, step}};
  // Text and focus are set anew for each row, so no row depends on where the previous key went.
  for (const Case& c : cases) {
    c.from->SetText(c.text);
    root->SetFocus(c.from);
    ASSERT_EQ(root->Focus(), c.from);
    GuiMessage key = GuiMessage::Key(c.key, 0);
    queue->Push(key);
    queue->DispatchPending();
    EXPECT_EQ(root->Focus(), c.to) << (c.from == start ? "HStart" : "HStep") << " key " << c.key << " \"" << c.text << "\"";
  }
  // Taken out of the root before it is deleted, so the root is not left holding a freed widget.
  root->Remove(dialog, 0);
  delete dialog;
}

}  // namespace
