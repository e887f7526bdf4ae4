#include "backup/algebra/calculus/sums/cas_periodic_range.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "backup/algebra/calculus/sums/cas_sum_sign_internal.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas::sums {

namespace {

constexpr std::int64_t kWidestBound = std::int64_t{1} << 30;
// Past these the pieces cost more than they save, and the sign stays.
constexpr int kMostDegree = 8;
constexpr std::int64_t kMostPeriod = 720;

CasNode* NewInt(std::int64_t value) { return CasNewIntegerFromInt(static_cast<std::int32_t>(value)); }

// The term at k = value, or null when that is no rational number.
CasNode* RationalAt(const CasNode* term, const CasNode* k, std::int64_t value) {
  CasNode* at = NewInt(value);
  CasNode* t = TermAt(term, k, at);
  CasFreeTree(at);
  if (CasIsRationalNumber(t) != 0) return t;
  CasFreeTree(t);
  return nullptr;
}

// The numerator and the (positive) denominator of a rational number, as
// far as they fit; either pointer may be null.
bool WholeParts(const CasNode* number, std::int64_t* numerator, std::int64_t* denominator) {
  CasNode* top = nullptr;
  CasNode* below = nullptr;
  CasSplitNumDen(CasCopyTree(number), &top, &below);
  std::int64_t n = 0;
  std::int64_t d = 0;
  const bool ok = CasSmallIntegerValue(top, &n, 4) && CasSmallIntegerValue(below, &d, 4) && d != 0;
  CasFreeTree(top);
  CasFreeTree(below);
  if (!ok) return false;
  if (numerator != nullptr) *numerator = d < 0 ? -n : n;
  if (denominator != nullptr) *denominator = d < 0 ? -d : d;
  return true;
}

// How a part of the term depends on k: its degree as a polynomial along a
// residue class of the period, and whether it holds a mod or piecewise.
struct Shape {
  bool ok = true;
  int degree = 0;
  std::int64_t period = 1;
  bool pieces = false;
};

Shape Fail() {
  Shape s;
  s.ok = false;
  return s;
}

class Analysis {
 public:
  Analysis(const CasNode* k, std::int64_t lo, std::int64_t hi) : k_(k), lo_(lo), hi_(hi) {}

  Shape Of(const CasNode* node) {
    if (CasIsRationalNumber(node) != 0) return Shape{};
    switch (node->opcode) {
      case kOpName: {
        if (CasTreesEqual(node, k_) == 0) return Fail();
        Shape s;
        s.degree = 1;
        return s;
      }
      case kOpSum:
      case kOpProduct:
      case kOpNegate: {
        Shape s;
        for (const CasNode* operand : cas::OperandsOf(node)) {
          const Shape part = Of(operand);
          if (!Join(&s, part)) return Fail();
          s.degree = node->opcode == kOpProduct ? s.degree + part.degree : std::max(s.degree, part.degree);
        }
        return Bounded(s);
      }
      case kOpPower: return Power(node);
      case kOpMod: return Mod(node);
      case kOpInt:
      case kOpIntg:
      case kOpFrac: return Step(node);
      case kOpPiecewise: return Piecewise(node);
      default: return Fail();
    }
  }

  // The points at which some condition may change its truth, each a piece
  // of its own.
  const std::vector<std::int64_t>& Cuts() const { return cuts_; }

 private:
  static bool Join(Shape* s, const Shape& part) {
    if (!part.ok) return false;
    s->period = std::lcm(s->period, part.period);
    s->pieces = s->pieces || part.pieces;
    return s->period <= kMostPeriod;
  }

  static Shape Bounded(const Shape& s) { return s.degree > kMostDegree ? Fail() : s; }

  Shape Power(const CasNode* node) {
    const Shape base = Of(node->u.links.first);
    const CasNode* exponent = CasSecondOperand(node);
    std::int64_t e = 0;
    if (!base.ok || CasTreeContains(k_, exponent) != 0 || !CasSmallIntegerValue(exponent, &e, 1)) return Fail();
    Shape s = base;
    if (base.degree == 0) return s;  // a repeating base: its values recur
    if (e < 0) return Fail();
    s.degree = base.degree * static_cast<int>(e);
    return Bounded(s);
  }

