// A sum of rational multiples of pi and rationals, rounded once.

#include "backup/algebra/simplify/approx/cas_pi_rational_sum.h"

#include <cmath>
#include <cstdint>

#include "backup/algebra/functions/cas_rational.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"

namespace {

// The sum's kernel keeps parts below this exact; the running fractions'
// products are checked against it (an integer past 2^24 beside 6000000pi
// is read too).
constexpr std::int64_t kReach = std::int64_t{1} << 52;

// Integers of up to six bytes; a lone value reads seven (wide), so that a
// numerator of 2^48 or more (360000002520001/1000000007 degrees) is still
// taken exactly. A sum keeps six: a relation decides 3141592653589793/10^15
// - pi on its bounds, not on the wide sum's decimal.
bool ReadInteger(const CasNode* node, std::int64_t* value, bool wide) {
  return CasSmallIntegerValue(node, value, wide ? 7 : 6) && (*value < 0 ? -*value : *value) < kReach;
}

const CasNode* Second(const CasNode* node) {
  return node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
}

bool ReadRational(const CasNode* node, std::int64_t* n, std::int64_t* d, bool wide) {
  *d = 1;
  if (node->opcode == kOpInteger) return ReadInteger(node, n, wide);
  return node->opcode == kOpFraction && node->count == 2 && ReadInteger(node->u.links.first, n, wide) &&
         ReadInteger(Second(node), d, wide) && *d > 0;
}

// pi, or a rational times pi.
bool ReadPiMultiple(const CasNode* node, std::int64_t* n, std::int64_t* d, bool wide) {
  if (node->opcode == kOpPi) {
    *n = 1;
    *d = 1;
    return true;
  }
  if (node->opcode != kOpProduct || node->count != 2 || node->u.links.first == nullptr) return false;
  const CasNode* first = node->u.links.first;
  const CasNode* second = Second(node);
  if (second == nullptr) return false;
  if (second->opcode == kOpPi) return ReadRational(first, n, d, wide);
  if (first->opcode == kOpPi) return ReadRational(second, n, d, wide);
  return false;
}

bool Add(std::int64_t n, std::int64_t d, std::int64_t* numerator, std::int64_t* denominator) {
  std::int64_t left = 0;
  std::int64_t right = 0;
  std::int64_t sum = 0;
  std::int64_t product = 0;
  if (__builtin_mul_overflow(*numerator, d, &left) || __builtin_mul_overflow(n, *denominator, &right) ||
      __builtin_add_overflow(left, right, &sum) || __builtin_mul_overflow(*denominator, d, &product))
    return false;
  if (sum <= -kReach || sum >= kReach || product >= kReach) return false;
  *numerator = sum;
  *denominator = product;
  return true;
}

// One term of such a sum added into parts; *pi or *rational set by its kind.
bool AddTerm(const CasNode* term, BcdPiSumExact* parts, bool* pi, bool* rational, bool wide = false) {
  std::int64_t n = 0;
  std::int64_t d = 1;
  if (ReadPiMultiple(term, &n, &d, wide)) {
    *pi = true;
    return Add(n, d, &parts->numerator, &parts->denominator);
  }
  if (ReadRational(term, &n, &d, wide)) {
    *rational = true;
    return Add(n, d, &parts->whole, &parts->wholeDenominator);
  }
  return false;
}

// A lone integer or fraction p/q split by the whole number scale*q:
// p = *whole * scale*q + *rest, both read exactly, *rest of p's sign and
// below scale*q in size; *q the fraction's denominator (1 for an
// integer). False for any other tree, for scale*q out of reach, or for a
// quotient past 2^52.
bool SplitByDenominator(const CasNode* value, std::int64_t scale, std::int64_t* whole, std::int64_t* rest,
                        std::int64_t* q) {
  const CasNode* top = value;
  *q = 1;
  if (value->opcode == kOpFraction) {
    if (value->count != 2 || !CasSmallIntegerValue(Second(value), q, 7) || *q <= 0 || *q >= kReach / scale)
      return false;
    top = value->u.links.first;
  }
  if (top == nullptr || top->opcode != kOpInteger || top->u.integer == nullptr || BigIsSpecial(top->u.integer))
    return false;
  BigInt* remainder = nullptr;
  BigInt* quotient =
      BigDivMod(BigCopy(top->u.integer), BigFromScaledDecimal(static_cast<std::uint64_t>(*q * scale), 0), &remainder);
  const bool read = CasSmallBigIntValue(quotient, whole, 7) && CasSmallBigIntValue(remainder, rest, 7) &&
                    *whole > -kReach && *whole < kReach;
  BigFree(quotient);
  BigFree(remainder);
  return read;
}

// A lone integer or fraction of degrees past reach, less its whole turns:
// p/q and (p rem 360q)/q have the same sine, cosine and tangent, and the
// remainder is in reach where 360q is.
bool ReadTurnReduced(const CasNode* value, std::int64_t* n, std::int64_t* d) {
  constexpr std::int64_t kTurn = 360;
  std::int64_t turns = 0;
  // An angle of 9E9 degrees or more is the kernel's to refuse, reduced or not.
  constexpr std::int64_t kMostTurns = 25000000;
  if (!SplitByDenominator(value, kTurn, &turns, n, d) || turns <= -kMostTurns || turns >= kMostTurns) return false;
  return true;
}

// A lone fraction p/q whose denominator is past reach: its whole part a,
// and its proper fraction r/q as n/2^51 plus the rest, below 2^-51 in size,
// as a real of 13 digits: p/q to some 1E-29, where its 13-digit quotient
// past 10^4 was off from the 16th decimal.
bool ReadWideDenominator(const CasNode* value, BcdPiSumExact* parts) {
  constexpr std::uint64_t kScale = std::uint64_t{1} << 51;
  if (value->opcode != kOpFraction || value->count != 2) return false;
  const CasNode* top = value->u.links.first;
  const CasNode* bottom = Second(value);
  const auto plain = [](const CasNode* n) {
    return n != nullptr && n->opcode == kOpInteger && n->u.integer != nullptr && !BigIsSpecial(n->u.integer);
  };
  if (!plain(top) || !plain(bottom) || BigIsNegative(bottom->u.integer)) return false;
  BigInt* r = nullptr;
  BigInt* a = BigDivMod(BigCopy(top->u.integer), BigCopy(bottom->u.integer), &r);
  BigInt* rest = nullptr;
  BigInt* n = BigDivMod(BigMul(r, BigFromScaledDecimal(kScale, 0)), BigCopy(bottom->u.integer), &rest);
  std::int64_t whole = 0;
  std::int64_t numerator = 0;
  const bool read = CasSmallBigIntValue(a, &whole, 7) && whole > -kReach && whole < kReach &&
                    CasSmallBigIntValue(n, &numerator, 7);
  BigFree(a);
  BigFree(n);
  if (!read) {
    BigFree(rest);
    return false;
  }
  CasErrorCode error = kCasOk;
  const BcdReal tail = CasRatToReal(rest, BigMul(BigCopy(bottom->u.integer), BigFromScaledDecimal(kScale, 0)), &error);
  if (error != kCasOk || BcdKindOf(tail) != BcdKind::Finite) return false;
  // Below 1E-30 the rest is far past any digit shown beside a whole or a
  // 2^-51 part; alone it is the whole angle (1/10^50), which the kernel
  // cannot take that small: the usual approximation serves.
  constexpr double kSmallestTail = 1e-30;
  const bool tiny = std::fabs(BcdToDouble(tail)) < kSmallestTail;
  if (tiny && whole == 0 && numerator == 0) return false;
  parts->tail = tiny ? BcdReal{} : tail;
  parts->integer = whole;
  parts->whole = numerator;
  parts->wholeDenominator = static_cast<std::int64_t>(kScale);
  return true;
}

}  // namespace

