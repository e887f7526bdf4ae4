#include "backup/algebra/simplify/elementary/cas_log_near_one.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

namespace {

// The split form keeps its 13 digits while the logarithms of numerator and
// denominator are below this many times the logarithm of the fraction.
constexpr long double kMostCancellation = 50.0L;
constexpr long double kLnTen = 2.302585092994045684017991454684364208L;

// |x| of a big integer, rounded at each byte (a few units of the last bit
// of a long double at most; 255 bytes stay far inside its range).
long double MagnitudeOf(const BigInt* x) {
  long double value = 0;
  for (int i = BigLength(x) - 1; i >= 0; --i) value = value * 256.0L + BigMagnitude(x)[i];
  return value;
}

}  // namespace

bool CasLogOfRatioNearOne(const BigInt* top, const BigInt* bottom, bool common, BcdReal* out) {
  BigInt* difference = BigSub(BigCopy(top), BigCopy(bottom));
  const long double q = MagnitudeOf(bottom);
  const long double d = BigIsNegative(difference) ? -MagnitudeOf(difference) : MagnitudeOf(difference);
  BigFree(difference);
  const long double t = d / q;
  if (!(q > 0) || !std::isfinite(t) || t <= -1.0L) return false;
  BcdLogOfOnePlus(t, common, *out);
  return true;
}

CasNode* CasDecimalLogOfFractionNearOne(const CasNode* x, bool common) {
  if (x == nullptr || x->opcode != kOpFraction || CasDecimalCommand() == 0 || CasKeepConstantsBesideReals() != 0 ||
      CasNumberSign(x) <= 0)
    return nullptr;
  BigInt* numerator = nullptr;
  BigInt* denominator = nullptr;
  CasSplitFraction(CasCopyTree(x), &numerator, &denominator);
  const long double p = MagnitudeOf(numerator);
  const long double q = MagnitudeOf(denominator);
  BcdReal value{};
  const bool near = CasLogOfRatioNearOne(numerator, denominator, common, &value);
  BigFree(numerator);
  BigFree(denominator);
  if (!near || !std::isfinite(p) || !std::isfinite(q)) return nullptr;
  const CasErrorCode error = CasRealStatusToError(value);
  const long double lnRatio =
      error != kCasOk ? 0.0L : static_cast<long double>(BcdToDouble(value)) * (common ? kLnTen : 1.0L);
  if (std::log(p) + std::log(q) <= kMostCancellation * std::fabs(lnRatio)) return nullptr;
  if (error != kCasOk) return CasNewErrorNode(error);
  return CasNewRealLeaf(CasRealFlushUnderflow(value));
}
