// Inequalities through roots and poles: the difference of the sides is
// split into numerator and denominator, their zeros found exactly, sorted
// by value, and every open piece of the line between them (and every root)
// tested at one point. Where logarithms occur, the points where their
// arguments vanish join the split points and every sample must lie where
// all arguments are positive, which intersects the answer with the domain.
#include "backup/algebra/calculus/solve/cas_solve_inequality.h"

#include <vector>

#include "backup/algebra/calculus/solve/cas_hidden_gaps.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

struct Point {
  CasNode* exact;
  CasNode* approx;  // a real leaf
  bool pole;        // excluded from every answer
  bool cut = false; // a zero of a typed cut only, no root of the difference
};

void FreePoints(std::vector<Point>& points) {
  for (Point& p : points) {
    CasFreeTree(p.exact);
    CasFreeTree(p.approx);
  }
  points.clear();
}

std::uint8_t Mirror(std::uint8_t op) {
  switch (op) {
    case kOpLess:
      return kOpGreater;
    case kOpGreater:
      return kOpLess;
    case kOpLessEqual:
      return kOpGreaterEqual;
    default:
      return kOpLessEqual;
  }
}

bool Strict(std::uint8_t op) { return op == kOpLess || op == kOpGreater; }

// ---- monotonicity ----

bool IsConstantLeaf(const CasNode* a) {
  return a->opcode == kOpInteger || a->opcode == kOpReal || a->opcode == kOpFraction || a->opcode == kOpPi ||
         a->opcode == kOpE;
}

// 1 increasing, -1 decreasing, 2 constant (both), 0 neither.
int Direction(const CasNode* a, const CasNode* x) {
  if (IsConstantLeaf(a)) return 2;
  if (CasTreesEqual(a, x)) return 1;
  if (!CasTreeContains(x, a)) return (a->flags & kCasFlagConstant) != 0 ? 2 : 0;
  switch (a->opcode) {
    case kOpProduct: {
      if (a->count != 2) return 0;
      const CasNode* c = a->u.links.first;
      const CasNode* u = CasSecondOperand(a);
      if (!CasTreesEqual(u, x)) return 0;
      if (CasIsPositiveConstant(c)) return 1;
      if (CasIsNegativeConstant(c)) return -1;
      return 0;
    }
    case kOpSum: {
      int all = 2;
      for (const CasNode* t : cas::OperandsOf(a)) {
        const int d = Direction(t, x);
        if (d == 0) return 0;
        if (d == 2) continue;
        if (all == 2) all = d;
        else if (all != d) return 0;
      }
      return all;
    }
    case kOpLn:
    case kOpLog:
      return a->count == 1 ? Direction(a->u.links.first, x) : 0;
    case kOpPower: {
      const CasNode* b = a->u.links.first;
      const CasNode* e = CasSecondOperand(a);
      if (!CasTreeContains(x, b) && CasIsPositiveConstant(b)) {
        const int d = Direction(e, x);
        if (d == 0 || d == 2) return d;
        const int big = CasCompareWithOne(b);
        if (big == 1) return d;
        if (big == 2) return -d;
        return 0;
      }
      if (e->opcode == kOpInteger && CasCompareIntegerWithByte(e, 0) > 0) {
        CasNode* two = CasMakeQuotient(CasCopyTree(e), CasNewTwo());
        const bool odd = two->opcode != kOpInteger;
        CasFreeTree(two);
        if (odd) return Direction(b, x);
      }
      return 0;
    }
    default:
      return 0;
  }
}

bool AbsOfPolynomial(const CasNode* a, const CasNode* x) {
  if (a->opcode != kOpAbs || a->count != 1) return false;
  CasNode* atoms = CasSharedVariables(a->u.links.first, x);
  const bool poly = atoms->count == 1 && CasTreesEqual(atoms->u.links.first, x);
  CasFreeTree(atoms);
  return poly;
}

bool AtomsAllow(const CasNode* n, const CasNode* d, const CasNode* x) {
  CasNode* na = CasSharedVariables(n, x);
  CasNode* da = CasSharedVariables(d, x);
  bool all = true;
  for (const CasNode* list : {na, da})
    for (const CasNode* a : cas::OperandsOf(list)) all = all && CasIsMonotoneIn(a, x);
  bool allow = all;
  if (!allow && na->count <= 1 && da->count <= 1) {
    allow = true;
    for (const CasNode* list : {na, da})
      for (const CasNode* a : cas::OperandsOf(list))
        allow = allow && (CasTreesEqual(a, x) || AbsOfPolynomial(a, x) || CasIsMonotoneIn(a, x));
  }
  CasFreeTree(na);
  CasFreeTree(da);
  return allow;
}

// ---- points and samples ----

