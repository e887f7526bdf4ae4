#include "backup/algebra/simplify/elementary/cas_log_near_one.h"

#include <cmath>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

namespace {

// The split form keeps its 13 digits while the logarithms of numerator and
// denominator are below this many times the logarithm of the fraction.
constexpr long double kMostCancellation = 50.0L;

// |x| of a big integer, rounded at each byte (a few units of the last bit
// of a long double at most).
long double MagnitudeOf(const BigInt* x) {
  long double value = 0;
  for (int i = BigLength(x) - 1; i >= 0; --i) value = value * 256.0L + BigMagnitude(x)[i];
  return value;
}

}  // namespace

CasNode* CasDecimalLogOfFractionNearOne(const CasNode* x, bool common) {
  if (x == nullptr || x->opcode != kOpFraction || CasDecimalCommand() == 0 || CasKeepConstantsBesideReals() != 0 ||
      CasNumberSign(x) <= 0)
    return nullptr;
  BigInt* numerator = nullptr;
  BigInt* denominator = nullptr;
  CasSplitFraction(CasCopyTree(x), &numerator, &denominator);
  const long double p = MagnitudeOf(numerator);
  const long double q = MagnitudeOf(denominator);
  // p - q exactly, before it is rounded.
  BigInt* difference = BigSub(numerator, BigCopy(denominator));
  const long double t = (BigIsNegative(difference) ? -MagnitudeOf(difference) : MagnitudeOf(difference)) / q;
  BigFree(difference);
  BigFree(denominator);
  if (!std::isfinite(p) || !std::isfinite(q) || !std::isfinite(t) || t <= -1.0L) return nullptr;
  if (std::log(p) + std::log(q) <= kMostCancellation * std::fabs(std::log1p(t))) return nullptr;
  BcdReal value{};
  BcdLogOfOnePlus(t, common, value);
  const CasErrorCode error = CasRealStatusToError(value);
  if (error != kCasOk) return CasNewErrorNode(error);
  return CasNewRealLeaf(CasRealFlushUnderflow(value));
}
