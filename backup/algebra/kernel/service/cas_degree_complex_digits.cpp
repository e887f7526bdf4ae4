#include "backup/algebra/kernel/service/cas_degree_complex_digits.h"

#include <cstdint>

#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_pi_complex_angle.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

namespace {

// A value as two exact real trees, real and imaginary part; null is 0.
struct Split {
  CasNode* re = nullptr;
  CasNode* im = nullptr;
};

void Free(Split& s) {
  if (s.re != nullptr) CasFreeTree(s.re);
  if (s.im != nullptr) CasFreeTree(s.im);
  s = Split{};
}

CasNode* Plus(CasNode* a, CasNode* b) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  return CasNewBinary(kOpSum, a, b);
}

CasNode* Times(CasNode* a, CasNode* b) {
  if (a == nullptr || b == nullptr) {
    if (a != nullptr) CasFreeTree(a);
    if (b != nullptr) CasFreeTree(b);
    return nullptr;
  }
  return CasNewBinary(kOpProduct, a, b);
}

CasNode* Minus(CasNode* a) { return a == nullptr ? nullptr : CasNewBinary(kOpProduct, CasNewMinusOne(), a); }

CasNode* CopyOrNull(const CasNode* a) { return a == nullptr ? nullptr : CasCopyTree(a); }

// The sign of a real constant on its exact angles: -1, 1, or 0 where
// neither the long-double bounds nor the big-integer digits settle it.
int SignOf(const CasNode* x) {
  CasBounds b{};
  if (CasValueBounds(x, &b)) {
    if (b.high < 0) return -1;
    if (b.low > 0) return 1;
  }
  CasNode* digits = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { digits = CasConstantByDigits(x, 13, false); });
  if (code == kCasErrBreak) CasRaiseError(code);
  int sign = 0;
  if (code == kCasOk && digits != nullptr && digits->opcode == kOpReal) {
    const double v = BcdToDouble(digits->u.real);
    sign = v < 0 ? -1 : (v > 0 ? 1 : 0);
  }
  if (digits != nullptr) CasFreeTree(digits);
  return sign;
}

// p/q of an exact exponent (q > 0, small); false for any other.
bool ExponentRatio(const CasNode* exponent, std::int64_t* p, std::int64_t* q) {
  CasNode* value = cas::ExactValueOf(CasCopyTree(exponent));
  bool ok = false;
  if (value->opcode == kOpInteger) {
    ok = CasSmallIntegerValue(value, p, 4);
    *q = 1;
  } else if (value->opcode == kOpFraction && value->count == 2) {
    ok = CasSmallIntegerValue(value->u.links.first, p, 2) && CasSmallIntegerValue(CasSecondOperand(value), q, 2) &&
         *q > 0;
  }
  CasFreeTree(value);
  return ok;
}

class Splitter {
 public:
  explicit Splitter(bool complex) : complex_(complex) {}
  bool held() const { return held_; }

  // x (borrowed) split into *out; false (nothing left in *out) where a form
  // is not split here.
  bool Of(const CasNode* x, Split* out, int depth = 0) {
    *out = Split{};
    if (x == nullptr || depth > 32) return false;
    if (x->opcode == kOpImagUnit) {
      held_ = true;
      out->im = CasNewOne();
      return true;
    }
    // A literal a + b i of two numbers.
    if (x->opcode == kOpComplex && x->count == 2 && x->u.links.first != nullptr) {
      held_ = true;
      out->re = CasIsZero(x->u.links.first) != 0 ? nullptr : CasCopyTree(x->u.links.first);
      out->im = CasIsZero(CasSecondOperand(x)) != 0 ? nullptr : CasCopyTree(CasSecondOperand(x));
      return true;
    }
    if (CasIsLeaf(x) || x->count == 0 || x->u.links.first == nullptr) {
      out->re = CasCopyTree(x);
      return true;
    }
    switch (x->opcode) {
      case kOpSum:
      case kOpSubtract: {
        bool first = true;
        for (const CasNode* operand : cas::OperandsOf(x)) {
          Split term;
          if (!Of(operand, &term, depth + 1)) {
            Free(*out);
            return false;
          }
          if (!first && x->opcode == kOpSubtract) {
            term.re = Minus(term.re);
            term.im = Minus(term.im);
          }
          first = false;
          out->re = Plus(out->re, term.re);
          out->im = Plus(out->im, term.im);
        }
        return true;
      }
      case kOpNegate: {
        if (!Of(x->u.links.first, out, depth + 1)) return false;
        out->re = Minus(out->re);
        out->im = Minus(out->im);
        return true;
      }
      case kOpProduct: {
        bool first = true;
        for (const CasNode* operand : cas::OperandsOf(x)) {
          Split factor;
          if (!Of(operand, &factor, depth + 1)) {
            Free(*out);
            return false;
          }
          if (first) {
            *out = factor;
            first = false;
            continue;
          }
          // (a + b i)(c + d i) = (ac - bd) + (ad + bc) i.
          Split product;
          product.re = Plus(Times(CopyOrNull(out->re), CopyOrNull(factor.re)),
                            Minus(Times(CopyOrNull(out->im), CopyOrNull(factor.im))));
          product.im = Plus(Times(CopyOrNull(out->re), CopyOrNull(factor.im)),
                            Times(CopyOrNull(out->im), CopyOrNull(factor.re)));
          Free(*out);
          Free(factor);
          *out = product;
        }
        return true;
      }
      case kOpDivide: {
        Split top;
        Split bottom;
        if (x->count != 2 || !Of(x->u.links.first, &top, depth + 1)) return false;
        if (!Of(CasSecondOperand(x), &bottom, depth + 1) || bottom.im != nullptr || bottom.re == nullptr) {
          Free(top);
          Free(bottom);
          return false;
        }
        CasNode* reciprocal = CasNewBinary(kOpPower, bottom.re, CasNewMinusOne());
        out->re = top.re == nullptr ? nullptr : Times(top.re, CasCopyTree(reciprocal));
        out->im = top.im == nullptr ? nullptr : Times(top.im, CasCopyTree(reciprocal));
        CasFreeTree(reciprocal);
        return true;
      }
      case kOpSqrt:
        return x->count == 1 && Root(x, x->u.links.first, 1, 2, out, depth);
      case kOpPower: {
        std::int64_t p = 0;
        std::int64_t q = 0;
        if (x->count == 2 && ExponentRatio(CasSecondOperand(x), &p, &q) && q > 1)
          return Root(x, x->u.links.first, p, q, out, depth);
        return Real(x, out, depth);
      }
      case kOpLn:
        return x->count == 1 && Log(x, out, depth);
      default:
        return Real(x, out, depth);
    }
  }