// The decimal value of a root (borrowed). In 13-digit steps a root whose
// radicand cancels, sqrt(314159265358985-10^14*pi)/10^7, came out 0 for
// either sign and the two points merged; where bounds on the exact root
// prove the steps off, the digits they fix serve. A decimal command keeps
// its 13-digit steps, in which such a tie is no root at all.
CasNode* RootValue(const CasNode* v) {
  CasNode* a = CasApproximate(CasCopyTree(v));
  if (a->opcode == kOpInfinity && CasTreeHasOpcode(v, kOpInfinity) == 0) {
    // A finite root whose steps left the reals: 4771/3 + log(1/3^(10000/3))
    // took the log of 0 and came out -inf, and dropped, it left one sign
    // for the whole line (3x + 10000 log(3) - 4771 >= 0 held for every x).
    // Its bounds place it; where they cannot, neither can anything here.
    CasFreeTree(a);
    bool known = false;
    CasNode* sure = CasSureDigitsOfConstant(v, &known);
    return sure != nullptr ? sure : CasNewErrorNode(kCasErrOverflow);
  }
  if (a->opcode == kOpComplex && CasTreeHasOpcode(v, kOpComplex) == 0) {
    // A real root whose radicand cancels to noise below zero:
    // sqrt(16E12 ln(3)^2 - 19311183373000) is sqrt(1.31), not sqrt(-10), and
    // dropped, the whole line took one sign. Placed by its bounds where they
    // fix digits; bounds that exist but fix none cannot place it.
    bool known = false;
    CasNode* sure = CasSureDigitsOfConstant(v, &known);
    if (sure == nullptr && !known) return a;
    CasFreeTree(a);
    return sure != nullptr ? sure : CasNewErrorNode(kCasErrOverflow);
  }
  if (CasDecimalCommand() != 0 || (a->opcode != kOpReal && a->opcode != kOpInteger)) return a;
  BcdReal stepped{};
  CasNodeToBcdReal(a, &stepped);
  if (CasIsZero(a) == 0 && !CasDecimalProvenOff(v, stepped, 1.0)) return a;
  bool known = false;
  CasNode* sure = CasSureDigitsOfConstant(v, &known);
  if (sure == nullptr) return a;
  CasFreeTree(a);
  return sure;
}

// A square root of a base that bounds prove negative: beside a near tie,
// x^2+pi>3.14159265358979, the root is no real, though its 13-digit value
// is the real 0.
int IsRootOfNegative(const CasNode* t) {
  if (t->opcode != kOpPower || t->count != 2 || CasTreeHasOpcode(t, kOpName) != 0) return 0;
  CasNode* half = CasNewHalf();
  const bool root = CasTreesEqual(CasSecondOperand(t), half) != 0;
  CasFreeTree(half);
  return root && CasCompareWithZero(t->u.links.first) == kCasSignNegative ? 1 : 0;
}

// Adds the roots of f (consumed) as points; false when they cannot be used.
// *everyValue (may be null) is set when the solver found f zero for every x.
bool AddRoots(CasNode* f, const CasNode* x, bool pole, std::vector<Point>& points, bool* everyValue = nullptr) {
  CasNode* roots = CasSolveForVariable(f, x);
  if (roots->opcode != kOpList) {
    CasFreeTree(roots);
    return false;
  }
  bool ok = true;
  for (const CasNode* e : cas::OperandsOf(roots)) {
    if (!ok) break;
    if (e->opcode != kOpEqual || !CasTreesEqual(e->u.links.first, x)) {
      ok = false;
      break;
    }
    const CasNode* v = CasSecondOperand(e);
    if (CasTreesEqual(v, x)) {  // every value: no split point
      if (everyValue != nullptr) *everyValue = true;
      continue;
    }
    if (CasTreeHasOpcode(v, kOpComplex) || CasTreeAnyNode(v, IsRootOfNegative) != 0) continue;
    if (CasTreeHasOpcodeTriple(v, kOpName, kOpConst, kOpConstn) || CasTreeHasOpcodeTriple(v, kOpAsin, kOpAcos, kOpAtan)) {
      ok = false;
      break;
    }
    CasNode* a = RootValue(v);
    if (a->opcode == kOpError) {
      // A root that cannot be placed, 1000000/3 log(2) worked as the log of
      // 2^(1000000/3): dropping it gave one sign for the whole line.
      CasFreeTree(a);
      CasFreeTree(roots);
      CasRaiseError(kCasErrOverflow);
    }
    if (!CasIsRealNumber(a)) {
      CasFreeTree(a);
      continue;
    }
    points.push_back({CasCopyTree(v), a, pole});
  }
  CasFreeTree(roots);
  return ok;
}

// The order of two points: by their exact values where the bounds tell,
// else by their 13-digit values. The two roots of a near double root,
// (53018981104783979 -+ sqrt(2441))/100, share all 13 digits, and merged
// by them the set lost the whole piece between the roots.
int ComparePoints(const Point& a, const Point& b) {
  const int exact = CasCompareValues(a.exact, b.exact);
  return exact != kCasSignUnknown ? exact : CasCompareValues(a.approx, b.approx);
}

void SortPoints(std::vector<Point>& points) {
  for (std::size_t i = 1; i < points.size(); ++i)
    for (std::size_t j = i; j > 0 && ComparePoints(points[j - 1], points[j]) == 1; --j)
      std::swap(points[j - 1], points[j]);
  // Equal values: one point, excluded when any of them is.
  std::vector<Point> merged;
  for (Point& p : points) {
    if (!merged.empty() && ComparePoints(merged.back(), p) == 0) {
      merged.back().pole = merged.back().pole || p.pole;
      merged.back().cut = merged.back().cut && p.cut;
      CasFreeTree(p.exact);
      CasFreeTree(p.approx);
      continue;
    }
    merged.push_back(p);
  }
  points = merged;
}

