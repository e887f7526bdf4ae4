// The statistics windows against the screen's budgets: one scroll step of
// the list editor's grid (4 columns x 16 rows of reals from lists of 9,999
// elements), building the result window of a One-Variable result with 79
// modes, and preparing a histogram and a ModBox of 9,999 values. The
// measured peer of the scroll step reads and formats the same 64 cells
// without labels, so the labels' share is visible.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/apps/statistics/windows/editor/stat_list_grid.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_preparation.h"
#include "backup/apps/statistics/windows/results/stat_result_window.h"
#include "backup/apps/statistics/windows/values/stat_value_holder.h"
#include "backup/core/core_startup.h"
#include "backup/core/stat_items.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

using statcalc::Real;

const char* const kListNames[] = {"\xe4\x5d", "\xe4\x5e", "\xe4\x5f", "\xe4\x60"};

void Start() {
  static bool started = false;
  if (started) return;
  started = true;
  SysStartCore(0);
  GuiStartRoot(nullptr);
  std::string error;
  linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error);
  ListSysRecreate();
  StatSysWriteDefaults(10);
  for (int k = 0; k < 4; ++k) {
    std::vector<Real> values;
    for (int i = 1; i <= 9999; ++i) values.push_back(Real::Of(i * 0.37 + k * 1000 + (i % 7) / 3.0));
    statcalc::StatWriteRealList({"system", kListNames[k]}, values);
  }
}

void BM_GridScrollStep(benchmark::State& state) {
  Start();
  statwin::StatListGrid grid(geo::Make(1, 33, 158, 211), 4, 1, 1);
  int row = 1;
  for (auto _ : state) {
    row = row >= 9000 ? 1 : row + 16;  // the cursor leaves the view: one scroll
    grid.Select(1, row);
    benchmark::DoNotOptimize(grid.CellText(3, 15).size());
  }
}
BENCHMARK(BM_GridScrollStep)->Unit(benchmark::kMicrosecond);

// The peer: the same 64 cells read and formatted, no labels.
void BM_CellsReadAndFormatted(benchmark::State& state) {
  Start();
  statwin::StatValueHolder holder;
  int first = 1;
  for (auto _ : state) {
    first = first >= 9000 ? 1 : first + 16;
    size_t total = 0;
    for (int k = 0; k < 4; ++k) {
      for (int r = first; r < first + 16; ++r) {
        statwin::StatListGetValue("system", kListNames[k], r, holder);
        total += holder.ShortText(4).size();
      }
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CellsReadAndFormatted)->Unit(benchmark::kMicrosecond);

void BM_ResultWindowOneVariable79Modes(benchmark::State& state) {
  Start();
  std::vector<Real> modes;
  for (int i = 1; i <= 79; ++i) modes.push_back(Real::Int(i));
  statcalc::StatResultListReplace(statcalc::kVarModeStat, modes);
  statcalc::StatCalcRecord record;
  record.calcType = 1;
  for (int i = 0; i < 13; ++i) record.results[i] = Real::Of(i * 1.5 + 0.25);
  for (auto _ : state) {
    auto* window = new statwin::StatResultWindow(5, 0, record, 0);
    benchmark::DoNotOptimize(window->RowCount());
    delete window;
  }
}
BENCHMARK(BM_ResultWindowOneVariable79Modes)->Unit(benchmark::kMillisecond);

void BM_PrepareHistogramAndModBox(benchmark::State& state) {
  Start();
  statcalc::StatGraphSetting s;
  s.on = 1;
  s.graphType = 4;
  s.Store(1);
  s.graphType = 6;
  std::snprintf(s.xName, 9, "%s", kListNames[1]);
  s.Store(2);
  statcalc::StatGraphSetting off;
  off.on = 0;
  for (int g = 3; g <= 9; ++g) off.Store(static_cast<uint32_t>(g));
  off.Store(0);
  // A step that gives about 150 bins over list1's range.
  StatSysVarSetReal(0xE494, Real::Int(0).v);
  StatSysVarSetReal(0xE495, Real::Of(25).v);
  for (auto _ : state) {
    statcalc::StatGraphSet set{};
    std::vector<statcalc::StatGraphRecord> records(10);
    for (size_t i = 0; i < 10; ++i) set[i] = &records[i];
    statwin::StatGraphPrepOptions options;
    options.automatic = 0;
    bool cancelled = false;
    benchmark::DoNotOptimize(statwin::StatGraphPreparation(set, options, &cancelled));
  }
}
BENCHMARK(BM_PrepareHistogramAndModBox)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
