#include "backup/apps/graph/graph3d/graph3d_view.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/apps/graph/settings/view_window.h"

namespace {

bool Below(const BcdReal& a, const BcdReal& b) {
  BcdReal left = a;
  return BcdCompare(left, b) == BcdLess;
}

// The value rounded to the nearest integer, a half away from zero; false
// when it does not fit 32 bits. (Rounding by the integer part of x + 0.5
// would read a stored angle of -160 back as -159.)
bool RoundedInt(const BcdReal& value, int* out) {
  const double v = BcdToDouble(value);
  if (!std::isfinite(v) || std::fabs(v) >= 2147483647.5) return false;
  *out = static_cast<int>(std::lround(v));
  return true;
}

}  // namespace

int Graph3DCheckView(const View3DRecord& record, Graph3DView* view) {
  for (const BcdReal& v : record.v) {
    if (BcdKindOf(v) != BcdKind::Finite) return 48;
    if (GraphCheckRange(v) != 0) return 84;
  }
  const BcdReal* r = record.v;
  if (!Below(r[kG3XMin], r[kG3XMax]) || !Below(r[kG3YMin], r[kG3YMax]) || !Below(r[kG3ZMin], r[kG3ZMax])) return 81;
  int xgrid = 0;
  int ygrid = 0;
  // A count too large for 32 bits is out of the 2..50 range all the same.
  if (!RoundedInt(r[kG3XGrid], &xgrid)) xgrid = 0;
  if (!RoundedInt(r[kG3YGrid], &ygrid)) ygrid = 0;
  int phi = 0;
  int theta = 0;
  BcdReal zero{};
  BcdFromInt16(0, zero);
  BcdReal top{};
  BcdFromInt16(180, top);
  BcdReal bottom{};
  BcdFromInt16(-180, bottom);
  if (Below(r[kG3Phi], zero) || Below(top, r[kG3Phi]) || !Below(bottom, r[kG3Theta]) || Below(top, r[kG3Theta])) {
    return 48;
  }
  if (!RoundedInt(r[kG3Phi], &phi) || !RoundedInt(r[kG3Theta], &theta)) return 48;
  if (xgrid < 2 || xgrid > 50 || ygrid < 2 || ygrid > 50) return 84;
  view->xmin = r[kG3XMin];
  view->xmax = r[kG3XMax];
  view->ymin = r[kG3YMin];
  view->ymax = r[kG3YMax];
  view->zmin = r[kG3ZMin];
  view->zmax = r[kG3ZMax];
  view->xgrid = xgrid;
  view->ygrid = ygrid;
  view->theta = theta;
  view->phi = phi;
  return 0;
}
