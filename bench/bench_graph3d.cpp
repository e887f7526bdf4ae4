// The 3D graph of z = x^2 - y^2 on a 50 x 50 grid over -3..3: the grid's
// evaluation (reported per point) and one rotation frame (projection,
// mesh, box, axis names and the copy of the picture to a screen-sized
// array, as the graph area shows it), which has to fit a 16.7 ms display
// frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/graph3d/graph3d_drawing.h"
#include "backup/apps/graph/graph3d/graph3d_surface.h"
#include "backup/apps/graph/graph3d/graph3d_view.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

Graph3DView GridView() {
  SysStartCore(1);
  View3DRecord r{};
  Graph3DLoadViewWindow(r);
  TxtParseReal("50", r.v[kG3XGrid]);
  TxtParseReal("50", r.v[kG3YGrid]);
  Graph3DView view;
  Graph3DCheckView(r, &view);
  return view;
}

void BM_Graph3DGridEvaluation(benchmark::State& state) {
  const Graph3DView view = GridView();
  {
    Graph3DFunction f("x^2-y^2");
    Graph3DSurface surface;
    for (auto _ : state) {
      benchmark::DoNotOptimize(Graph3DComputeGrid(view, f.AsEvaluator(), &surface));
    }
  }
  state.counters["per_point"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2500,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SysStopCore();
}
BENCHMARK(BM_Graph3DGridEvaluation)->Unit(benchmark::kMillisecond);

void BM_Graph3DRotationFrame(benchmark::State& state) {
  const Graph3DView view = GridView();
  Graph3DSurface surface;
  {
    Graph3DFunction f("x^2-y^2");
    Graph3DComputeGrid(view, f.AsEvaluator(), &surface);
  }
  SysSetSetupFlag(29, 1);  // with the axis names
  GraphPicture picture;
  std::array<std::uint8_t, 160 * 240> screen{};
  int theta = view.theta;
  for (auto _ : state) {
    theta = theta <= -170 ? 180 : theta - 10;
    Graph3DClearPicture(picture);
    Graph3DDrawAxisNames(picture.main, Graph3DDrawSurface(picture, surface, theta, view.phi, 16, 2));
    for (int row = 0; row < kGraphPictureRows; ++row) {
      for (int column = 0; column < 156; ++column) {
        screen[static_cast<std::size_t>((row + 17) * 160 + column + 1)] = picture.Lit(column, row) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(screen.data());
  }
  SysStopCore();
}
BENCHMARK(BM_Graph3DRotationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
