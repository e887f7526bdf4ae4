/*
 * Folds the rational arc tangents of a radian sum into at most one, plus a multiple of pi/2. Terms
 * are split into angles and the rest; the angles multiply exactly as Gaussian integers, while a
 * parallel floating-point sum recovers the whole turns that the product loses. Each refusal
 * returns before any node is built or freed, so the caller then gets its own tree back unchanged.
 */
#include "backup/algebra/simplify/approx/cas_arctan_sum.h"

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace {

constexpr std::int64_t kLargest = std::int64_t{1} << 31;
constexpr std::int64_t kMostTimes = 16;

struct Gaussian {
  std::int64_t re = 1;
  std::int64_t im = 0;
};

// One term (times/over)*tan^-1(p/q) with q > 0: a sum divided by 3 has
// thirds of its arc tangents.
struct ArcTangent {
  std::int64_t times = 1;
  std::int64_t over = 1;
  std::int64_t p = 0;
  std::int64_t q = 1;
};

bool SmallInteger(const CasNode* node, std::int64_t* value) {
  return CasSmallIntegerValue(node, value) && *value > -32768 && *value < 32768;
}

// On false, out may be partly written, so the caller passes a fresh one for each term. A bare arc
// tangent keeps the defaults 1/1 as its multiple.
bool ReadArcTangent(const CasNode* term, ArcTangent* out) {
  if (term->opcode == kOpProduct && term->count == 2) {
    const CasNode* c = term->u.links.first;
    const bool read = c->opcode == kOpFraction && c->count == 2
                          ? SmallInteger(c->u.links.first, &out->times) && SmallInteger(c->u.links.cells->operand, &out->over)
                          : SmallInteger(c, &out->times);
    if (!read || out->times == 0 || out->times > kMostTimes || out->times < -kMostTimes || out->over <= 0 ||
        out->over > kMostTimes)
      return false;
    term = term->u.links.cells->operand;
  }
  if (term->opcode != kOpAtan || term->count != 1) return false;
  const CasNode* r = term->u.links.first;
  if (r->opcode == kOpInteger) return SmallInteger(r, &out->p);
  return r->opcode == kOpFraction && r->count == 2 && SmallInteger(r->u.links.first, &out->p) &&
         SmallInteger(r->u.links.cells->operand, &out->q) && out->q > 0;
}

bool Small(std::int64_t x) { return x < kLargest && x > -kLargest; }

// z*(q+ip), divided by the common factor of its parts; false past 2^31.
bool Multiply(Gaussian* z, std::int64_t q, std::int64_t p) {
  // With parts below 2^31 and factors below 2^15, each product stays under 2^46, so 64 bits cannot
  // overflow before the check.
  const std::int64_t re = z->re * q - z->im * p;
  const std::int64_t im = z->re * p + z->im * q;
  if (!Small(re) || !Small(im)) return false;
  // Dividing by a positive factor leaves the argument alone and slows growth: (2+i)(3+i) = 5+5i
  // becomes 1+i.
  const std::int64_t g = std::gcd(re, im);
  z->re = g > 1 ? re / g : re;
  z->im = g > 1 ? im / g : im;
  return true;
}

CasNode* Integer(std::int64_t x) { return CasNewIntegerFromInt(static_cast<std::int32_t>(x)); }

}  // namespace

CasNode* CasJoinArcTangents(CasNode* sum) {
  if (sum == nullptr || sum->opcode != kOpSum || CasGetAngleMode() == 0) return sum;
  std::vector<ArcTangent> angles;
  std::vector<const CasNode*> rest;
  for (const CasNode* term : cas::OperandsOf(sum)) {
    ArcTangent a;
    if (ReadArcTangent(term, &a))
      angles.push_back(a);
    else
      rest.push_back(term);
  }
  if (angles.size() < 2) return sum;
  // The whole multiples of the angles over their common denominator.
  std::int64_t over = 1;
  // Multiples 1/2 and 1/3 give 6, and become 3 and 2 below.
  for (const ArcTangent& a : angles) over = std::lcm(over, a.over);
  if (over > kMostTimes) return sum;
  Gaussian z;
  double angle = 0;
  for (const ArcTangent& a : angles) {
    const std::int64_t times = a.times * (over / a.over);
    // A negative multiple turns backwards, by the conjugate q-ip.
    const std::int64_t p = times > 0 ? a.p : -a.p;
    for (std::int64_t k = 0; k < (times > 0 ? times : -times); ++k)
      if (!Multiply(&z, a.q, p)) return sum;
    angle += static_cast<double>(times) * std::atan(static_cast<double>(a.p) / static_cast<double>(a.q));
  }
  // The sum is arg(z) and whole turns; the double value only picks the
  // turn, which it is nowhere near deciding wrongly.
  const double pi = std::acos(-1.0);
  const double principal = std::atan2(static_cast<double>(z.im), static_cast<double>(z.re));
  std::int64_t quarters = 4 * std::llround((angle - principal) / (2 * pi));
  CasNode* joined = nullptr;
  if (z.re == 0) {
    quarters += z.im > 0 ? 1 : -1;
  } else {
    // The arc tangent of im/re misses half a turn when re is negative. For 5tan^-1(1), z is -1-i
    // and the turn count gives 4 quarters; less 2 that leaves pi, plus tan^-1(1), which is 5pi/4.
    if (z.re < 0) quarters += z.im >= 0 ? 2 : -2;
    if (z.im != 0) joined = CasMakeUnary(kOpAtan, CasMakeQuotient(Integer(z.im), Integer(z.re)));
  }
  if (quarters != 0) {
    CasNode* turn = CasMakeProduct(CasMakeQuotient(Integer(quarters), Integer(2)), CasNewPi());
    joined = joined == nullptr ? turn : CasMakeSum(joined, turn);
  }
  if (joined == nullptr) joined = CasNewZero();
  // Only the angles were scaled by over, so this division must precede adding the rest.
  if (over > 1) joined = CasMakeQuotient(joined, Integer(over));
  // The rest still points into sum, so its terms are copied before sum is freed.
  for (const CasNode* term : rest) joined = CasMakeSum(joined, CasCopyTree(term));
  CasFreeTree(sum);
  return joined;
}