// The sign of d at the exact sample, decided by bounds where they can: the
// 13-digit value of d is noise when its terms are far larger than d, as
// beside a root a tenth of its size from zero (x+e-2.7182818284534 at about
// -5.6E-12) or with 12500000000 ln(2)-8664339757, and a guessed sign gave a
// wrong set. False, for the approximation to decide, when the bounds cannot
// tell.
bool SignAtExactSample(const CasNode* d, const CasNode* x, const CasNode* exact, int* sign) {
  if (exact == nullptr) return false;
  CasNode* v = CasSubstituteFreeAndEval(CasCopyTree(d), x, exact);
  *sign = CasTreeHasOpcode(v, kOpName) != 0 ? kCasSignUnknown : CasCompareWithZero(v);
  CasFreeTree(v);
  return *sign == kCasSignPositive || *sign == kCasSignNegative || *sign == kCasSignZero;
}

// Whether the 13-digit value v of d at the sample s stands clear of the
// rounding of d's terms there: 12500000000 ln(2)-8664339757 loses all but
// 3 of its 13 digits.
bool AboveNoise(const CasNode* d, const CasNode* x, const CasNode* s, const CasNode* v) {
  if (!CasIsRealNumber(v)) return true;
  std::vector<const CasNode*> terms;
  if (d->opcode == kOpSum) terms = cas::OperandsOf(d);
  else terms.push_back(d);
  bool clear = true;
  for (const CasNode* term : terms) {
    CasNode* t = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(term), x, s));
    if (!CasIsRealNumber(t)) {
      CasFreeTree(t);
      return false;
    }
    CasNode* noise = CasApproximate(CasMakeProduct(CasMakeUnary(kOpAbs, t), CasMakePower(CasNewTen(), CasNewIntegerFromShort(-10))));
    clear = clear && CasCompareAbsTrees(v, noise) == 1;
    CasFreeTree(noise);
  }
  return clear;
}

// The sign test of d and the domain at the sample (consumed; exact, the
// same sample as typed, may be null). With zeroHolds (d was solved as zero
// for every x, a non-strict op), a d that is 0 there holds: ln(x^3) - 3 ln(x)
// is 0 wherever it has a value, though its terms leave a trace of rounding.
bool HoldsAt(const CasNode* d, const std::vector<CasNode*>& domain, std::uint8_t op, const CasNode* x, CasNode* s,
             CasNode* exact = nullptr, bool zeroHolds = false) {
  bool holds = true;
  for (const CasNode* arg : domain) {
    CasNode* v = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(arg), x, s));
    holds = holds && CasIsRealNumber(v) && CasCompareWithZero(v) == kCasSignPositive;
    CasFreeTree(v);
  }
  if (holds) {
    CasNode* v = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(d), x, s));
    bool negative = (CasIsRealNumber(v) && CasCompareWithZero(v) == kCasSignNegative) || CasIsMinusInfinity(v);
    bool positive = (CasIsRealNumber(v) && CasCompareWithZero(v) == kCasSignPositive) || CasIsPlusInfinity(v);
    bool zero = false;
    if (int sign = kCasSignUnknown; SignAtExactSample(d, x, exact, &sign)) {
      negative = sign == kCasSignNegative;
      positive = sign == kCasSignPositive;
      zero = sign == kCasSignZero;
    } else if (zeroHolds && CasIsRealNumber(v) && solve::ApproxIsZero(v)) {
      zero = true;
    } else if (exact != nullptr && !AboveNoise(d, x, s, v)) {
      // No bounds and a value lost in the digits of its terms: a guessed
      // sign would be a wrong set, so the solve stops as it did before.
      CasRaiseError(kCasErrOverflow);
    }
    holds = ((op == kOpLess || op == kOpLessEqual) ? negative : positive) || (zeroHolds && zero);
    CasFreeTree(v);
  }
  CasFreeTree(s);
  CasFreeTree(exact);
  return holds;
}

// The sample between two points (either may be null), exact.
CasNode* ExactSample(const CasNode* left, const CasNode* right) {
  if (left != nullptr && right != nullptr)
    return CasMakeQuotient(CasMakeSum(CasCopyTree(left), CasCopyTree(right)), CasNewTwo());
  const CasNode* r = left != nullptr ? left : right;
  const int sign = left != nullptr ? 1 : -1;
  CasNode* step = CasIsZero(r) ? CasNewOne()
                               : CasMakeQuotient(CasMakeUnary(kOpAbs, CasCopyTree(r)), CasNewTen());
  if (sign < 0) step = CasMultiplyExpand(CasNewMinusOne(), step);
  return CasMakeSum(CasCopyTree(r), step);
}

CasNode* Sample(const CasNode* left, const CasNode* right) { return CasApproximate(ExactSample(left, right)); }

// The ln and log arguments (the second operand of a two-operand log).
void CollectDomain(const CasNode* t, std::vector<CasNode*>& out) {
  if (t == nullptr || CasIsLeaf(t)) return;
  if ((t->opcode == kOpLn || t->opcode == kOpLog) && t->count >= 1)
    out.push_back(CasCopyTree(t->count == 2 ? CasSecondOperand(t) : t->u.links.first));
  for (const CasNode* o : cas::OperandsOf(t)) CollectDomain(o, out);
}

