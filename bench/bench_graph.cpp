// The graph view's full redraw (compile, evaluate per column, map, join,
// echo every pixel to a screen) of y = sin(x), of y = x^3 - 3x and of the
// parametric (cos 3t, sin 2t) over 0..2 pi in 121 steps, Simul mode
// beside; and the 9,999-row number table of sin(x) and of x^3 - 3x
// (FStart 0, FEnd 9.998, FStep 0.001) into FResult.
// tools/graph_table_vs_peer.py runs the table benchmarks beside mpmath.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/tables/table/number_table_generator.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

// An owner whose echo writes each pixel into a screen-sized array, as the
// graph area writes the calculator screen.
class ScreenOwner : public GraphViewOwner {
 public:
  GraphPicture& Picture() override { return picture; }
  bool TallPane() const override { return false; }
  void EchoPixel(int column, int row, bool lit) override {
    const int y = row - kGraphHalfPaneFirstRow + 33;
    if (y >= 0 && y < 240) screen[static_cast<std::size_t>(y * 160 + column + 1)] = lit ? 1 : 0;
  }
  void ShowError(int) override {}
  GraphPicture picture;
  std::array<std::uint8_t, 160 * 240> screen{};
};

void SetReal(std::uint16_t code, const char* text) {
  char name[3];
  GraphCodeName(code, name);
  BcdReal v{};
  TxtParseReal(text, v);
  McsWriteItemBytes("system", name, 0, 12, v.bytes);
}

struct Core {
  Core() { SysStartCore(1); }
  ~Core() { SysStopCore(); }
};

void Redraw(benchmark::State& state, const char* first, const char* second, int kind, bool simul) {
  Core core;
  SysSetSetupFlag(2, 1);
  SysSetSetupFlag(21, simul ? 1 : 0);
  SysSetSetupFlag(16, 1);
  SysSetSetupFlag(25, 0);
  SetReal(0xE421, "0");
  SetReal(0xE422, "6.283185307179586");
  SetReal(0xE423, "0.05235987755982988");  // 2 pi / 120: 121 points
  GraphStoreFunction(1, kind, 0, first, 0, 1, nullptr);
  if (second != nullptr) GraphStoreFunction(1, kind, 1, second, 0, 1, nullptr);
  ScreenOwner owner;
  GraphView view(owner);
  for (auto _ : state) {
    if (view.DrawGraphFunctions() != 0) state.SkipWithError("the drawing failed");
    benchmark::DoNotOptimize(owner.screen.data());
  }
}

void BM_RedrawSin(benchmark::State& state) { Redraw(state, "sin(x)", nullptr, kPlotY, false); }
void BM_RedrawCubic(benchmark::State& state) { Redraw(state, "x^3-3*x", nullptr, kPlotY, false); }
void BM_RedrawParametric(benchmark::State& state) { Redraw(state, "cos(3*t)", "sin(2*t)", kPlotParam, false); }
void BM_RedrawSinSimul(benchmark::State& state) { Redraw(state, "sin(x)", nullptr, kPlotY, true); }
void BM_RedrawParametricSimul(benchmark::State& state) { Redraw(state, "cos(3*t)", "sin(2*t)", kPlotParam, true); }

void Table(benchmark::State& state, const char* text) {
  Core core;
  SysSetSetupFlag(8, 0);
  SysSetSetupFlag(22, 0);
  SysSetSetupFlag(31, 0);
  SetReal(0xE42C, "0");
  SetReal(0xE42D, "9.998");
  SetReal(0xE42E, "0.001");
  GraphStoreFunction(1, kPlotY, 0, text, 0, 1, nullptr);
  NumberTableGenerator table;
  table.CollectSources();
  for (auto _ : state) {
    if (table.Generate() != 0) state.SkipWithError("the table failed");
  }
  state.counters["rows"] = 9999;
}

void BM_Table9999Sin(benchmark::State& state) { Table(state, "sin(x)"); }
void BM_Table9999Cubic(benchmark::State& state) { Table(state, "x^3-3*x"); }

}  // namespace

BENCHMARK(BM_RedrawSin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawCubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawParametric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawSinSimul)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawParametricSimul)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Table9999Sin)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Table9999Cubic)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
