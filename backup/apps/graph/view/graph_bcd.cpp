// Decimal-real helpers of the graph view.

#include "backup/apps/graph/view/graph_bcd.h"

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"

namespace graphbcd {

BcdReal Log10(const BcdReal& a) {
  BcdReal r = a;
  BcdLog10(r);
  return r;
}

BcdReal Pow10(const BcdReal& a) {
  BcdReal r = a;
  BcdPow10(r);
  return r;
}

BcdReal ErrorValue(std::uint16_t code) {
  BcdReal r{};
  BcdMakeError(code, r);
  return r;
}

bool IsErrorValue(const BcdReal& a, std::uint16_t code) {
  return BcdKindOf(a) == BcdKind::Error && BcdErrorCode(a) == code;
}

bool RoundHalfUp(const BcdReal& v, long long* out, int* sign) {
  *sign = 0;
  if (!Finite(v)) return false;
  BcdReal r = v;
  BcdReal half{};
  BcdMakeHalf(half);
  BcdAdd(r, half);
  BcdIntPart(r);
  std::int32_t n = 0;
  if (BcdToInt32(r, n) != 0) {
    *sign = BcdValSign(r) < 0 ? -1 : 1;
    return false;
  }
  *out = n;
  return true;
}

}  // namespace graphbcd