 private:
  // A node whose operands are all real is real itself (copied whole).
  bool Real(const CasNode* x, Split* out, int depth) {
    for (const CasNode* operand : cas::OperandsOf(x)) {
      Split part;
      if (!Of(operand, &part, depth + 1)) return false;
      const bool real = part.im == nullptr;
      Free(part);
      if (!real) return false;
    }
    out->re = CasCopyTree(x);
    return true;
  }

  // base^(p/q) (q > 1) of a real base: a negative base's principal value
  // |base|^(p/q) e^(p/q pi i), each part an exact tree; in Real mode an
  // even root of one has no value.
  bool Root(const CasNode* x, const CasNode* base, std::int64_t p, std::int64_t q, Split* out, int depth) {
    Split inner;
    if (!Of(base, &inner, depth + 1)) return false;
    const bool real = inner.im == nullptr && inner.re != nullptr;
    Free(inner);
    if (!real) return false;
    const int sign = SignOf(base);
    if (sign > 0) {
      out->re = CasCopyTree(x);
      return true;
    }
    if (sign == 0) return false;
    held_ = true;
    if (!complex_) {
      if (q % 2 == 0) CasRaiseError(kCasErrNonReal);
      return false;  // an odd root's real value is the usual road's
    }
    // |base|^(p/q) turned by p/q of a half turn, whole turns off.
    const std::int64_t turn = ((p % (2 * q)) + 2 * q) % (2 * q);
    if (q > 0x7fff || turn > 0x7fff) return false;
    CasNode* magnitude =
        CasNewBinary(kOpPower, Minus(CasCopyTree(base)),
                     CasNewFraction(static_cast<std::int16_t>(p), static_cast<std::int16_t>(q)));
    if (2 * turn == q || 2 * turn == 3 * q) {
      out->im = 2 * turn == q ? magnitude : Minus(magnitude);
      return true;
    }
    // The turn as an angle of the unit: 180 turn/q degrees, or pi turn/q.
    auto angle = [&] {
      return CasNewBinary(kOpProduct, CasGetAngleMode() == 0 ? CasNewOneEighty() : CasNewPi(),
                          CasNewFraction(static_cast<std::int16_t>(turn), static_cast<std::int16_t>(q)));
    };
    out->re = Times(CasCopyTree(magnitude), CasNewUnary(kOpCos, angle()));
    out->im = Times(magnitude, CasNewUnary(kOpSin, angle()));
    return true;
  }

  // ln u of a real u: ln(-u) + pi i for a negative one; Non-Real in Real
  // mode.
  bool Log(const CasNode* x, Split* out, int depth) {
    const CasNode* u = x->u.links.first;
    Split inner;
    if (!Of(u, &inner, depth + 1)) return false;
    const bool real = inner.im == nullptr && inner.re != nullptr;
    Free(inner);
    if (!real) return false;
    const int sign = SignOf(u);
    if (sign > 0) {
      out->re = CasCopyTree(x);
      return true;
    }
    if (sign == 0) return false;
    held_ = true;
    if (!complex_) CasRaiseError(kCasErrNonReal);
    out->re = CasNewUnary(kOpLn, Minus(CasCopyTree(u)));
    out->im = CasNewPi();
    return true;
  }

  bool complex_;
  bool held_ = false;
};

// 13 digits of a real part (borrowed; null is 0) rounded once; false where
// the big-integer bounds do not settle them.
bool PartDigits(const CasNode* part, BcdReal* out) {
  if (part == nullptr) {
    *out = BcdReal{};
    return true;
  }
  CasNode* digits = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { digits = CasConstantByDigits(part, 13, false); });
  if (code == kCasErrBreak) CasRaiseError(code);
  const bool ok = code == kCasOk && digits != nullptr && digits->opcode == kOpReal;
  if (ok) *out = digits->u.real;
  if (digits != nullptr) CasFreeTree(digits);
  return ok;
}

}  // namespace

namespace cas {

CasNode* DegreeComplexSureValue(const CasNode* exact) {
  const bool complex = CasComplexAllowed() != 0;
  Splitter splitter(complex);
  Split parts;
  bool split = false;
  // A step that fails here is the usual road's to report; Non-Real is this
  // reading's own answer.
  const CasErrorCode code = cas::RunGuarded([&] { split = splitter.Of(exact, &parts); });
  if (code == kCasErrBreak || code == kCasErrNonReal) CasRaiseError(code);
  if (code != kCasOk || !split) return nullptr;
  CasNode* value = nullptr;
  BcdComplex w{};
  if (complex && splitter.held() && PartDigits(parts.re, &w.re) && PartDigits(parts.im, &w.im))
    value = parts.im == nullptr ? CasNewRealLeaf(w.re) : CasDecimalComplexForm(w);
  Free(parts);
  return value;
}

}  // namespace cas
