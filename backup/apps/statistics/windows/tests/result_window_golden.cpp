// The Stat Calculation window on the calculator screen against reviewed
// goldens, and how it ends: OK, a close request from a program's run, and
// a mode list that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/apps/statistics/windows/results/stat_result_window.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/apps/statistics/windows/values/stat_value_holder.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/screen_kit_fixture.h"
#include "backup/widgets/text_box.h"
#include "testing/screen_golden.h"

namespace {

constexpr char kGoldenDir[] = ROMWRIGHT_SOURCE_DIR "/backup/apps/statistics/windows/tests/golden";

using statcalc::Real;

class ResultWindow : public appkit::ScreenKitTest {
 protected:
  statcalc::StatCalcRecord lastLinear_;
  statcalc::StatCalcRecord Linear() {
    const statcalc::StatCalcRecord r = statwintest::LinearOfThreePoints();
    lastLinear_ = r;
    return r;
  }

  // Runs the window with a script; the window's OK button is tapped by
  // the script's last step when `tapOk` is set.
  // A null window runs DispStat's member over the last Linear() record.
  std::uint16_t Run(statwin::StatResultWindow* window, std::string steps) {
    GuiScript::Options options;
    options.goldenDir = kGoldenDir;
    options.outputDir = testsupport::GoldenMismatchFolder();
    GuiScript script(options);
    std::string error;
    EXPECT_TRUE(script.Load(steps, &error)) << error;
    script.Attach();
    std::uint16_t result = 0;
    if (window != nullptr) {
      result = window->RunModalAndDestroy();
    } else {
      statcalc::StatCalcRecord r = lastLinear_;
      result = statwin::StatShowResultWindow(r);
    }
    for (const std::string& failure : script.Failures()) ADD_FAILURE() << failure;
    return result;
  }

  static std::string TapOk(const statwin::StatResultWindow& w) {
    const Rect c = w.client;
    return "tap " + std::to_string(c.left + 72) + " " + std::to_string(c.bottom - 9) + "\n";
  }

  // The close button at the right end of the title bar.
  static std::string TapClose(const statwin::StatResultWindow& w) {
    return "tap " + std::to_string(w.bounds.right - 6) + " " + std::to_string(w.bounds.top + 5) + "\n";
  }

};

TEST_F(ResultWindow, LinearRegressionOfThreePoints) {
  const statcalc::StatCalcRecord r = Linear();
  auto* window = new statwin::StatResultWindow(5, 0, r, 0);
  EXPECT_EQ(window->RowCount(), 5);
  EXPECT_EQ(Run(window, "snapshot stat_result_linear\n" + TapOk(*window)), 1002);
}

TEST_F(ResultWindow, CloseRequestEndsAProgramsWindowWith1167AndAMenusWith1000) {
  const statcalc::StatCalcRecord r = Linear();
  auto* fromProgram = new statwin::StatResultWindow(5, 0, r, 1);
  EXPECT_EQ(Run(fromProgram, TapClose(*fromProgram)), statwin::StatResultWindow::kClosedByProgram);
  auto* fromMenu = new statwin::StatResultWindow(5, 0, r, 0);
  EXPECT_EQ(Run(fromMenu, TapClose(*fromMenu)), 1000);
}

TEST_F(ResultWindow, EveryRowGrowsBothColumnsByNinePixels) {
  statcalc::StatCalcRecord r;
  r.calcType = 2;
  for (int i = 0; i < 16; ++i) r.results[i] = Real::Int(i);
  auto* window = new statwin::StatResultWindow(5, 0, r, 0);
  EXPECT_EQ(window->RowCount(), 16);
  ASSERT_NE(window->LabelColumn(), nullptr);
  EXPECT_EQ(window->LabelColumn()->bounds.Height(), 21 + 16 * 9);
  EXPECT_EQ(window->ValueColumn()->LineCount(), 16);
  EXPECT_EQ(Run(window, "snapshot stat_result_two_variable\n" + TapOk(*window)), 1002);
}

TEST_F(ResultWindow, DispStatFromAProgramClosedAnswers134) {
  statcalc::StatCalcRecord r = Linear();
  // The window DispStat opens sits where every caller puts it.
  statwin::StatResultWindow probe(5, 0, r, 1);
  const std::string close = TapClose(probe);
  EXPECT_EQ(Run(nullptr, close), 134);
}

// Column texts are fitted in the screen font: a short string whole, a
// long one cut to its longest prefix and the ellipsis.
TEST_F(ResultWindow, ValueHolderFitsStringsToTheColumnInTheScreenFont) {
  const auto* shortText = reinterpret_cast<const std::uint8_t*>("ab");
  statwin::StatValueHolder fits(shortText, false, 3);
  EXPECT_EQ(fits.ShortText(2), "\"ab\"");
  const auto* longText = reinterpret_cast<const std::uint8_t*>("a long string of text");
  statwin::StatValueHolder cut(longText, false, 22);
  for (int widthClass : {1, 2, 3}) {
    const std::string fitted = cut.ShortText(widthClass);
    ASSERT_GE(fitted.size(), 3u) << widthClass;
    EXPECT_EQ(fitted.compare(fitted.size() - 2, 2, "\xee\x8f"), 0) << fitted;
    EXPECT_EQ(fitted.compare(0, 2, "\"a"), 0) << fitted;
  }
  EXPECT_LT(cut.ShortText(1).size(), cut.ShortText(2).size());
}

}  // namespace
