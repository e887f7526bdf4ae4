// Multiplication. Infinities read as infinite doubles: an infinity times a
// non-zero value takes the product of the signs, and zero times an infinity
// is NaN, which stores as undefined.

#include "backup/algebra/kernel/decimal/bcd_mul.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"

using namespace bcd_detail;

namespace {

template <class T> BcdStatus MulT(T& a, const T& b) {
  BcdStatus status = 0;
  if (SettleBinary(a, b, status)) return status;
  return Result(Read(a) * Read(b), a);
}

}  // namespace

BcdStatus BcdMul(BcdReal& a, const BcdReal& b) { return MulT(a, b); }

BcdStatus BcdSquare(BcdReal& x) {
  const BcdReal copy = x;
  return MulT(x, copy);
}

BcdStatus BcdWideMul(BcdWideReal& a, const BcdWideReal& b) { return MulT(a, b); }

BcdStatus BcdWideSquare(BcdWideReal& x) {
  const BcdWideReal copy = x;
  return MulT(x, copy);
}
