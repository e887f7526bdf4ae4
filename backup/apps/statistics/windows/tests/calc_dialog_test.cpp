// The Set Calculation dialog: its rows per type, its starting choices, a
// run that shows the result window, and a failed run that shows its error
// and no result window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/apps/statistics/windows/choices/stat_choice_lists.h"
#include "backup/apps/statistics/windows/dialogs/stat_calc_dialog.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/core/stat_items.h"
#include "backup/widgets/buttons.h"

namespace {

using statwin::StatCalcDialog;
using statwin::StatCalcRequest;

// Runs the dialog the way a user would and checks what it leaves in the store. Each test starts
// from recreated list slots and default graph settings, and builds a request whose first number is
// the calculation type. Dialogs that run are driven by script text of taps, keys and snapshots,
// put together beforehand from the dialog's client area. The outcome is then read from the return
// code, the recorded calculation kind and the result variables; dialogs that are merely inspected
// stay on the stack.
class CalcDialogTest : public statwintest::StatScreenTest {
 protected:
  void SetUp() override {
    StatScreenTest::SetUp();
    // The two calls report success differently: 1 here, 0 from the defaults below.
    ASSERT_EQ(ListSysRecreate(), 1);
    ASSERT_EQ(StatSysWriteDefaults(10), 0);
  }
  static std::string Current(DropDownSelectionBox* box) {
    auto* item = box != nullptr ? dynamic_cast<TextLabel*>(box->CurrentItem()) : nullptr;
    return item != nullptr && item->Text() != nullptr ? item->Text() : "<none>";
  }
  // Taps at a point of the dialog's client area, from its bottom left.
  static std::string Tap(const StatCalcDialog& d, int dx, int dyFromBottom) {
    // The height counts upwards from client.bottom, so 9 is a point nine pixels above the lower
    // edge. The closing newline lets steps be joined with plus.
    return "tap " + std::to_string(d.client.left + dx) + " " + std::to_string(d.client.bottom - dyFromBottom) + "\n";
  }
};

TEST_F(CalcDialogTest, NewDialogStartsAtList1List2OneOffOff) {
  StatCalcRequest request{3, 1};
  // Allocated with new and not deleted here, because RunModalAndDestroy ends its life; the dialog
  // must not be touched after the run.
  auto* dialog = new StatCalcDialog(&request);
  EXPECT_EQ(Current(dialog->XList()), "list1");
  EXPECT_EQ(Current(dialog->YList()), "list2");
  EXPECT_EQ(Current(dialog->Freq()), "1");
  EXPECT_EQ(Current(dialog->CopyFormula()), "Off");
  EXPECT_EQ(Current(dialog->ResidualCalc()), "Off");
  EXPECT_EQ(dialog->LastError(), 18);
  // Cancel computes nothing.
  EXPECT_EQ(RunScripted("snapshot stat_calc_dialog_linear\n" + Tap(*dialog, 95, 9), [&] { return dialog->RunModalAndDestroy(); }),
            1003);
  EXPECT_EQ(StatCalcStateKind(), 0u);
}

TEST_F(CalcDialogTest, RowsPerType) {
  struct Case {
    int type;
    // The regression column stands for two rows at once, Copy Formula and Residual Calc. Types 12
    // and 13 have these but no frequency row, while type 1 has no second list.
    bool y, freq, regression;
  } cases[] = {{1, false, true, false}, {2, true, true, false}, {11, true, true, true}, {12, true, false, true},
               {13, true, false, true}};
  for (const Case& c : cases) {
    StatCalcRequest request{static_cast<std::int16_t>(c.type), 1};
    StatCalcDialog dialog(&request);
    EXPECT_NE(dialog.XList(), nullptr) << c.type;
    EXPECT_EQ(dialog.YList() != nullptr, c.y) << c.type;
    EXPECT_EQ(dialog.Freq() != nullptr, c.freq) << c.type;
    EXPECT_EQ(dialog.CopyFormula() != nullptr, c.regression) << c.type;
    EXPECT_EQ(dialog.ResidualCalc() != nullptr, c.regression) << c.type;
  }
  StatCalcRequest one{1, 1};
  StatCalcDialog oneVariable(&one);
  // Type 1 has no YList, yet Freq keeps its top at 46 below the client top instead of moving up.
  EXPECT_EQ(oneVariable.Freq()->bounds.top, oneVariable.client.top + 46) << "the YList place stays empty";
}

TEST_F(CalcDialogTest, OkRunsTheRegressionAndShowsTheResultWindow) {
  // The two codes are the stored names of list1 and list2, the lists a new dialog starts at, so
  // nothing has to be chosen before OK.
  PutList("\xe4\x5d", {1, 2, 3}, "system");
  PutList("\xe4\x5e", {2, 4, 7}, "system");
  StatCalcRequest request{3, 1};
  auto* dialog = new StatCalcDialog(&request);
  // The first tap is OK and the second falls on the result window that then covers the dialog.
  // Both are worked out now, as the dialog no longer exists after the run.
  const std::string steps = Tap(*dialog, 49, 9) + "snapshot stat_calc_linear_result\n" + Tap(*dialog, 72, 9);
  EXPECT_EQ(RunScripted(steps, [&] { return dialog->RunModalAndDestroy(); }), 1002);
  EXPECT_EQ(StatCalcStateKind(), 3u);
  // The means are 2 and 13/3, so the slope is 5 / 2 = 2.5.
  EXPECT_NEAR(statcalc::StatResultVarGet(statcalc::kVarACoef).ToDouble(), 2.5, 1e-12);
  statcalc::StatGraphSetting previous;
  ASSERT_EQ(previous.Load(0), 0);
  EXPECT_EQ(previous.on, 1) << "the regression is remembered as Previous Reg";
  // Graph types lie 6 above calculation types: linear is 3 as a calculation and 9 as a graph.
  EXPECT_EQ(previous.graphType, 9);
  EXPECT_STREQ(previous.xName, "\xe4\x5d");
}

// In Degree mode the dialog's sinusoidal fit publishes b and c in degrees
// (radians there made Copy Formula store a curve that is wrong in degrees).
TEST_F(CalcDialogTest, SinusoidalRunInDegreeModePublishesDegrees) {
  std::vector<double> x, y;
  for (int i = 1; i <= 12; ++i) {
    x.push_back(i);
    y.push_back(3 * std::sin(0.5 * i + 1) + 2);
  }
  PutList("\xe4\x5d", x, "system");
  PutList("\xe4\x5e", y, "system");
  ASSERT_EQ(SysSetSetupFlag(2, 0), 0);
  StatCalcRequest request{12, 1};
  auto* dialog = new StatCalcDialog(&request);
  // The answer is kept in a variable so that the angle unit is put back before the result is
  // checked.
  const int ended = RunScripted(Tap(*dialog, 49, 9) + Tap(*dialog, 72, 9), [&] { return dialog->RunModalAndDestroy(); });
  ASSERT_EQ(SysSetSetupFlag(2, 1), 0);
  EXPECT_EQ(ended, 1002);
  EXPECT_EQ(StatCalcStateKind(), 12u);
  // 0.5 rad per x unit is 28.6478897565 degrees, 1 rad is 57.2957795131.
  EXPECT_NEAR(statcalc::StatResultVarGet(statcalc::kVarBCoef).ToDouble(), 28.6478897565, 1e-4);
  EXPECT_NEAR(statcalc::StatResultVarGet(statcalc::kVarCCoef).ToDouble(), 57.2957795131, 1e-3);
  // The amplitude is no angle, so it stays 3 in either unit.
  EXPECT_NEAR(statcalc::StatResultVarGet(statcalc::kVarACoef).ToDouble(), 3, 1e-5);
}

TEST_F(CalcDialogTest, ListsOfDifferentLengthsShowInvalidDimensionAndNoResultWindow) {
  PutList("\xe4\x5d", {1, 2, 3}, "system");
  PutList("\xe4\x5e", {2, 4}, "system");
  StatCalcRequest request{3, 1};
  auto* dialog = new StatCalcDialog(&request);
  // Enter closes the error message. The dialog still ends with 1002, so the return code alone does
  // not tell a failed run from a good one.
  const std::string steps = Tap(*dialog, 49, 9) + "snapshot stat_calc_invalid_dimension\nkey enter\n";
  EXPECT_EQ(RunScripted(steps, [&] { return dialog->RunModalAndDestroy(); }), 1002);
  EXPECT_NE(StatCalcStateKind(), 3u);
}

}  // namespace
