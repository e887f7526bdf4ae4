/*
 * Turns a checked 3D view and a function z = f(x, y) into integer cube points by decimal
 * arithmetic. MakeAxis derives the centre and unit of an axis from its limits, and Graph3DScale
 * maps values with them, so limits, grid points and typed points share one scale.
 * Graph3DComputeGrid walks the grid, asks the evaluator for z and hands the points over only when
 * the whole grid succeeded. Graph3DFunction supplies such an evaluator; it captures the object's
 * address, so the object has to outlive it.
 */
#include "backup/apps/graph/graph3d/graph3d_surface.h"

#include <limits>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/shell/shell_break.h"

namespace {

struct Axis {
  BcdReal min{}, unit{}, step{}, centre{};
};

// unit = (max - min) / 4096, step = (max - min) / (count - 1),
// centre = (min + max) / 2.
Axis MakeAxis(const BcdReal& min, const BcdReal& max, int count) {
  Axis a;
  a.min = min;
  BcdReal span = max;
  // The decimal operations overwrite their first operand, so each result starts as a copy.
  BcdSub(span, min);
  BcdReal n{};
  a.unit = span;
  BcdFromInt16(4096, n);
  BcdDiv(a.unit, n);
  a.step = span;
  // A count of 1 or less divides by 1 instead of 0. For -3..3 with 25 lines the step is 6 / 24 =
  // 0.25.
  BcdFromInt16(static_cast<std::int16_t>(count > 1 ? count - 1 : 1), n);
  BcdDiv(a.step, n);
  a.centre = min;
  BcdAdd(a.centre, max);
  BcdFromInt16(2, n);
  BcdDiv(a.centre, n);
  return a;
}

BcdReal GridValue(const Axis& a, int index) {
  BcdReal v{};
  BcdFromInt16(static_cast<std::int16_t>(index), v);
  BcdMul(v, a.step);
  BcdAdd(v, a.min);
  return v;
}

bool Less(const BcdReal& a, const BcdReal& b) {
  BcdReal left = a;
  return BcdCompare(left, b) == BcdLess;
}

}  // namespace