bool CasReadDegreeAngleValue(const CasNode* value, BcdPiSumExact* exact) {
  if (value == nullptr) return false;
  if (CasReadPiRationalValue(value, exact)) return true;
  BcdPiSumExact parts;
  if (!ReadTurnReduced(value, &parts.whole, &parts.wholeDenominator)) return false;
  *exact = parts;
  return true;
}

bool CasReadRadianAngleValue(const CasNode* value, BcdPiSumExact* exact) {
  if (value == nullptr) return false;
  if (CasReadPiRationalValue(value, exact)) return true;
  BcdPiSumExact parts;
  if (!SplitByDenominator(value, 1, &parts.integer, &parts.whole, &parts.wholeDenominator) &&
      !ReadWideDenominator(value, &parts))
    return false;
  *exact = parts;
  return true;
}

bool CasReadPiRationalSum(const CasNode* sum, BcdPiSumExact* exact) {
  if (sum == nullptr || sum->opcode != kOpSum || sum->count < 2 || sum->u.links.first == nullptr) return false;
  BcdPiSumExact parts;
  bool pi = false;
  bool rational = false;
  for (const CasNode* term : cas::OperandsOf(sum))
    if (!AddTerm(term, &parts, &pi, &rational)) return false;
  if (!pi || !rational) return false;
  *exact = parts;
  return true;
}