// The bases of negative powers in d as given: the normal form may cancel
// such a factor, but d stays undefined at its zeros, so they must be split
// points left out of every answer (and no sample may land on one).
void CollectDenominators(const CasNode* t, std::vector<CasNode*>& out) {
  if (t == nullptr || CasIsLeaf(t)) return;
  if (t->opcode == kOpPower && t->count == 2 && CasIsNegativeConstant(CasSecondOperand(t)))
    out.push_back(CasCopyTree(t->u.links.first));
  for (const CasNode* o : cas::OperandsOf(t)) CollectDenominators(o, out);
}

CasNode* Interval(const Point* low, bool lowIn, const Point* high, bool highIn, const CasNode* x) {
  const std::uint8_t lowOp = lowIn ? kOpLessEqual : kOpLess;
  const std::uint8_t highOp = highIn ? kOpLessEqual : kOpLess;
  if (low == nullptr && high == nullptr) return solve::NewEquation(CasCopyTree(x), CasCopyTree(x));
  if (low == nullptr) return CasNewBinary(highOp, CasCopyTree(x), CasCopyTree(high->exact));
  if (high == nullptr) return CasNewBinary(lowOp, CasCopyTree(low->exact), CasCopyTree(x));
  return CasNewBinary(highOp, CasNewBinary(lowOp, CasCopyTree(low->exact), CasCopyTree(x)), CasCopyTree(high->exact));
}

// The maximal runs of pieces that hold: piece 2i is the open part before
// point i, piece 2i+1 the point itself.
CasNode* Runs(const std::vector<bool>& holds, const std::vector<Point>& points, const CasNode* x) {
  CasNode* answer = solve::NewList();
  const std::size_t pieces = holds.size();
  std::size_t i = 0;
  while (i < pieces) {
    if (!holds[i]) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < pieces && holds[j + 1]) ++j;
    if (i == j && i % 2 == 1) {
      CasAppendOperand(answer, solve::NewEquation(CasCopyTree(x), CasCopyTree(points[i / 2].exact)));
    } else {
      const Point* low = i == 0 ? nullptr : &points[(i - 1) / 2];
      const bool lowIn = i % 2 == 1;
      const Point* high = j + 1 == pieces ? nullptr : &points[j / 2];
      const bool highIn = j % 2 == 1;
      CasAppendOperand(answer, Interval(low, lowIn, high, highIn, x));
    }
    i = j + 1;
  }
  // One interval bounded below reads with the variable first: x > c.
  if (answer->count == 1) {
    CasNode* only = answer->u.links.first;
    if (CasIsInequalityOp(only->opcode) && only->count == 2 && CasTreesEqual(CasSecondOperand(only), x) &&
        !CasIsRelation(only->u.links.first)) {
      CasNode* left = nullptr;
      CasNode* right = nullptr;
      const std::uint8_t op = Mirror(only->opcode);
      CasSplitBinary(only, &left, &right);
      answer->u.links.first = CasNewBinary(op, right, left);
    }
  }
  return answer;
}

// The excluded points (consumed) that lie on the real line, as poles.
void AddExcluded(std::vector<CasNode*>& excluded, std::vector<Point>& points) {
  for (CasNode*& v : excluded) {
    CasNode* a = RootValue(v);
    if (CasIsRealNumber(a)) {
      points.push_back({v, a, true});
    } else {
      CasFreeTree(v);
      CasFreeTree(a);
    }
    v = nullptr;
  }
  excluded.clear();
}

// Adds the real zeros of the cuts (consumed) as points marked cut; false,
// with none added, when some zero cannot be placed.
bool AddCuts(std::vector<CasNode*>& cuts, const CasNode* x, std::vector<Point>& points) {
  std::vector<Point> found;
  bool ok = true;
  for (CasNode*& c : cuts) {
    if (ok) ok = AddRoots(c, x, false, found);
    else CasFreeTree(c);
    c = nullptr;
  }
  cuts.clear();
  if (!ok) {
    FreePoints(found);
    return false;
  }
  for (Point& p : found) {
    p.cut = true;
    points.push_back(p);
  }
  return true;
}

// Whether a side of typed is off the real line at s (kept): a non-real
// value, or an error that says so. Other failures (an overflow) prove
// nothing and keep the point.
bool SideOffLineAt(const CasNode* side, const CasNode* x, const CasNode* s) {
  CasNode* v = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { v = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(side), x, s)); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code == kCasErrNonReal || code == kCasErrUndefined || code == kCasErrDomain) return true;
  if (code != kCasOk) return false;
  const bool off = (CasIsNumber(v) != 0 && CasIsRealNumber(v) == 0) || CasErrorNodeHasCode(v, kCasErrNonReal) != 0 ||
                   CasErrorNodeHasCode(v, kCasErrUndefined) != 0 || CasHasUndefinedPart(v) != 0;
  CasFreeTree(v);
  return off;
}

