// libFuzzer target: the 3D graph's view-window values as a restored backup
// may bring them. The first 120 bytes become the ten system variables of
// the 3D view; the view check must take or refuse them, and a taken view
// must hold grid counts 2..50 and angles in range. The rest of the input
// gives the z values of the grid (12 bytes a point, repeated), so the
// scaling saturates and the drawing stays inside the picture whatever the
// values are. The same rest, cut to a multiple of 4, is written as the
// surface item z1: the checked reader takes it or refuses it, and a taken
// body ends inside the item. The axis names are drawn at the projected
// name positions, and the first 24 bytes of the rest are a typed z-Cal
// point of z = x^2 - y^2: its grid cell lies in the grid and a cursor
// that is not hidden lies strictly inside the picture.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backup/apps/graph/analysis/graph_zoom.h"
#include "backup/apps/graph/graph3d/graph3d_drawing.h"
#include "backup/apps/graph/graph3d/graph3d_function_items.h"
#include "backup/apps/graph/graph3d/graph3d_surface.h"
#include "backup/apps/graph/graph3d/graph3d_trace.h"
#include "backup/apps/graph/graph3d/graph3d_view.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kViewBytes = 120;
constexpr std::size_t kMaxInputBytes = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kViewBytes + 1 || size > kMaxInputBytes) return 0;
  FuzzStartCoreOnce();
  const std::uint32_t itemBytes = static_cast<std::uint32_t>((size - kViewBytes) & ~static_cast<size_t>(3));
  McsDeleteItem("system", "z1");
  if (itemBytes > 0 && McsWriteItem("system", "z1", 72, itemBytes, data + kViewBytes) == 0) {
    const char* body = nullptr;
    std::uint8_t type = 0;
    std::uint8_t* stored = nullptr;
    std::uint32_t storedSize = 0;
    if (Graph3DFindFunction(1, &body, nullptr) == 1) {
      if (McsFindItem("system", "z1", &type, nullptr, &stored, &storedSize) != 0) FuzzFail("item vanished");
      const char* end = reinterpret_cast<const char*>(stored) + storedSize;
      if (body < reinterpret_cast<const char*>(stored) + 16 || body >= end) FuzzFail("body outside the item");
      if (std::memchr(body, '\0', static_cast<std::size_t>(end - body)) == nullptr) FuzzFail("body not ended");
    }
  }
  View3DRecord record{};
  for (int i = 0; i < 10; ++i) std::memcpy(record.v[i].bytes, data + 12 * i, 12);
  Graph3DStoreViewWindow(record);
  View3DRecord loaded{};
  Graph3DLoadViewWindow(loaded);
  Graph3DView view;
  if (Graph3DCheckView(loaded, &view) != 0) return 0;
  if (view.xgrid < 2 || view.xgrid > 50 || view.ygrid < 2 || view.ygrid > 50) FuzzFail("grid count out of range");
  if (view.phi < 0 || view.phi > 180 || view.theta <= -180 || view.theta > 180) FuzzFail("angle out of range");
  const std::uint8_t* zs = data + kViewBytes;
  const std::size_t zBytes = size - kViewBytes;
  std::size_t next = 0;
  const auto evaluate = [&](const BcdReal&, const BcdReal&, BcdReal* z) {
    for (std::size_t k = 0; k < 12; ++k) z->bytes[k] = zs[(next + k) % zBytes];
    next += 12;
    return 0;
  };
  Graph3DSurface surface;
  if (Graph3DComputeGrid(view, evaluate, &surface) != 0) return 0;
  if (surface.points.size() != static_cast<std::size_t>(view.xgrid * view.ygrid)) FuzzFail("grid size");
  GraphPicture picture;
  Graph3DClearPicture(picture);
  SysSetSetupFlag(29, data[2] % 2);
  const int zoom = 4 + data[0] % 28;
  Graph3DDrawAxisNames(picture.main, Graph3DDrawSurface(picture, surface, view.theta, view.phi, zoom, data[1] % 3));
  for (int row = 0; row < kGraphPictureRows; ++row) {
    if ((picture.main[row * kGraphPictureRowBytes] & 0x80) != 0) FuzzFail("column 0 drawn");
    if ((picture.main[row * kGraphPictureRowBytes + 19] & 0x0F) != 0) FuzzFail("a column beyond 155 drawn");
  }
  if (zBytes >= 24) {
    Graph3DLoaded shown;
    shown.tokenText = "x^2-y^2";
    shown.view = view;
    shown.surface = std::move(surface);
    Graph3DViewState state;
    state.theta = view.theta;
    state.phi = view.phi;
    state.zoom = zoom;
    BcdReal x{};
    BcdReal y{};
    std::memcpy(x.bytes, zs, 12);
    std::memcpy(y.bytes, zs + 12, 12);
    Graph3DTracePoint point;
    if (Graph3DZCalAt(shown, state, x, y, &point) == 0) {
      if (point.i < 0 || point.i >= view.xgrid || point.j < 0 || point.j >= view.ygrid) {
        FuzzFail("z-Cal cell outside the grid");
      }
      if (!point.hidden && (point.column <= 1 || point.column >= 155 || point.row <= 0 || point.row >= 176)) {
        FuzzFail("a shown z-Cal cursor off the picture");
      }
    }
  }
  return 0;
}
