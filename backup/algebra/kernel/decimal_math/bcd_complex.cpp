// Decimal complex numbers: classification, the shared conventions, and the
// part-by-part operations.

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_settle.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"

#include <cstring>

using namespace bcd_complex_detail;

namespace {

// Undefined, TRUE, FALSE, or an error value too damaged to carry a code.
bool IsOdd(BcdKind k) {
  return k == BcdKind::Undefined || k == BcdKind::True || k == BcdKind::False || k == BcdKind::Error;
}

}  // namespace

namespace bcd_complex_detail {

// True means the operation is already answered: a holds the result and status the code to return.
// Errors are sought in the order a.re, a.im, b.re, b.im and go before undefined parts, so an
// undefined a.re with an error in b.im reports the error.
bool Settle(BcdComplex& a, const BcdComplex* b, BcdStatus& status) {
  status = 0;
  if (bcd_detail::IsReportableError(a.re)) {
    status = BcdErrorCode(a.re);
    return true;
  }
  const BcdReal* others[3] = {&a.im, b ? &b->re : nullptr, b ? &b->im : nullptr};
  for (const BcdReal* part : others) {
    if (part != nullptr && bcd_detail::IsReportableError(*part)) {
      // The error is copied first because part may point at a.im, which SetReal clears before the
      // code is read.
      const BcdReal error = *part;
      SetReal(a, error);
      status = BcdErrorCode(error);
      return true;
    }
  }
  bool odd = IsOdd(BcdKindOf(a.re)) || IsOdd(BcdKindOf(a.im));
  if (b != nullptr) odd = odd || IsOdd(BcdKindOf(b->re)) || IsOdd(BcdKindOf(b->im));
  if (odd) {
    BcdReal undefined{};
    BcdMakeUndefined(undefined);
    SetReal(a, undefined);
    // The status stays 0 here: undefined is a result, not an error.
    return true;
  }
  return false;
}

// A real failure is returned with z as it stands, so z.re must already hold its error value. The
// kind test on z.im also catches an error value that came with status 0.
BcdStatus Finish(BcdComplex& z, BcdStatus realStatus, BcdStatus imagStatus) {
  if (realStatus != 0) return realStatus;
  if (imagStatus != 0 || BcdKindOf(z.im) == BcdKind::Error) {
    z.re = z.im;
    return BcdErrorCode(z.re);
  }
  return 0;
}

// This tests the value, while BcdComplexKind tests the exponent word; a zero with a non-zero word
// is a zero part here, yet makes the number complex there.
bool IsZeroPart(const BcdReal& x) { return BcdKindOf(x) == BcdKind::Finite && BcdToDouble(x) == 0.0; }

// z.re is assigned before z.im is cleared, so x may be either part of z itself.
void SetReal(BcdComplex& z, const BcdReal& x) {
  z.re = x;
  std::memset(z.im.bytes, 0, sizeof z.im.bytes);
}

}  // namespace bcd_complex_detail

std::uint8_t BcdComplexKind(const BcdComplex& z) {
  if (BcdKindOf(z.re) == BcdKind::Error || BcdKindOf(z.im) == BcdKind::Error) return BcdComplexIsError;
  if (BcdKindOf(z.im) != BcdKind::Finite || BcdExponentWord(z.im) != 0) return BcdComplexIsComplex;
  return BcdComplexIsReal;
}

BcdStatus BcdComplexAdd(BcdComplex& a, const BcdComplex& b) {
  BcdStatus status = 0;
  if (Settle(a, &b, status)) return status;
  // With the copy, a and b may be the same object: a changes part by part while other keeps the
  // starting values.
  const BcdComplex other = b;
  // If the real parts fail, the imaginary parts are not added and a.im keeps its old value.
  if (const BcdStatus s = BcdAdd(a.re, other.re)) return s;
  return Finish(a, 0, BcdAdd(a.im, other.im));
}

BcdStatus BcdComplexSub(BcdComplex& a, const BcdComplex& b) {
  BcdStatus status = 0;
  if (Settle(a, &b, status)) return status;
  const BcdComplex other = b;
  if (const BcdStatus s = BcdSub(a.re, other.re)) return s;
  return Finish(a, 0, BcdSub(a.im, other.im));
}

BcdStatus BcdComplexMul(BcdComplex& a, const BcdComplex& b) {
  BcdStatus status = 0;
  if (Settle(a, &b, status)) return status;
  const BcdComplex other = b;
  // Two reals need one packed multiplication; a.im already has a zero exponent word and is left
  // alone.
  if (BcdComplexKind(a) == BcdComplexIsReal && BcdComplexKind(other) == BcdComplexIsReal) {
    return BcdMul(a.re, other.re);
  }
  // (p + qi)(c + di) = (pc - qd) + (qc + pd)i, in the wide kernel.
  BcdWideReal p, q, c, d;
  BcdUnpack(a.re, p);
  BcdUnpack(a.im, q);
  BcdUnpack(other.re, c);
  BcdUnpack(other.im, d);
  // BcdWideMul overwrites its first operand, so each of the four products starts from its own
  // copy. For (1 + 2i)(3 + 4i): re = 3 - 8 = -5 and im = 6 + 4 = 10.
  BcdWideReal re = p, qd = q, im = q, pd = p;
  BcdWideMul(re, c);
  BcdWideMul(qd, d);
  const BcdStatus realStatus = BcdWideSub(re, qd);
  BcdWideMul(im, c);
  BcdWideMul(pd, d);
  const BcdStatus imagStatus = BcdWideAdd(im, pd);
  // Both parts are packed before Finish, which may have to copy the imaginary error value into
  // a.re.
  BcdPack(re, a.re);
  BcdPack(im, a.im);
  return Finish(a, realStatus, imagStatus);
}

BcdStatus BcdComplexSquare(BcdComplex& z) {
  BcdStatus status = 0;
  if (Settle(z, nullptr, status)) return status;
  if (BcdComplexKind(z) == BcdComplexIsReal) return BcdSquare(z.re);
  const BcdComplex copy = z;
  return BcdComplexMul(z, copy);
}

BcdStatus BcdComplexNegate(BcdComplex& z) {
  BcdStatus status = 0;
  if (Settle(z, nullptr, status)) return status;
  if (const BcdStatus s = BcdNegate(z.re)) return s;
  return Finish(z, 0, BcdNegate(z.im));
}

// The result is a relation or an error code in one 16-bit value. z is settled in place, so an
// undefined part turns it into (undefined, 0) and gives BcdRelationError.
std::uint16_t BcdComplexIsZero(BcdComplex& z) {
  BcdStatus status = 0;
  if (Settle(z, nullptr, status)) return status != 0 ? status : static_cast<std::uint16_t>(BcdRelationError);
  return IsZeroPart(z.re) && IsZeroPart(z.im) ? BcdEqual : BcdUnequal;
}

// The moduli are formed in copies, so a changes only when the relation is an error, and b never
// does. Their statuses are not read: the comparison works on whatever ma.re and mb.re hold.
BcdRelation BcdComplexCompareAbs(BcdComplex& a, const BcdComplex& b) {
  BcdComplex ma = a;
  BcdComplex mb = b;
  BcdComplexAbs(ma);
  BcdComplexAbs(mb);
  const BcdRelation r = BcdCompare(ma.re, mb.re);
  if (r == BcdRelationError) SetReal(a, ma.re);
  return r;
}