  // mod(a*k+b, m) repeats once a*P/m is whole, and is constant along each
  // residue class of that period P.
  Shape Mod(const CasNode* node) {
    if (node->count != 2) return Fail();
    const CasNode* form = node->u.links.first;
    const CasNode* m = CasSecondOperand(node);
    const Shape inner = Of(form);
    if (!inner.ok || inner.pieces || CasIsRationalNumber(m) == 0 || CasIsZero(m) != 0) return Fail();
    if (inner.degree > 1) return PolynomialMod(form, m, inner.degree);
    CasNode* at0 = RationalAt(form, k_, 0);
    CasNode* at1 = RationalAt(form, k_, 1);
    Shape s;
    s.pieces = true;
    if (at0 == nullptr || at1 == nullptr) s.ok = false;
    if (s.ok) {
      CasNode* ratio = CasMakeQuotient(Minus(at1, at0), CasCopyTree(m));
      std::int64_t p = 0;
      s.ok = WholeParts(ratio, nullptr, &p) && p <= kMostPeriod;
      s.period = s.ok ? p : 1;
      CasFreeTree(ratio);
    }
    CasFreeTree(at0);
    CasFreeTree(at1);
    return s;
  }

  // mod(f(k), m) of a polynomial f of degree d: f = sum of c_i C(k, i), and
  // C(k + P, i) - C(k, i) is a multiple of T once P = d! T, so the mod
  // repeats after d! |numerator of m| lcm(denominators of c_i).
  Shape PolynomialMod(const CasNode* form, const CasNode* m, int d) {
    std::vector<CasNode*> c;
    bool ok = true;
    for (int i = 0; ok && i <= d; ++i) {
      CasNode* value = RationalAt(form, k_, i);
      ok = value != nullptr;
      if (ok) c.push_back(value);
    }
    for (int order = 1; ok && order <= d; ++order)
      for (int i = d; i >= order; --i) {
        CasNode* next = Minus(c[i], c[i - 1]);
        CasFreeTree(c[i]);
        c[i] = next;
      }
    std::int64_t period = 1;
    for (int i = 2; i <= d; ++i) period *= i;
    std::int64_t top = 0;
    ok = ok && WholeParts(m, &top, nullptr) && top <= kMostPeriod && top >= -kMostPeriod;
    period *= top < 0 ? -top : top;
    std::int64_t common = 1;
    for (const CasNode* coefficient : c) {
      std::int64_t below = 1;
      ok = ok && WholeParts(coefficient, nullptr, &below) && below <= kMostPeriod;
      if (ok) common = std::lcm(common, below);
      ok = ok && common <= kMostPeriod;
    }
    for (CasNode* coefficient : c) CasFreeTree(coefficient);
    if (!ok || period * common > kMostPeriod) return Fail();
    period *= common;
    Shape s;
    s.pieces = true;
    s.period = period;
    return s;
  }

  // int, intg and frac of a linear form a*k+b: along each residue class of
  // the denominator of a the whole part steps by a fixed amount, so it is
  // linear there and the fractional part constant; int and frac turn
  // towards zero, and so change at the form's zero.
  Shape Step(const CasNode* node) {
    if (node->count != 1) return Fail();
    const CasNode* form = node->u.links.first;
    const Shape inner = Of(form);
    if (!inner.ok || inner.pieces || inner.degree > 1) return Fail();
    Shape s;
    s.pieces = true;
    s.degree = node->opcode == kOpFrac ? 0 : inner.degree;
    if (inner.degree == 0) return s;
    CasNode* at0 = RationalAt(form, k_, 0);
    CasNode* at1 = RationalAt(form, k_, 1);
    std::int64_t below = 0;
    s.ok = at0 != nullptr && at1 != nullptr;
    if (s.ok) {
      CasNode* slope = Minus(at1, at0);
      s.ok = WholeParts(slope, nullptr, &below) && below <= kMostPeriod;
      CasFreeTree(slope);
    }
    CasFreeTree(at0);
    CasFreeTree(at1);
    if (!s.ok) return s;
    s.period = below;
    if (node->opcode != kOpIntg) {
      CasNode* zero = CasNewZero();
      s.ok = CutAtZero(form, zero);
      CasFreeTree(zero);
    }
    return s;
  }

  Shape Piecewise(const CasNode* node) {
    if (node->count != 3 && node->count != 4) return Fail();
    const std::vector<const CasNode*> operands = cas::OperandsOf(node);
    Shape s;
    s.pieces = true;
    if (!Condition(operands[0], &s)) return Fail();
    for (std::size_t i = 1; i < operands.size(); ++i) {
      const Shape part = Of(operands[i]);
      if (!Join(&s, part)) return Fail();
      s.degree = std::max(s.degree, part.degree);
    }
    return s;
  }

