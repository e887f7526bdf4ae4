#pragma once
// The calculator screen with the fonts, the application main window and a
// started core, for the statistics windows' screen tests; and a runner of
// a modal window under a script (snapshots compared with tests/golden).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/screen_kit_fixture.h"
#include "testing/screen_golden.h"

namespace statwintest {

constexpr char kGoldenDir[] = ROMWRIGHT_SOURCE_DIR "/backup/apps/statistics/windows/tests/golden";

// Linear Reg over main\xs = {1,2,3} and main\ys = {2,4,7} (both written
// here), calculated; the caller publishes or shows it.
inline statcalc::StatCalcRecord LinearOfThreePoints() {
  const auto reals = [](std::initializer_list<double> values) {
    std::vector<statcalc::Real> out;
    for (double v : values) out.push_back(statcalc::Real::Of(v));
    return out;
  };
  EXPECT_EQ(statcalc::StatWriteRealList({"main", "xs"}, reals({1, 2, 3})), 0);
  EXPECT_EQ(statcalc::StatWriteRealList({"main", "ys"}, reals({2, 4, 7})), 0);
  statcalc::StatCalcRecord r;
  r.SetXList("main", "xs", 0);
  r.SetYList("main", "ys", 0);
  r.SetFreqList("", "", 1, 0);
  r.SetCalcType(statcalc::kCalcLinear, 0);
  EXPECT_EQ(r.Calculate(0), 0);
  return r;
}

class StatScreenTest : public appkit::ScreenKitTest {
 protected:
  void StartOwn() override { McsCreateFolder("main", nullptr); }

  static void PutList(const char* name, const std::vector<double>& values, const char* folder = "main") {
    std::vector<statcalc::Real> reals;
    for (double v : values) reals.push_back(statcalc::Real::Of(v));
    ASSERT_EQ(statcalc::StatWriteRealList({folder, name}, reals), 0);
  }

  // Runs `run` (which runs a modal window) with the script's steps.
  template <class RunModal>
  auto RunScripted(const std::string& steps, RunModal run) {
    GuiScript::Options options;
    options.goldenDir = kGoldenDir;
    options.outputDir = testsupport::GoldenMismatchFolder();
    GuiScript script(options);
    std::string error;
    EXPECT_TRUE(script.Load(steps, &error)) << error;
    script.Attach();
    auto result = run();
    for (const std::string& failure : script.Failures()) ADD_FAILURE() << failure;
    return result;
  }

};

}  // namespace statwintest
