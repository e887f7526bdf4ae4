// Addition and subtraction. The IEEE rules for infinite doubles are the
// special-value rules of these operations (an infinity wins over a finite
// value, opposite infinities give NaN, which stores as undefined), so the
// infinities are simply read as infinite doubles.

#include "backup/algebra/kernel/decimal/bcd_add.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"

using namespace bcd_detail;

namespace {

template <class T> BcdStatus AddT(T& a, const T& b) {
  BcdStatus status = 0;
  if (SettleBinary(a, b, status)) return status;
  return Result(Read(a) + Read(b), a);
}

template <class T> BcdStatus SubT(T& a, const T& b) {
  BcdStatus status = 0;
  if (SettleBinary(a, b, status)) return status;
  return Result(Read(a) - Read(b), a);
}

}  // namespace

BcdStatus BcdAdd(BcdReal& a, const BcdReal& b) { return AddT(a, b); }
BcdStatus BcdSub(BcdReal& a, const BcdReal& b) { return SubT(a, b); }
BcdStatus BcdWideAdd(BcdWideReal& a, const BcdWideReal& b) { return AddT(a, b); }
BcdStatus BcdWideSub(BcdWideReal& a, const BcdWideReal& b) { return SubT(a, b); }