bool TypedRealAt(const CasNode* typed, const CasNode* x, const CasNode* s) {
  if (typed == nullptr) return true;
  if (CasHiddenGapAt(typed, x, s)) return false;
  if (CasIsRelation(typed) && typed->count == 2)
    return !SideOffLineAt(typed->u.links.first, x, s) && !SideOffLineAt(CasSecondOperand(typed), x, s);
  return !SideOffLineAt(typed, x, s);
}

// Whether d op 0 holds at the exact point, by bounds where they tell.
bool HoldsAtPoint(const CasNode* d, std::uint8_t op, const CasNode* x, const CasNode* exact) {
  int sign = kCasSignUnknown;
  if (!SignAtExactSample(d, x, exact, &sign)) {
    CasNode* v = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(d), x, exact));
    if (CasIsRealNumber(v)) sign = solve::ApproxIsZero(v) ? kCasSignZero : CasCompareWithZero(v);
    CasFreeTree(v);
  }
  switch (op) {
    case kOpLess:
      return sign == kCasSignNegative;
    case kOpLessEqual:
      return sign == kCasSignNegative || sign == kCasSignZero;
    case kOpGreater:
      return sign == kCasSignPositive;
    default:
      return sign == kCasSignPositive || sign == kCasSignZero;
  }
}

// Whether typed is real on the piece of sample (kept) with left end left
// (may be null): a sample on an isolated point without a value (ln(1)^0 is
// 0^0 at x = 1) is tried again between it and the piece's left end.
bool TypedRealOnPiece(const CasNode* typed, const CasNode* x, const CasNode* left, const CasNode* sample) {
  if (TypedRealAt(typed, x, sample)) return true;
  CasNode* other = Sample(left, sample);
  const bool real = TypedRealAt(typed, x, other);
  CasFreeTree(other);
  return real;
}

// The ln or log of a whole power b^k (k >= 2, kept) that another logarithm
// of the same kind in d, of u, meets as k times its own: b is u, or -u
// with k even. Null where none does.
const CasNode* LogOfSamePower(const CasNode* d, const CasNode* power, std::uint8_t opcode, std::int64_t k) {
  if (d == nullptr || CasIsLeaf(d)) return nullptr;
  if (d->opcode == opcode && d->count == 1 && !CasTreesEqual(d->u.links.first, power)) {
    const CasNode* u = d->u.links.first;
    const CasNode* b = power->u.links.first;
    CasNode* difference = CasEvaluate(CasMakeDifference(CasCopyTree(b), CasCopyTree(u)));
    bool same = CasIsZero(difference) != 0;
    CasFreeTree(difference);
    if (!same && k % 2 == 0) {
      CasNode* sum = CasEvaluate(CasMakeSum(CasCopyTree(b), CasCopyTree(u)));
      same = CasIsZero(sum) != 0;
      CasFreeTree(sum);
    }
    if (same) return d;
  }
  for (const CasNode* o : cas::OperandsOf(d))
    if (const CasNode* found = LogOfSamePower(o, power, opcode, k)) return found;
  return nullptr;
}

// t (taken) with each logarithm of a whole power, ln(u^k), written k ln(u)
// where ln(u) stands in whole too; *changed tells whether one was.
CasNode* LogPowersSplit(CasNode* t, const CasNode* whole, const CasNode* x, bool* changed) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  cas::RecursionGuard guard;
  if ((t->opcode == kOpLn || t->opcode == kOpLog) && t->count == 1 && t->u.links.first->opcode == kOpPower &&
      t->u.links.first->count == 2) {
    const CasNode* power = t->u.links.first;
    std::int64_t k = 0;
    if (CasSecondOperand(power)->opcode == kOpInteger && CasSmallIntegerValue(CasSecondOperand(power), &k) && k >= 2 &&
        k <= 64 && CasTreeContains(x, power->u.links.first) != 0) {
      if (const CasNode* log = LogOfSamePower(whole, power, t->opcode, k)) {
        CasNode* split = CasMakeProduct(CasNewIntegerFromInt(static_cast<std::int32_t>(k)), CasCopyTree(log));
        CasFreeTree(t);
        *changed = true;
        return split;
      }
    }
  }
  t->u.links.first = LogPowersSplit(t->u.links.first, whole, x, changed);
  for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = LogPowersSplit(cell->operand, whole, x, changed);
  return t;
}

// d (kept) as it stands where every argument of its logarithms is positive,
// the only place an inequality of them can hold: ln(u^k) beside ln(u) is
// k ln(u) there. ln(x^2) - 2 ln(x) is not monotone as typed, and was left
// unsolved, though it is 0 wherever it has a value. Null where nothing
// changes.
CasNode* LogPowersOnDomain(const CasNode* d, const CasNode* x) {
  if (CasTreeHasOpcodePair(d, kOpLn, kOpLog) == 0) return nullptr;
  bool changed = false;
  CasNode* split = LogPowersSplit(CasCopyTree(d), d, x, &changed);
  if (!changed) {
    CasFreeTree(split);
    return nullptr;
  }
  return CasEvaluate(split);
}