// With limits -3..3 the centre is 0 and the unit 6 / 4096, so 3 gives 2048 and 1 gives 682 (the
// integer part of 682.67).
std::int16_t Graph3DScale(const BcdReal& value, const BcdReal& centre, const BcdReal& unit) {
  BcdReal v = value;
  BcdSub(v, centre);
  BcdDiv(v, unit);
  // A non-finite quotient has no coordinate and becomes 0, which looks like the centre, so the
  // caller has to mark such a point itself.
  if (BcdKindOf(v) != BcdKind::Finite) return 0;
  BcdIntPart(v);
  std::int32_t n = 0;
  if (BcdToInt32(v, n) != 0) {
    // The value does not even fit 32 bits, so only its sign is used, to choose the limit it
    // saturates at.
    BcdReal zero{};
    BcdFromInt16(0, zero);
    n = Less(v, zero) ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
  }
  if (n > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  if (n < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(n);
}

// Any axis other than 0 is taken as y, and the index is not limited to the grid.
BcdReal Graph3DGridValue(const Graph3DView& view, int axis, int index) {
  const Axis a = axis == 0 ? MakeAxis(view.xmin, view.xmax, view.xgrid) : MakeAxis(view.ymin, view.ymax, view.ygrid);
  return GridValue(a, index);
}

void Graph3DScalePoint(const Graph3DView& view, const BcdReal& x, const BcdReal& y, const BcdReal& z,
                       std::int32_t out[3]) {
  const Axis ax = MakeAxis(view.xmin, view.xmax, view.xgrid);
  const Axis ay = MakeAxis(view.ymin, view.ymax, view.ygrid);
  const Axis az = MakeAxis(view.zmin, view.zmax, 2);
  out[0] = Graph3DScale(x, ax.centre, ax.unit);
  out[1] = Graph3DScale(y, ay.centre, ay.unit);
  out[2] = BcdKindOf(z) == BcdKind::Finite ? Graph3DScale(z, az.centre, az.unit) : 0;
}

int Graph3DComputeGrid(const Graph3DView& view, const Graph3DEvaluator& evaluate, Graph3DSurface* surface,
                       const Graph3DProgress& progress) {
  surface->points.clear();
  const Axis ax = MakeAxis(view.xmin, view.xmax, view.xgrid);
  const Axis ay = MakeAxis(view.ymin, view.ymax, view.ygrid);
  const Axis az = MakeAxis(view.zmin, view.zmax, 2);
  // Filled locally, so a break or an error cannot leave a half-computed grid in *surface.
  std::vector<Graph3DPoint> points(static_cast<std::size_t>(view.xgrid * view.ygrid));
  SysBusyClockStart();
  for (int i = 0; i < view.xgrid; ++i) {
    if (progress) progress(i * 100 / view.xgrid);
    const BcdReal x = GridValue(ax, i);
    for (int j = 0; j < view.ygrid; ++j) {
      const BcdReal y = GridValue(ay, j);
      Graph3DPoint& p = points[static_cast<std::size_t>(i * view.ygrid + j)];
      p.x = Graph3DScale(x, ax.centre, ax.unit);
      p.y = Graph3DScale(y, ay.centre, ay.unit);
      if (ShellPollBreak() != 0) return 1;
      BcdReal z{};
      // The break is held only around the evaluation and released before the code is examined, so
      // the early return cannot leave it held.
      SysHoldBreak(1);
      const int code = evaluate(x, y, &z);
      SysHoldBreak(0);
      if (code != 0) return code;
      // Truth values become numbers first, because the range test below accepts only finite
      // values.
      if (BcdKindOf(z) == BcdKind::True) BcdFromInt16(1, z);
      if (BcdKindOf(z) == BcdKind::False) BcdFromInt16(0, z);
      const bool shown = BcdKindOf(z) == BcdKind::Finite && !Less(z, view.zmin) && !Less(view.zmax, z);
      p.hidden = shown ? 0 : 1;
      // A finite z outside the range is hidden but still scaled: with zmin..zmax = -3..3, z = 6
      // gives 4096.
      p.z = BcdKindOf(z) == BcdKind::Finite ? Graph3DScale(z, az.centre, az.unit) : 0;
    }
  }
  surface->xgrid = view.xgrid;
  surface->ygrid = view.ygrid;
  surface->points = std::move(points);
  // The limits take the same scaling as the points, so both share its rounding.
  surface->bounds[0] = Graph3DScale(view.xmin, ax.centre, ax.unit);
  surface->bounds[1] = Graph3DScale(view.xmax, ax.centre, ax.unit);
  surface->bounds[2] = Graph3DScale(view.ymin, ay.centre, ay.unit);
  surface->bounds[3] = Graph3DScale(view.ymax, ay.centre, ay.unit);
  surface->bounds[4] = Graph3DScale(view.zmin, az.centre, az.unit);
  surface->bounds[5] = Graph3DScale(view.zmax, az.centre, az.unit);
  return 0;
}

Graph3DFunction::Graph3DFunction(const char* tokenText) {
  CasErrorCode code = 0;
  compiled_ = AppCompileFunctionText(tokenText, AppHeapAllocate, &code);
  // A null result without a code is recorded as 2, so CompileError() cannot report success for it.
  if (compiled_ == nullptr) compileError_ = code != 0 ? code : 2;
}

Graph3DFunction::~Graph3DFunction() {
  if (compiled_ != nullptr) AppHeapRelease(compiled_);
  CasResetPool();
}

int Graph3DFunction::Evaluate(const BcdReal& x, const BcdReal& y, BcdReal* z) const {
  if (compiled_ == nullptr) {
    BcdMakeError(static_cast<std::uint16_t>(compileError_), *z);
    return compileError_;
  }
  // Carries x into the evaluation and the result out of it.
  BcdReal first = x;
  const CasErrorCode code = CasEvalAtTwoValues(compiled_, "x", "y", &first, &y, 0);
  // These codes belong to the single point: z becomes undefined and 0 is returned, so
  // Graph3DComputeGrid hides the point and goes on. Other non-zero codes end the grid.
  if (code == 3 || code == 14 || code == 17 || code == 18) {
    BcdMakeUndefined(*z);
    return 0;
  }
  if (code != 0) {
    BcdMakeError(code, *z);
    return code;
  }
  if (BcdKindOf(first) == BcdKind::True) BcdFromInt16(1, first);
  if (BcdKindOf(first) == BcdKind::False) BcdFromInt16(0, first);
  *z = first;
  return 0;
}