  // A relation of two forms that repeat, or of two linear forms (its zero
  // then cuts the range), or a logical join of such relations.
  bool Condition(const CasNode* condition, Shape* s) {
    if (CasIsLogicalOp(condition->opcode) != 0) {
      for (const CasNode* operand : cas::OperandsOf(condition))
        if (!Condition(operand, s)) return false;
      return true;
    }
    if (CasIsRelation(condition) == 0 || condition->count != 2) return false;
    const CasNode* left = condition->u.links.first;
    const CasNode* right = CasSecondOperand(condition);
    const Shape a = Of(left);
    const Shape b = Of(right);
    if (!Join(s, a) || !Join(s, b)) return false;
    if (a.degree == 0 && b.degree == 0) return true;
    if (a.pieces || b.pieces || a.degree > 1 || b.degree > 1) return false;
    return CutAtZero(left, right);
  }

  // The first value of the range at which the linear left - right reaches
  // its zero going up its slope: the relation is constant before it and
  // after it.
  bool CutAtZero(const CasNode* left, const CasNode* right) {
    CasNode* difference = CasMakeDifference(CasCopyTree(left), CasCopyTree(right));
    auto signAt = [&](std::int64_t x, int* sign) {
      CasNode* value = RationalAt(difference, k_, x);
      if (value == nullptr) return false;
      const int c = CasCompareWithZero(value);
      CasFreeTree(value);
      *sign = c == kCasSignPositive ? 1 : c == kCasSignNegative ? -1 : 0;
      return c != kCasSignUnknown;
    };
    int s0 = 0;
    int s1 = 0;
    bool ok = signAt(lo_, &s0) && signAt(hi_, &s1);
    if (ok && s0 != s1) {
      // Up the slope from lo (s0 < s1): the first x whose sign is past s0.
      std::int64_t below = lo_;
      std::int64_t above = hi_;
      while (ok && above - below > 1) {
        const std::int64_t middle = below + (above - below) / 2;
        int sm = 0;
        ok = signAt(middle, &sm);
        (sm == s0 ? below : above) = middle;
      }
      cuts_.push_back(above);
    }
    CasFreeTree(difference);
    return ok;
  }

  const CasNode* k_;
  std::int64_t lo_;
  std::int64_t hi_;
  std::vector<std::int64_t> cuts_;
};

// The binomial coefficient C(n, r) as an integer tree.
CasNode* Binomial(std::int64_t n, int r) {
  CasNode* c = CasNewOne();
  for (int j = 0; j < r; ++j) c = CasMakeQuotient(CasMakeProduct(c, NewInt(n - j)), NewInt(j + 1));
  return c;
}

class Pieces {
 public:
  Pieces(const CasNode* term, const CasNode* k, RangeKind kind, const Shape& shape, ExpandRange expand)
      : term_(term), k_(k), kind_(kind), shape_(shape), expand_(expand),
        total_(kind == RangeKind::Sum ? CasNewZero() : CasNewOne()) {}
  ~Pieces() {
    CasFreeTree(total_);
    for (const Factor& factor : factors_) CasFreeTree(factor.value);
  }
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;

  // Adds in the values from s to e; false when one is no rational number.
  bool Segment(std::int64_t s, std::int64_t e) {
    const std::int64_t length = e - s + 1;
    if (length <= 255 && length <= shape_.period * (shape_.degree + 3)) {
      CasNode* a = NewInt(s);
      CasNode* b = NewInt(e);
      int out = 0;
      CasNode* part = expand_(term_, k_, a, b, &out);
      CasFreeTree(a);
      CasFreeTree(b);
      if (out != 0 || CasIsRationalNumber(part) == 0) {
        CasFreeTree(part);
        return false;
      }
      Combine(part);
      return true;
    }
    for (std::int64_t r = 0; r < shape_.period && s + r <= e; ++r)
      if (!Class(s + r, (e - s - r) / shape_.period + 1)) return false;
    return true;
  }

  CasNode* Take() {
    if (kind_ == RangeKind::Product) MultiplyOut();
    CasNode* total = total_;
    total_ = nullptr;
    return total;
  }

 private:
  struct Factor {
    CasNode* value;
    std::int64_t times;
  };