CasNode* ByRoots(CasNode* d, std::uint8_t op, const CasNode* x, CasNode** fallback, std::vector<CasNode*>& excluded,
                 std::vector<CasNode*>& cuts, const CasNode* typed) {
  CasNode* normal = CasNormalForm(CasCopyTree(d));
  CasFreeTree(*fallback);
  *fallback = CasNewBinary(op, CasCopyTree(normal), CasNewZero());
  CasNode* n = nullptr;
  CasNode* den = nullptr;
  CasSplitNumDen(normal, &n, &den);
  // The difference whose sign is tested: d, or d on the domain of its
  // logarithms where d as it stands has atoms the method cannot follow.
  CasNode* onDomain = nullptr;
  if (!AtomsAllow(n, den, x)) {
    CasFreeTree(n);
    CasFreeTree(den);
    onDomain = LogPowersOnDomain(d, x);
    if (onDomain == nullptr) return nullptr;
    CasSplitNumDen(CasNormalForm(CasCopyTree(onDomain)), &n, &den);
    if (!AtomsAllow(n, den, x)) {
      CasFreeTree(n);
      CasFreeTree(den);
      CasFreeTree(onDomain);
      return nullptr;
    }
  }
  struct Release {
    CasNode*& tree;
    ~Release() { CasFreeTree(tree); }
  } releaseOnDomain{onDomain};
  const CasNode* sides = onDomain != nullptr ? onDomain : d;
  std::vector<CasNode*> domain;
  CollectDomain(d, domain);
  std::vector<Point> points;
  bool everyValue = false;
  bool ok = AddRoots(n, x, false, points, &everyValue);
  ok = ok && AddRoots(den, x, true, points);
  const bool zeroHolds = everyValue && !Strict(op);
  for (const CasNode* arg : domain) ok = ok && AddRoots(CasCopyTree(arg), x, true, points);
  std::vector<CasNode*> denominators;
  CollectDenominators(d, denominators);
  for (CasNode* base : denominators)
    if (ok && CasTreeContains(x, base)) ok = AddRoots(base, x, true, points);
    else CasFreeTree(base);
  AddExcluded(excluded, points);
  // Cuts whose zeros cannot be placed leave the answer as the difference
  // gives it.
  const bool cutting = ok && !cuts.empty() && AddCuts(cuts, x, points);
  if (!cutting) typed = nullptr;
  for (CasNode* c : cuts) CasFreeTree(c);
  cuts.clear();
  if (!ok) {
    FreePoints(points);
    for (CasNode* a : domain) CasFreeTree(a);
    return nullptr;
  }
  SortPoints(points);
  std::vector<bool> holds;
  for (std::size_t i = 0; i <= points.size(); ++i) {
    const CasNode* left = i == 0 ? nullptr : points[i - 1].approx;
    const CasNode* right = i == points.size() ? nullptr : points[i].approx;
    const bool none = left == nullptr && right == nullptr;
    CasNode* exact = none ? CasNewZero()
                          : CasEvaluate(ExactSample(i == 0 ? nullptr : points[i - 1].exact,
                                                    i == points.size() ? nullptr : points[i].exact));
    CasNode* sample = none ? CasNewZero() : Sample(left, right);
    const bool real = TypedRealOnPiece(typed, x, left, sample);
    holds.push_back(HoldsAt(sides, domain, op, x, sample, exact, zeroHolds) && real);
    if (i < points.size()) {
      // A cut's zero is no root of d: d decides there.
      bool in = !points[i].pole && (points[i].cut ? HoldsAtPoint(sides, op, x, points[i].exact) : !Strict(op)) &&
                TypedRealAt(typed, x, points[i].exact);
      if (in) {
        bool domainOk = true;
        for (const CasNode* arg : domain) {
          CasNode* v = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(arg), x, points[i].exact));
          domainOk = domainOk && CasIsRealNumber(v) && CasCompareWithZero(v) == kCasSignPositive;
          CasFreeTree(v);
        }
        in = domainOk;
      }
      holds.push_back(in);
    }
  }
  CasNode* answer = Runs(holds, points, x);
  FreePoints(points);
  for (CasNode* a : domain) CasFreeTree(a);
  return answer;
}

// a*x op b with parameters: x isolated when the sign of a is known.
CasNode* WithParameters(CasNode* d, std::uint8_t op, const CasNode* x) {
  CasNode* t = CasNewZero();
  CasNode* rest = CasNewZero();
  std::vector<const CasNode*> terms;
  if (d->opcode == kOpSum) terms = cas::OperandsOf(d);
  else terms.push_back(d);
  for (const CasNode* term : terms) {
    if (CasTreeContains(x, term)) rest = CasMakeSum(rest, CasCopyTree(term));
    else t = CasMakeSum(t, CasCopyTree(term));
  }
  CasFreeTree(d);
  CasNode* minusT = CasMultiplyExpand(CasNewMinusOne(), t);
  CasNode* h = CasMakeQuotient(CasFactorRationalSquareFree(CasCopyTree(rest)), CasCopyTree(x));
  const int sign = CasTreeHasOpcode(h, kOpName) ? kCasSignUnknown : CasCompareWithZero(h);
  if (sign != kCasSignPositive && sign != kCasSignNegative) {
    CasFreeTree(h);
    return solve::ListOf({CasNewBinary(op, rest, minusT)});
  }
  CasFreeTree(rest);
  const std::uint8_t finalOp = sign == kCasSignNegative ? Mirror(op) : op;
  return solve::ListOf({CasNewBinary(finalOp, CasCopyTree(x), CasMakeQuotient(minusT, h))});
}

