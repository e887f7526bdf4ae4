#include "backup/algebra/simplify/approx/cas_bounds_rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_exact_zero.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"

namespace {

constexpr int kDigits = 13;

struct Rounded {
  std::string digits;  // kDigits of them, the first not 0
  int exponent = 0;    // of the first digit
  bool negative = false;
};

// Powers of ten a long double holds exactly (5^27 fits its 64 bits).
constexpr int kMostExactPower = 27;

long double ExactPowerOfTen(int n) {
  long double p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// |v| rounded as below, from one scaling of |v| by an exact power of ten
// into [1E12, 1E13): that product's one rounding moves it by at most
// 6E-7, so wherever the part below the 13th digit lies further than 1E-4
// from a half it rounds as the exact value does. False (the digits are
// then printed) near a half, near the ends of the 13 digits, and past the
// exact powers. Printing costs most of a constant's rounding, and a
// numeric search rounds one for each of its points.
bool RoundHalfUpScaled(long double magnitude, Rounded* out) {
  if (!(magnitude > 1e-16L && magnitude < 1e40L)) return false;
  const int exponent = static_cast<int>(std::floor(std::log10(static_cast<double>(magnitude))));
  const int shift = kDigits - 1 - exponent;
  if (shift > kMostExactPower || shift < -kMostExactPower) return false;
  const long double scaled =
      shift >= 0 ? magnitude * ExactPowerOfTen(shift) : magnitude / ExactPowerOfTen(-shift);
  if (!(scaled >= 1e12L + 1 && scaled < 1e13L - 1)) return false;
  const long double whole = std::floor(scaled);
  const long double part = scaled - whole;
  if (std::fabs(part - 0.5L) < 1e-4L) return false;
  auto n = static_cast<unsigned long long>(whole);
  if (part > 0.5L) ++n;
  if (n == 10000000000000ULL) {
    out->digits = "1" + std::string(kDigits - 1, '0');
    out->exponent = exponent + 1;
  } else {
    out->digits = std::to_string(n);
    out->exponent = exponent;
  }
  return true;
}

// |v| rounded half up to 13 significant digits. The 40 digits printed are
// exact well past any tie a long double can come near.
bool RoundHalfUp(long double v, Rounded* out) {
  if (!std::isfinite(static_cast<double>(v)) || v == 0) return false;
  if (RoundHalfUpScaled(std::fabs(v), out)) {
    out->negative = v < 0;
    return true;
  }
  char text[80];
  std::snprintf(text, sizeof text, "%.40Le", std::fabs(v));
  std::string digits;
  const char* p = text;
  for (; *p != '\0' && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  if (*p != 'e' || digits.size() <= static_cast<std::size_t>(kDigits)) return false;
  int exponent = std::atoi(p + 1);
  const bool up = digits[kDigits] >= '5';
  digits.resize(kDigits);
  if (up) {
    int i = kDigits - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      digits = "1" + std::string(kDigits - 1, '0');
      ++exponent;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  out->digits = digits;
  out->exponent = exponent;
  out->negative = v < 0;
  return true;
}

}  // namespace

bool CasBoundsRounded(const CasBounds& b, BcdReal* out) {
  Rounded low;
  Rounded high;
  if (!RoundHalfUp(b.low, &low) || !RoundHalfUp(b.high, &high)) return false;
  if (low.negative != high.negative || low.exponent != high.exponent || low.digits != high.digits) return false;
  // 0.d1d2... times 10^point.
  const int point = low.exponent + 1;
  if (point < -998 || point > 999) return false;
  BcdReal value{};
  if (BcdFromDigits(low.digits.c_str(), static_cast<std::int16_t>(point), low.negative, value) != 0 ||
      BcdKindOf(value) != BcdKind::Finite)
    return false;
  *out = value;
  return true;
}

namespace {

// The kernel's largest radian angle: sin, cos and tan refuse larger ones.
constexpr long double kRadianLimit = 1.57079632679489e8L;

// sin(1_E9) is refused as sin(1.6_E8) is.
bool PastRadianLimit(const CasNode* x) {
  if (CasIsLeaf(x) || x->count == 0 || x->u.links.first == nullptr) return false;
  if ((x->opcode == kOpSin || x->opcode == kOpCos || x->opcode == kOpTan) && x->count == 1) {
    CasBounds angle{};
    if (CasValueBounds(x->u.links.first, &angle) &&
        (std::fabs(angle.low) >= kRadianLimit || std::fabs(angle.high) >= kRadianLimit))
      return true;
  }
  for (const CasNode* operand : cas::OperandsOf(x))
    if (PastRadianLimit(operand)) return true;
  return false;
}

}  // namespace

bool CasBoundsPastRadianLimit(const CasNode* x) { return CasGetAngleMode() == 1 && PastRadianLimit(x); }

CasNode* CasRoundedConstant(const CasNode* x) {
  if (x == nullptr || CasTreeHasOpcode(x, kOpName) != 0) return nullptr;
  if (CasBoundsPastRadianLimit(x)) return nullptr;
  CasBounds bounds{};
  BcdReal value{};
  if (!CasValueBounds(x, &bounds) || !CasBoundsRounded(bounds, &value)) return nullptr;
  return CasNewRealLeaf(CasRealFlushUnderflow(value));
}

namespace {

bool IsExactConstantValue(const CasNode* x) {
  if (x == nullptr || CasIsRelation(x) != 0) return false;
  switch (x->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpReal:
    case kOpList:
    case kOpMatrix:
      return false;
    default:
      return CasTreeHasOpcode(x, kOpReal) == 0 && CasTreeHasOpcodeTriple(x, kOpComplex, kOpImagUnit, kOpList) == 0;
  }
}

// An angle (borrowed) in radians past the kernel's largest, or one whose
// size the long double bounds do not give: in degree mode an angle without
// pi is in degrees.
bool PastKernelAngle(const CasNode* x) {
  if (CasIsLeaf(x) || x->count == 0 || x->u.links.first == nullptr) return false;
  if ((x->opcode == kOpSin || x->opcode == kOpCos || x->opcode == kOpTan) && x->count == 1) {
    CasBounds angle{};
    if (!CasValueBounds(x->u.links.first, &angle)) return true;
    long double size = std::fmax(std::fabs(angle.low), std::fabs(angle.high));
    if (CasGetAngleMode() == 0 && CasTreeHasOpcode(x->u.links.first, kOpPi) == 0)
      size *= 3.14159265358979323846264338327950288L / 180;
    if (!(size < kRadianLimit)) return true;
  }
  for (const CasNode* operand : cas::OperandsOf(x))
    if (PastKernelAngle(operand)) return true;
  return false;
}

// Past this size the big-integer bounds would cost more than the value is
// worth.
constexpr int kMostTrigNodes = 48;

// A constant with sin, cos or tan of a large angle in it: the long double
// bounds hold such an angle to some 1E-19 of itself, too little to fix 13
// digits of the function, and the 13-digit steps round the angle first,
// whose error the function carries on: sin(sqrt(2)*10^6) showed
// 0.4764551047157 for 0.4764551882825. The big-integer bounds take the
// angle exact. Null where they do not settle, or the kernel would refuse
// the angle (its Domain error stands).
CasNode* TrigByBigDigits(const CasNode* x) {
  if (CasTreeHasOpcodePair(x, kOpSin, kOpCos) == 0 && CasTreeHasOpcode(x, kOpTan) == 0) return nullptr;
  if (CasTreeHasOpcodePair(x, kOpName, kOpAns) != 0 || CasCountNodes(x) > kMostTrigNodes || PastKernelAngle(x))
    return nullptr;
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { value = CasConstantByDigits(x, 13, false); });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code == kCasOk && value != nullptr && value->opcode == kOpReal) return value;
  if (value != nullptr) CasFreeTree(value);
  return nullptr;
}

CasNode* RoundedInPlace(CasNode* x) {
  if (!IsExactConstantValue(x)) return x;
  CasNode* value = CasRoundedConstant(x);
  if (value == nullptr && CasIsAssistMode() == 0) value = TrigByBigDigits(x);
  // An Assistant result shows its sum as written, not the number it makes.
  if (value == nullptr && CasIsSumOrScaledSum(x) && CasIsAssistMode() == 0) value = CasExactRationalValue(x);
  if (value == nullptr) return x;
  CasFreeTree(x);
  return value;
}

}  // namespace

CasNode* CasRoundedConstantResult(CasNode* tree) {
  if (tree == nullptr || CasDecimalCommand() == 0) return tree;
  if (tree->opcode != kOpList) return RoundedInPlace(tree);
  if (tree->count == 0 || tree->u.links.first == nullptr) return tree;
  tree->u.links.first = RoundedInPlace(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = RoundedInPlace(cell->operand);
  return tree;
}