  // A product's factors wait to the end: one factor 0 makes it 0, however
  // large the others (the class 4^7281 of mod(k,4)^2 overflowed beside the
  // class 0).
  void Combine(CasNode* part, std::int64_t times = 1) {
    if (kind_ == RangeKind::Sum)
      total_ = CasMakeSum(total_, part);
    else
      factors_.push_back({part, times});
  }

  void MultiplyOut() {
    bool zero = false;
    for (const Factor& factor : factors_) zero = zero || CasIsZero(factor.value) != 0;
    if (zero) {
      CasFreeTree(total_);
      total_ = CasNewZero();
    }
    for (Factor& factor : factors_) {
      CasNode* value = factor.value;
      factor.value = nullptr;
      if (zero)
        CasFreeTree(value);
      else
        total_ = CasMakeProduct(total_, factor.times == 1 ? value : CasMakePower(value, NewInt(factor.times)));
    }
    factors_.clear();
  }

  // The n values first, first + P, ... first + (n - 1) P.
  bool Class(std::int64_t first, std::int64_t n) {
    const int d = shape_.degree;
    std::vector<CasNode*> values;
    bool ok = true;
    // Only values inside the piece: past its end another branch may hold.
    const std::int64_t taken = std::min<std::int64_t>(n, d + 2);
    for (std::int64_t i = 0; ok && i < taken; ++i) {
      CasNode* value = RationalAt(term_, k_, first + i * shape_.period);
      ok = value != nullptr;
      if (ok) values.push_back(value);
    }
    if (ok && taken < d + 2) {
      for (CasNode* value : values) Combine(value);
      return true;
    }
    // Forward differences in place: values[i] becomes the i-th difference
    // at the class's first value; the last must vanish.
    for (int order = 1; ok && order <= d + 1; ++order)
      for (int i = d + 1; i >= order; --i) {
        CasNode* next = Minus(values[i], values[i - 1]);
        CasFreeTree(values[i]);
        values[i] = next;
      }
    ok = ok && CasIsZero(values[d + 1]) != 0 && (kind_ == RangeKind::Sum || d == 0);
    if (ok) {
      if (kind_ == RangeKind::Product) {
        Combine(CasCopyTree(values[0]), n);
      } else {
        // The sum of the first n values: sum of C(n, i + 1) times the i-th
        // difference.
        for (int i = 0; i <= d; ++i) Combine(CasMakeProduct(Binomial(n, i + 1), CasCopyTree(values[i])));
      }
    }
    for (CasNode* value : values) CasFreeTree(value);
    return ok;
  }

  const CasNode* term_;
  const CasNode* k_;
  RangeKind kind_;
  Shape shape_;
  ExpandRange expand_;
  CasNode* total_;
  std::vector<Factor> factors_;
};

}  // namespace

CasNode* PeriodicRange(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi, RangeKind kind,
                       ExpandRange expand) {
  std::int64_t a = 0;
  std::int64_t b = 0;
  if (!CasSmallIntegerValue(lo, &a, 4) || !CasSmallIntegerValue(hi, &b, 4) || a < -kWidestBound ||
      a > kWidestBound || b < -kWidestBound || b > kWidestBound)
    return nullptr;
  const bool reversed = b < a;
  const std::int64_t s = reversed ? b + 1 : a;
  const std::int64_t e = reversed ? a - 1 : b;
  CasNode* total = nullptr;
  if (e < s) {
    total = kind == RangeKind::Sum ? CasNewZero() : CasNewOne();
  } else {
    Analysis analysis(k, s, e);
    const Shape shape = analysis.Of(term);
    if (!shape.ok) return nullptr;
    std::vector<std::int64_t> cuts = analysis.Cuts();
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    Pieces pieces(term, k, kind, shape, expand);
    std::int64_t start = s;
    bool ok = true;
    for (const std::int64_t cut : cuts) {
      if (cut < start || cut > e) continue;
      if (cut > start) ok = ok && pieces.Segment(start, cut - 1);
      ok = ok && pieces.Segment(cut, cut);
      start = cut + 1;
    }
    if (start <= e) ok = ok && pieces.Segment(start, e);
    if (!ok) return nullptr;
    total = pieces.Take();
  }
  if (!reversed) return total;
  return kind == RangeKind::Sum ? CasMakeProduct(CasNewMinusOne(), total) : CasMakePower(total, CasNewMinusOne());
}

}  // namespace cas::sums