bool CasReadPiRationalValue(const CasNode* value, BcdPiSumExact* exact) {
  if (value == nullptr) return false;
  BcdPiSumExact parts;
  bool pi = false;
  bool rational = false;
  if (value->opcode == kOpSum) {
    if (value->count < 1 || value->u.links.first == nullptr) return false;
    for (const CasNode* term : cas::OperandsOf(value))
      if (!AddTerm(term, &parts, &pi, &rational)) return false;
  } else if (!AddTerm(value, &parts, &pi, &rational, true)) {
    return false;
  }
  *exact = parts;
  return true;
}

CasNode* CasApproximatePiRationalSum(const CasNode* sum) {
  BcdPiSumExact exact;
  BcdReal value{};
  if (!CasReadPiRationalSum(sum, &exact) || !BcdPiMultipleSum(exact, nullptr, 0, value) ||
      BcdKindOf(value) != BcdKind::Finite)
    return nullptr;
  return CasNewRealLeaf(CasRealFlushUnderflow(value));
}

CasNode* CasDegreeTrigOfPiRational(std::uint8_t opcode, const BcdPiSumExact& exact) {
  if (opcode != kOpSin && opcode != kOpCos && opcode != kOpTan) return nullptr;
  const BcdDegreeFunction function = opcode == kOpSin   ? BcdDegreeFunction::kSin
                                     : opcode == kOpCos ? BcdDegreeFunction::kCos
                                                        : BcdDegreeFunction::kTan;
  BcdReal value{};
  const int status = BcdDegreeTrigOfPiMultipleSum(function, exact, nullptr, 0, value);
  if (status == kBcdDegreePole) return CasNewUnsignedInfinity();
  if (status != kBcdDegreeDone || BcdKindOf(value) != BcdKind::Finite) return nullptr;
  return CasNewRealLeaf(CasRealFlushUnderflow(value));
}

CasNode* CasRadianTrigOfRational(std::uint8_t opcode, const CasNode* angle) {
  if (opcode != kOpSin && opcode != kOpCos && opcode != kOpTan) return nullptr;
  if (angle == nullptr || (angle->opcode != kOpInteger && angle->opcode != kOpFraction)) return nullptr;
  BcdPiSumExact exact;
  if (!CasReadRadianAngleValue(angle, &exact)) return nullptr;
  const BcdPiSumFunction function = opcode == kOpSin   ? BcdPiSumFunction::kSin
                                    : opcode == kOpCos ? BcdPiSumFunction::kCos
                                                       : BcdPiSumFunction::kTan;
  BcdReal value{};
  if (!BcdTrigOfPiMultipleSum(function, exact, nullptr, 0, value) || BcdKindOf(value) != BcdKind::Finite)
    return nullptr;
  return CasNewRealLeaf(CasRealFlushUnderflow(value));
}