bool ZeroAt(const CasNode* f, const CasNode* x, CasNode* s) {
  CasNode* v = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(f), x, s));
  const bool zero = CasIsRealNumber(v) && solve::ApproxIsZero(v);
  CasFreeTree(v);
  CasFreeTree(s);
  return zero;
}

// left + (right - left)·t for a bounded piece; else a step of 1 + abs(r)/10
// times t away from the one bound (the whole line: t itself).
CasNode* PiecePoint(const CasNode* left, const CasNode* right, int t, int of) {
  auto frac = [&] { return CasMakeQuotient(CasNewIntegerFromInt(t), CasNewIntegerFromInt(of)); };
  if (left != nullptr && right != nullptr)
    return CasApproximate(CasMakeSum(CasCopyTree(left),
                                     CasMakeProduct(CasMakeDifference(CasCopyTree(right), CasCopyTree(left)), frac())));
  if (left == nullptr && right == nullptr) return CasApproximate(frac());
  const CasNode* r = left != nullptr ? left : right;
  CasNode* step = CasMakeProduct(CasMakeSum(CasNewOne(), CasMakeQuotient(CasMakeUnary(kOpAbs, CasCopyTree(r)), CasNewTen())),
                                 CasNewIntegerFromInt(t));
  if (left == nullptr) step = CasMultiplyExpand(CasNewMinusOne(), step);
  return CasApproximate(CasMakeSum(CasCopyTree(r), step));
}

// Halfway between a piece's t-th point and the one before it (its near
// end, or 0 on the whole line, before the first).
CasNode* RetryPoint(const CasNode* left, const CasNode* right, int t, int of) {
  CasNode* before = t > 1             ? PiecePoint(left, right, t - 1, of)
                    : left != nullptr  ? CasCopyTree(left)
                    : right != nullptr ? CasCopyTree(right)
                                       : CasNewZero();
  return CasApproximate(CasMakeQuotient(CasMakeSum(before, PiecePoint(left, right, t, of)), CasNewIntegerFromInt(2)));
}

// The pieces of the line between the points (consumed), and the points
// that are no poles, on which holds (taking its sample) is true. An inner
// point where gap is true may be an isolated point without a value
// (ln(1)^0 is 0^0 at x = 1): it is tried again beside it; a piece off the
// line is off there too.
template <class Holds, class Gap>
CasNode* RunsWhere(std::vector<Point>& points, const CasNode* x, Holds holds, Gap gap) {
  SortPoints(points);
  auto inner = [&](const CasNode* left, const CasNode* right, int t) {
    CasNode* s = PiecePoint(left, right, t, 3);
    if (!gap(s)) return holds(s);
    CasFreeTree(s);
    return holds(RetryPoint(left, right, t, 3));
  };
  std::vector<bool> pieces;
  for (std::size_t i = 0; i <= points.size(); ++i) {
    const CasNode* left = i == 0 ? nullptr : points[i - 1].approx;
    const CasNode* right = i == points.size() ? nullptr : points[i].approx;
    // Two inner points: one may be an isolated zero by chance, two are not.
    pieces.push_back(inner(left, right, 1) && inner(left, right, 2));
    if (i < points.size()) pieces.push_back(!points[i].pole && holds(CasCopyTree(points[i].exact)));
  }
  CasNode* answer = Runs(pieces, points, x);
  FreePoints(points);
  return answer;
}

// Whether f has a real value at s; an error raised there (Non-Real Result
// of a logarithm) means it has none.
bool RealAt(const CasNode* f, const CasNode* x, const CasNode* s) {
  CasNode* v = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { v = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(f), x, s)); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code != kCasOk) return false;
  const bool real = CasIsRealNumber(v) != 0;
  CasFreeTree(v);
  return real;
}

// Whether f, or each side of a relation f, has a real value at s
// (consumed): sides off the real line have no order.
bool DefinedAt(const CasNode* f, const CasNode* x, CasNode* s) {
  const bool defined = CasIsRelation(f) && f->count == 2
                           ? RealAt(f->u.links.first, x, s) && RealAt(CasSecondOperand(f), x, s)
                           : RealAt(f, x, s);
  const bool gap = defined && CasHiddenGapAt(f, x, s);
  CasFreeTree(s);
  return defined && !gap;
}

// Whether f (kept) has no value at a sample (kept).
auto NoValueAt(const CasNode* f, const CasNode* x) {
  return [f, x](const CasNode* s) { return !DefinedAt(f, x, CasCopyTree(s)); };
}

// points without a second copy of an exact value; a copy that is a pole
// makes the one kept a pole.
void DropRepeats(std::vector<Point>& points) {
  std::vector<Point> kept;
  for (Point& p : points) {
    Point* same = nullptr;
    for (Point& k : kept)
      if (CasTreesEqual(k.exact, p.exact)) same = &k;
    if (same == nullptr) {
      kept.push_back(p);
      continue;
    }
    same->pole = same->pole || p.pole;
    CasFreeTree(p.exact);
    CasFreeTree(p.approx);
  }
  points = kept;
}

