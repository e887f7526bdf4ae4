/*
 * Finds the cursor point of the 3D graph, either on a grid point or at a typed (x, y), and writes
 * its coordinates to system variables. Both lookups compile the function text anew, evaluate z,
 * project the cube position with the current angles and zoom, and fill the trace point only after
 * the evaluation succeeded. Graph3DTraceStep moves the indices that Graph3DTraceAt takes. The two
 * writers at the end work from a filled trace point and evaluate nothing.
 */
#include "backup/apps/graph/graph3d/graph3d_trace.h"

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/apps/graph/graph3d/graph3d_drawing.h"
#include "backup/apps/graph/graph3d/graph3d_projection.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

constexpr int kTracePolarFlag = 27;

bool TraceBelow(const BcdReal& a, const BcdReal& b) {
  BcdReal left = a;
  return BcdCompare(left, b) == BcdLess;
}


// Strictly inside the drawing bounds.
bool InsideBounds(std::int64_t column, std::int64_t row) {
  return column > kGraph3DLeft && column < kGraph3DRight && row > kGraph3DTop && row < kGraph3DBottom;
}

// The index of the grid cell of v along one axis.
int CellOf(const BcdReal& v, const BcdReal& min, const BcdReal& max, int count) {
  // Values beyond the limits take the last or first index; this also keeps the quotient below
  // small enough to convert. Inside, the index is the grid line at or below v: for -3..3 with 25
  // lines, v = 0.3 gives 3.3 / 0.25 = 13.2, so 13.
  if (TraceBelow(max, v)) return count - 1;
  if (TraceBelow(v, min)) return 0;
  BcdReal span = max;
  BcdSub(span, min);
  BcdReal n{};
  BcdFromInt16(static_cast<std::int16_t>(count - 1), n);
  // Needs a count of at least 2, which a checked view guarantees; a count of 1 would make the
  // divisor 0.
  BcdDiv(span, n);  // the step
  BcdReal t = v;
  BcdSub(t, min);
  BcdDiv(t, span);
  BcdIntPart(t);
  std::int32_t k = 0;
  if (BcdToInt32(t, k) != 0 || k < 0) return 0;
  return k > count - 1 ? count - 1 : static_cast<int>(k);
}

}  // namespace

int Graph3DTraceAt(const Graph3DLoaded& loaded, const Graph3DViewState& state, int i, int j,
                   Graph3DTracePoint* point) {
  const Graph3DSurface& s = loaded.surface;
  // Without a grid there is nothing to trace: the answer is 0 and *point stays as it was.
  if (s.xgrid <= 0 || s.ygrid <= 0) return 0;
  i = i < 0 ? 0 : i >= s.xgrid ? s.xgrid - 1 : i;
  j = j < 0 ? 0 : j >= s.ygrid ? s.ygrid - 1 : j;
  const BcdReal x = Graph3DGridValue(loaded.view, 0, i);
  const BcdReal y = Graph3DGridValue(loaded.view, 1, j);
  BcdReal z{};
  // A text that does not compile is reported by Evaluate, so no separate check is needed.
  Graph3DFunction f(loaded.tokenText.c_str());
  if (const int code = f.Evaluate(x, y, &z); code != 0) return code;
  // The pixel comes from the stored cube point, while the z reported is the freshly evaluated,
  // unscaled one.
  const Graph3DPoint& p = s.points[static_cast<std::size_t>(i * s.ygrid + j)];
  const Graph3DScreenPoint at = Graph3DProject(Graph3DMakeAngles(state.theta, state.phi), state.zoom, p.x, p.y, p.z);
  point->i = i;
  point->j = j;
  point->x = x;
  point->y = y;
  point->z = z;
  point->column = at.column;
  point->row = at.row;
  point->hidden = !InsideBounds(at.column, at.row) || p.hidden != 0 || BcdKindOf(z) != BcdKind::Finite;
  return 0;
}

int Graph3DZCalAt(const Graph3DLoaded& loaded, const Graph3DViewState& state, const BcdReal& x, const BcdReal& y,
                  Graph3DTracePoint* point) {
  const Graph3DView& v = loaded.view;
  BcdReal z{};
  Graph3DFunction f(loaded.tokenText.c_str());
  if (const int code = f.Evaluate(x, y, &z); code != 0) return code;
  std::int32_t cube[3];
  // Unlike the grid trace, this scales the typed point itself, so the cursor need not sit on a
  // grid line; i and j only name the cell.
  Graph3DScalePoint(v, x, y, z, cube);
  const Graph3DScreenPoint at =
      Graph3DProject(Graph3DMakeAngles(state.theta, state.phi), state.zoom, cube[0], cube[1], cube[2]);
  point->i = CellOf(x, v.xmin, v.xmax, v.xgrid);
  point->j = CellOf(y, v.ymin, v.ymax, v.ygrid);
  point->x = x;
  point->y = y;
  point->z = z;
  point->column = at.column;
  point->row = at.row;
  const bool finite = BcdKindOf(z) == BcdKind::Finite;
  // A point exactly on a limit counts as inside. z is compared only when finite; otherwise the
  // line below hides the point anyway.
  const bool outside = TraceBelow(x, v.xmin) || TraceBelow(v.xmax, x) || TraceBelow(y, v.ymin) || TraceBelow(v.ymax, y) ||
                       (finite && (TraceBelow(z, v.zmin) || TraceBelow(v.zmax, z)));
  point->hidden = outside || !finite || !InsideBounds(at.column, at.row);
  return 0;
}

// True means the key was recognised, not that the index moved: at j = 24 with ygrid = 25, key 606
// leaves j alone and still gives true.
bool Graph3DTraceStep(int key, int xgrid, int ygrid, int* i, int* j) {
  switch (key) {
    case 606: if (*j < ygrid - 1) ++*j; return true;
    case 607: if (*j > 0) --*j; return true;
    case 608: if (*i > 0) --*i; return true;
    case 609: if (*i < xgrid - 1) ++*i; return true;
    default: return false;
  }
}

void Graph3DWriteTracePosition(const Graph3DTracePoint& point) {
  // In polar form x and y are left unwritten, while z is written in both forms.
  if (SysGetSetupFlag(kTracePolarFlag) != 1) {
    GraphWriteSystemReal(0xE430, point.x);
    GraphWriteSystemReal(0xE431, point.y);
  }
  GraphWriteSystemReal(0xE432, point.z);
}

// Does not test the polar flag itself, so the caller decides when the polar variables are written.
// The point (3, 4) gives r = 5.
void Graph3DPolarOf(const Graph3DTracePoint& point, BcdReal* r, BcdReal* theta) {
  BcdComplex c{point.x, point.y};
  BcdComplexAbs(c);
  *r = c.re;
  // The modulus replaced the contents of c, so the argument needs the coordinates again.
  c = BcdComplex{point.x, point.y};
  BcdComplexArg(c, static_cast<std::uint16_t>(SysGetSetupFlag(2) == 1 ? 1 : 0));
  *theta = c.re;
  GraphWriteSystemReal(0xE433, *r);
  GraphWriteSystemReal(0xE434, *theta);
}