// The roots of splits and poles (each consumed) as points, once each;
// false, with nothing kept, where one could not be found.
bool SplitAndPolePoints(const CasNode* x, std::vector<CasNode*>& splits, std::vector<CasNode*>& poles,
                        std::vector<Point>& points) {
  bool ok = true;
  for (CasNode* s : splits)
    if (ok) ok = AddRoots(s, x, false, points);
    else CasFreeTree(s);
  for (CasNode* p : poles)
    if (ok) ok = AddRoots(p, x, true, points);
    else CasFreeTree(p);
  if (!ok) {
    FreePoints(points);
    return false;
  }
  DropRepeats(points);
  return true;
}

}  // namespace

CasNode* CasSolveZeroSet(const CasNode* f, const CasNode* x, std::vector<CasNode*> splits,
                         std::vector<CasNode*> zeros) {
  std::vector<Point> points;
  bool ok = true;
  for (CasNode* s : splits)
    if (ok) ok = AddRoots(s, x, false, points);
    else CasFreeTree(s);
  std::vector<CasNode*> denominators;
  CollectDenominators(f, denominators);
  for (CasNode* base : denominators)
    if (ok && CasTreeContains(x, base)) ok = AddRoots(base, x, true, points);
    else CasFreeTree(base);
  for (CasNode* z : zeros) {
    CasNode* a = CasApproximate(CasCopyTree(z));
    if (CasIsRealNumber(a)) {
      points.push_back({z, a, false});
    } else {
      CasFreeTree(z);
      CasFreeTree(a);
    }
  }
  if (!ok) {
    FreePoints(points);
    return nullptr;
  }
  return RunsWhere(points, x, [&](CasNode* s) { return ZeroAt(f, x, s); }, [](const CasNode*) { return false; });
}

CasNode* CasSolveDefinedSet(const CasNode* f, const CasNode* x, std::vector<CasNode*> splits,
                            std::vector<CasNode*> poles) {
  std::vector<Point> points;
  if (!SplitAndPolePoints(x, splits, poles, points)) return nullptr;
  return RunsWhere(points, x, [&](CasNode* s) { return DefinedAt(f, x, s); }, NoValueAt(f, x));
}

CasNode* CasSolveDifferSet(const CasNode* f, const CasNode* x, std::vector<CasNode*> splits,
                           std::vector<CasNode*> poles) {
  std::vector<Point> points;
  if (!SplitAndPolePoints(x, splits, poles, points)) return nullptr;
  const bool relation = CasIsRelation(f) && f->count == 2;
  CasNode* d = relation ? CasMakeDifference(CasCopyTree(f->u.links.first), CasCopyTree(CasSecondOperand(f)))
                        : CasCopyTree(f);
  CasNode* answer = RunsWhere(points, x, [&](CasNode* s) {
    CasNode* copy = CasCopyTree(s);
    return DefinedAt(f, x, s) && !ZeroAt(d, x, copy);
  }, NoValueAt(f, x));
  CasFreeTree(d);
  return answer;
}

int CasIsMonotoneIn(const CasNode* atom, const CasNode* variable) { return Direction(atom, variable) != 0 ? 1 : 0; }

CasNode* CasSolveInequality(CasNode* relation, const CasNode* x) { return CasSolveInequalityWithout(relation, x, {}); }

CasNode* CasSolveInequalityWithout(CasNode* relation, const CasNode* x, std::vector<CasNode*> excluded,
                                   std::vector<CasNode*> cuts, const CasNode* typed) {
  struct Release {
    std::vector<CasNode*>& points;
    ~Release() {
      for (CasNode* p : points) CasFreeTree(p);
    }
  } releaseExcluded{excluded}, releaseCuts{cuts};
  if (CasTreeHasOpcode(relation, kOpInfinity)) {
    CasFreeTree(relation);
    return CasNewErrorNode(kCasErrUndefined);
  }
  if (!CasIsInequalityOp(relation->opcode) || relation->count != 2 || CasIsRelation(relation->u.links.first) ||
      CasIsRelation(CasSecondOperand(relation)))
    return relation;
  const std::uint8_t op = relation->opcode;
  CasNode* d = CasMakeDifference(CasCopyTree(relation->u.links.first), CasCopyTree(CasSecondOperand(relation)));
  CasFreeTree(relation);
  if (CasIsZero(d)) {
    CasFreeTree(d);
    return Strict(op) ? solve::NewList() : solve::ListOf({solve::NewEquation(CasCopyTree(x), CasCopyTree(x))});
  }
  bool otherNames = false;
  {
    CasNode* copy = CasCopyTree(d);
    CasNode* zero = CasNewZero();
    CasReplaceSubtree(&copy, x, zero);
    otherNames = CasTreeHasOpcode(copy, kOpName) != 0;
    CasFreeTree(copy);
    CasFreeTree(zero);
  }
  if (otherNames) return WithParameters(d, op, x);
  CasNode* fallback = CasNewBinary(op, CasCopyTree(d), CasNewZero());
  CasNode* answer = ByRoots(d, op, x, &fallback, excluded, cuts, typed);
  CasFreeTree(d);
  if (answer == nullptr) return solve::ListOf({fallback});
  CasFreeTree(fallback);
  return answer;
}
