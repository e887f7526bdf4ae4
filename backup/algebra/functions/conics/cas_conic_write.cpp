// Writing a recognised conic in the forms of the Conics application.

#include <algorithm>
#include <functional>
#include <vector>

#include "backup/algebra/functions/conics/cas_conic_shared.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas::conics {

namespace {

CasNode* Cp(const CasNode* t) { return CasCopyTree(t); }
CasNode* Int(std::uint8_t n) { return CasNewIntegerFromByte(n); }
CasNode* X() { return CasNewNameX(); }
CasNode* Y() { return CasNewNameY(); }
CasNode* Square(CasNode* t) { return CasMakePower(t, CasNewTwo()); }

// Normal form, evaluated.
CasNode* Nf(CasNode* t) { return CasEvaluate(CasNormalForm(t)); }

// n/d of the normal form of t (consumed).
void SplitNd(CasNode* t, CasNode** n, CasNode** d) { CasSplitNumDen(Nf(t), n, d); }

// D/(2A).
CasNode* HalfRatio(const CasNode* d, const CasNode* a) {
  // A must be nonzero, because 2A is the divisor. With A = 1 and D = −4 this is −2, the shift that
  // completes the square in x.
  return CasMakeQuotient(Cp(d), CasMakeProduct(CasNewTwo(), Cp(a)));
}

// CasConicCoefTimes: c·term written as n·term or (n·term) ÷ d; 0 for c = 0.
CasNode* CoefTimes(CasNode* c, CasNode* term) {
  // Both arguments are taken over on every path, so the term is freed as well when the coefficient
  // vanishes. Splitting c first lets its numerator and denominator be written on different sides
  // of the division.
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  SplitNd(c, &n, &d);
  if (IsZeroValue(n)) {
    CasFreeTree(n);
    CasFreeTree(d);
    CasFreeTree(term);
    return CasNewZero();
  }
  CasNode* top = nullptr;
  // A numerator of 1 or −1 is not written as a factor. The nodes are built raw to fix this layout:
  // 1/9 times x² becomes x² ÷ 9, and 4/9 times x² becomes (4·x²) ÷ 9.
  if (CasIsOne(n)) {
    CasFreeTree(n);
    top = term;
  } else if (CasIsMinusOne(n)) {
    CasFreeTree(n);
    top = CasNewUnaryRaw(kOpNegate, term);
  } else {
    top = CasNewBinaryRaw(kOpProduct, n, term);
  }
  if (CasIsOne(d)) {
    CasFreeTree(d);
    return top;
  }
  return CasNewBinaryRaw(kOpDivide, top, d);
}

// CasConicJoinSum: the raw sum of the parts, zero parts dropped.
CasNode* JoinSum(std::vector<CasNode*> parts) {
  std::vector<CasNode*> kept;
  for (CasNode* p : parts) {
    if (CasIsZero(p))
      CasFreeTree(p);
    else
      kept.push_back(p);
  }
  // A sum node needs at least two terms here: no surviving part gives 0, and a single one is
  // returned bare. The parts otherwise stay in the order given, which is how the callers fix the
  // reading order.
  if (kept.empty()) return CasNewZero();
  if (kept.size() == 1) return kept[0];
  CasNode* sum = CasNewNode(kOpSum, 0);
  for (CasNode* p : kept) CasAppendOperand(sum, p);
  CasUpdateConstFlag(sum);
  sum->flags |= kCasFlagKeepShape;
  return sum;
}

// CasConicSquareTerm: the raw square (v + D/(2A))², or v² when D/(2A) is 0.
CasNode* SquareTerm(CasNode* v, const CasNode* a, const CasNode* d) {
  // v is taken over, while a and d stay with the caller. For v = x, A = 1 and D = −4 the half
  // ratio is −2 and the result is (x + (−2))².
  CasNode* h = HalfRatio(d, a);
  if (IsZeroValue(h)) {
    CasFreeTree(h);
    return CasNewPowerNode(v, CasNewTwo());
  }
  return CasNewPowerNode(JoinSum({v, h}), CasNewTwo());
}

CasNode* Equation(CasNode* left, CasNode* right) { return CasNewBinaryRaw(kOpEqual, left, right); }

// The terms of a sum put in the order of their categories (stable).
CasNode* OrderSum(CasNode* sum, const std::function<int(const CasNode*)>& category) {
  // Sides that are not sums pass through untouched, so callers need not test for a lone term or a
  // difference first.
  if (sum->opcode != kOpSum) return sum;
  std::vector<CasNode*> terms;
  // The term pointers themselves are collected and relinked in the new order. Nothing is copied or
  // freed, so the sum still owns the same trees afterwards.
  for (const CasNode* t : cas::OperandsOf(sum)) terms.push_back(const_cast<CasNode*>(t));
  std::stable_sort(terms.begin(), terms.end(),
                   [&](const CasNode* a, const CasNode* b) { return category(a) < category(b); });
  cas::SetOperands(sum, terms);
  sum->flags |= kCasFlagKeepShape;
  return sum;
}

int Degree(const CasNode* t, bool inX) {
  CasNode* v = inX ? X() : Y();
  const int d = CasDegree(t, v);
  CasFreeTree(v);
  return d;
}

// CasConicOrderGeneral's categories: x², x·y, y², x, y, constants.
int GeneralCategory(const CasNode* t) {
  // The tests run from the highest degrees down. The x·y test must come before the two linear
  // ones, because a term such as 3·x·y has degree 1 in both variables and would otherwise be filed
  // as a plain x term.
  const int dx = Degree(t, true);
  const int dy = Degree(t, false);
  if (dx == 2) return 0;
  if (dx == 1 && dy == 1) return 1;
  if (dy == 2) return 2;
  if (dx == 1) return 3;
  if (dy == 1) return 4;
  return 5;
}

// Coefficient of v (kept) in a linear expression (kept): the constant term
// when first is false.
CasNode* LinearPart(const CasNode* t, const CasNode* v, int degree) {
  // The list is made from a copy, so one expression can be read several times, once for each
  // degree.
  CasNode* list = CasToCoefficientList(Cp(t), v);
  CasNode* c = CasCoefficientOfDegree(list, static_cast<std::int16_t>(degree));
  CasFreeTree(list);
  return c;
}

// CasConicOrderFactors: a linear factor (consumed) as its x term, its y
// term and its constant.
CasNode* OrderFactor(CasNode* f) {
  // A power has its base reordered and its exponent kept, so a double line written as a square is
  // handled like a plain factor.
  if (f->opcode == kOpPower && f->count == 2) {
    CasNode* base = nullptr;
    CasNode* exponent = nullptr;
    CasSplitBinary(f, &base, &exponent);
    return CasNewPowerNode(OrderFactor(base), exponent);
  }
  // The factor must be linear: terms of higher degree in x or y would not be collected. The x
  // coefficient is taken first, then the part free of x is split into its y coefficient and
  // constant. Thus 3 + 2·y + x becomes x + 2·y + 3, and JoinSum drops whichever of the three is
  // zero.
  CasNode* x = X();
  CasNode* y = Y();
  CasNode* cx = LinearPart(f, x, 1);
  CasNode* rest = LinearPart(f, x, 0);
  CasNode* cy = LinearPart(rest, y, 1);
  CasNode* c = LinearPart(rest, y, 0);
  CasFreeTree(rest);
  CasFreeTree(f);
  return JoinSum({CasMakeProduct(cx, x), CasMakeProduct(cy, y), c});
}

CasNode* OrderFactors(CasNode* product) {
  // A single factor or a power goes straight to OrderFactor. For a product each factor is copied
  // and reordered, then the old node is freed and a raw product is built, so the factors keep
  // their sequence.
  if (product->opcode != kOpProduct) return OrderFactor(product);
  std::vector<CasNode*> factors;
  for (const CasNode* f : cas::OperandsOf(product)) factors.push_back(OrderFactor(Cp(f)));
  CasFreeTree(product);
  CasNode* raw = CasNewNode(kOpProduct, 0);
  for (CasNode* f : factors) CasAppendOperand(raw, f);
  CasUpdateConstFlag(raw);
  raw->flags |= kCasFlagKeepShape;
  return raw;
}

// d·v + n for the normal form n/d of t (consumed).
CasNode* LinearFactor(CasNode* t, CasNode* v) {
  // Multiplying v + n/d by its denominator leaves its zero where it was and clears the fraction: t
  // = 3/2 with v = x gives 2·x + 3.
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  SplitNd(t, &n, &d);
  return CasMakeSum(CasMakeProduct(d, v), n);
}

// n/d in lowest terms of a/b.
void Reduced(const CasNode* a, const CasNode* b, CasNode** n, CasNode** d) { SplitNd(CasMakeQuotient(Cp(a), Cp(b)), n, d); }

// Crossing lines (class 9).
CasNode* CrossingLines(Coefficients* k) {
  const bool dZero = CasIsZero(k->D());
  const bool eZero = CasIsZero(k->E());
  // Without squares the conic is B·x·y + D·x + E·y + F = 0, and it splits into two lines when B·F
  // = D·E. Each line is then parallel to an axis, and the quadratic formula further down cannot be
  // used since there is no leading coefficient.
  if (CasIsZero(k->A()) && CasIsZero(k->C())) {
    if (dZero && eZero) {
      // Dividing by B leaves x·y = 0, so B is set to 1 to match the equation returned.
      k->Set(1, CasNewOne());
      return Equation(CasNewBinaryRaw(kOpProduct, X(), Y()), CasNewZero());
    }
    CasNode* n = nullptr;
    CasNode* d = nullptr;
    if (dZero) {
      // With D zero, B·F = D·E makes F zero too, so y can be taken out: B·x·y + E·y = 0 becomes
      // (d·x + n)·y = 0 with n/d = E/B.
      Reduced(k->E(), k->B(), &n, &d);
      CasNode* f = OrderFactor(CasMakeSum(CasMakeProduct(d, X()), n));
      return Equation(CasNewBinaryRaw(kOpProduct, f, Y()), CasNewZero());
    }
    if (eZero) {
      Reduced(k->D(), k->B(), &n, &d);
      CasNode* f = OrderFactor(CasMakeSum(CasMakeProduct(d, Y()), n));
      return Equation(CasNewBinaryRaw(kOpProduct, X(), f), CasNewZero());
    }
    CasNode* n1 = nullptr;
    CasNode* d1 = nullptr;
    CasNode* n2 = nullptr;
    CasNode* d2 = nullptr;
    // From B·F = D·E follow E/B = F/D and D/B = F/E, so the lines are x = −F/D and y = −F/E. For
    // 2·x·y + 4·x + 6·y + 12 = 0 the ratios are 3 and 2, giving (x + 3)·(y + 2) = 0.
    Reduced(k->F(), k->D(), &n1, &d1);
    Reduced(k->F(), k->E(), &n2, &d2);
    // The coefficients are replaced by those of the expanded product, here 1, 2, 3 and 6 for B, D,
    // E and F. The factors are built afterwards because they consume n1, d1, n2 and d2.
    k->Set(1, CasMakeProduct(Cp(d1), Cp(d2)));
    k->Set(3, CasMakeProduct(Cp(d1), Cp(n2)));
    k->Set(4, CasMakeProduct(Cp(n1), Cp(d2)));
    k->Set(5, CasMakeProduct(Cp(n1), Cp(n2)));
    CasNode* f1 = OrderFactor(CasMakeSum(CasMakeProduct(d1, X()), n1));
    CasNode* f2 = OrderFactor(CasMakeSum(CasMakeProduct(d2, Y()), n2));
    return Equation(CasNewBinaryRaw(kOpProduct, f1, f2), CasNewZero());
  }
  // CasConicLinePairFactors: v the quadratic variable, w the other.
  const bool inX = !CasIsZero(k->A());
  const CasNode* a = inX ? k->A() : k->C();
  const CasNode* c = inX ? k->C() : k->A();
  const CasNode* d = inX ? k->D() : k->E();
  const CasNode* e = inX ? k->E() : k->D();
  CasNode* w = inX ? Y() : X();
  // q(w) = (B·w + d)² − 4·a·(c·w² + e·w + F)
  CasNode* linear = CasMakeSum(CasMakeProduct(Cp(k->B()), Cp(w)), Cp(d));
  CasNode* rest = CasMakeSum(CasMakeSum(CasMakeProduct(Cp(c), Square(Cp(w))), CasMakeProduct(Cp(e), Cp(w))), Cp(k->F()));
  // Both products are expanded so that like powers of w combine before the degree and coefficients
  // are read.
  CasNode* q = CasExpand(CasMakeDifference(Square(Cp(linear)), CasMakeProduct(CasMakeProduct(Int(4), Cp(a)), rest)));
  CasNode* result = nullptr;
  if (CasTreeContains(w, q) && CasDegree(q, w) == 2) {
    CasNode* list = CasToCoefficientList(Cp(q), w);
    CasNode* a2 = CasCoefficientOfDegree(list, 2);
    CasNode* a1 = CasCoefficientOfDegree(list, 1);
    CasNode* a0 = CasCoefficientOfDegree(list, 0);
    CasFreeTree(list);
    CasNode* disc = CasExpand(CasMakeDifference(Square(Cp(a1)), CasMakeProduct(CasMakeProduct(Int(4), Cp(a2)), Cp(a0))));
    // The w² coefficient of q is B² − 4·A·C, which must be positive for a real square root. A zero
    // discriminant makes q a perfect square, and only then are the two solutions for v linear in
    // w. If either fact cannot be shown, the result stays null.
    if (CasCompareWithZero(a2) == kCasSignPositive && IsZeroValue(disc)) {
      // This is the root of q, √a2·(w + a1/(2·a2)). For x² − y² = 0, q is 4·y² and the root is
      // 2·y, so the factors become x + y and x − y.
      CasNode* root = CasMakeProduct(CasMakePower(Cp(a2), CasNewHalf()),
                                     CasMakeSum(Cp(w), CasMakeQuotient(Cp(a1), CasMakeProduct(CasNewTwo(), Cp(a2)))));
      CasNode* twoA = CasMakeProduct(CasNewTwo(), Cp(a));
      CasNode* v = inX ? X() : Y();
      // The first factor works on copies of root, twoA and v; the second takes the originals over,
      // so the order of these two lines matters.
      CasNode* f1 = LinearFactor(CasMakeQuotient(CasMakeSum(Cp(linear), Cp(root)), Cp(twoA)), Cp(v));
      CasNode* f2 = LinearFactor(CasMakeQuotient(CasMakeDifference(Cp(linear), root), twoA), v);
      result = Equation(CasNewBinaryRaw(kOpProduct, OrderFactor(f1), OrderFactor(f2)), CasNewZero());
    }
    CasFreeTree(disc);
    CasFreeTree(a2);
    CasFreeTree(a1);
    CasFreeTree(a0);
  }
  CasFreeTree(q);
  CasFreeTree(linear);
  CasFreeTree(w);
  return result;
}

// Parallel or double lines (class 10); *form gets 16 or 17.
CasNode* ParallelLines(const Coefficients& k, int requested, int* form) {
  if (CasIsZero(k.A()) && CasIsZero(k.C())) return nullptr;
  CasNode* q = nullptr;
  CasNode* linear = nullptr;  // E, or B·y + D
  CasNode* twoLead = nullptr;
  CasNode* v = nullptr;
  if (CasIsZero(k.A())) {
    // A zero A with a nonzero D leaves a linear x term, which no pair of lines parallel to the x
    // axis can have.
    if (!CasIsZero(k.D())) return nullptr;
    q = CasExpand(CasMakeDifference(Square(Cp(k.E())), CasMakeProduct(CasMakeProduct(Int(4), Cp(k.C())), Cp(k.F()))));
    linear = Cp(k.E());
    twoLead = CasMakeProduct(CasNewTwo(), Cp(k.C()));
    v = Y();
  } else {
    CasNode* y = Y();
    linear = CasMakeSum(CasMakeProduct(Cp(k.B()), Cp(y)), Cp(k.D()));
    CasNode* rest = CasMakeSum(CasMakeSum(CasMakeProduct(Cp(k.C()), Square(Cp(y))), CasMakeProduct(Cp(k.E()), Cp(y))), Cp(k.F()));
    q = CasExpand(CasMakeDifference(Square(Cp(linear)), CasMakeProduct(CasMakeProduct(Int(4), Cp(k.A())), rest)));
    // The lines are parallel when the discriminant in x does not depend on y, as the two solutions
    // then differ by a constant. A q that still contains y is dropped, which leaves the sign
    // unknown and the result null.
    const bool dependent = CasTreeContains(y, q) != 0;
    CasFreeTree(y);
    twoLead = CasMakeProduct(CasNewTwo(), Cp(k.A()));
    v = X();
    if (dependent) {
      CasFreeTree(q);
      q = nullptr;
    }
  }
  CasNode* result = nullptr;
  const int sign = q != nullptr ? CasCompareWithZero(q) : kCasSignUnknown;
  // A zero discriminant means a double line, form 16, and a positive one two separate lines, form
  // 17. For x² − 4 = 0 q is 16, r is 4 and the factors are x + 2 and x − 2. A negative or
  // undecided sign gives no form, and a request must match the form found.
  const int chosen = sign == kCasSignZero ? 16 : sign == kCasSignPositive ? 17 : 0;
  if (chosen != 0 && (requested == 0 || requested == chosen)) {
    CasNode* r = chosen == 16 ? CasNewZero() : CasMakePower(Cp(q), CasNewHalf());
    CasNode* f1 = LinearFactor(CasMakeQuotient(CasMakeSum(Cp(linear), Cp(r)), Cp(twoLead)), Cp(v));
    CasNode* f2 = LinearFactor(CasMakeQuotient(CasMakeDifference(Cp(linear), r), Cp(twoLead)), Cp(v));
    result = Equation(OrderFactors(CasMakeProduct(f1, f2)), CasNewZero());
    *form = chosen;
  }
  CasFreeTree(q);
  CasFreeTree(linear);
  CasFreeTree(twoLead);
  CasFreeTree(v);
  return result;
}

// CasConicSemiAxisSquare: N/(4·A²·C) for x (overX) or N/(4·A·C²) for y.
CasNode* SemiAxisSquare(const Coefficients& k, bool overX) {
  // Completing both squares leaves N/(4·A·C) on the right, with N = A·E² + C·D² − 4·A·C·F;
  // dividing by A or C gives each denominator. For 4·x² + 9·y² − 36 = 0, N is 5184, so the results
  // are 9 and 4. A and C must be nonzero.
  CasNode* n = CasMakeSum(CasMakeSum(CasMakeProduct(Cp(k.A()), Square(Cp(k.E()))), CasMakeProduct(Cp(k.C()), Square(Cp(k.D())))),
                          CasMakeProduct(CasMakeProduct(CasMakeProduct(Int(4), Cp(k.A())), Cp(k.C())), CasMakeProduct(CasNewMinusOne(), Cp(k.F()))));
  CasNode* den = overX ? CasMakeProduct(CasMakeProduct(Int(4), Square(Cp(k.A()))), Cp(k.C()))
                       : CasMakeProduct(CasMakeProduct(Int(4), Cp(k.A())), Square(Cp(k.C())));
  return CasExpand(CasMakeQuotient(n, den));
}

CasNode* Reciprocal(const CasNode* t) { return CasMakeQuotient(CasNewOne(), Cp(t)); }

// CasConicVertexOffset: (m² − 4·p·F)/(4·p·s).
CasNode* VertexOffset(const CasNode* m, const CasNode* p, const CasNode* f, const CasNode* s) {
  // This is the constant left after completing the square in an equation solved for the other
  // variable. For x² − 4·x − y + 7 = 0, m = −4, p = 1, F = 7 and s = −1 give (16 − 28)/(−4) = 3,
  // as in y = (x − 2)² + 3.
  CasNode* top = CasMakeDifference(Square(Cp(m)), CasMakeProduct(CasMakeProduct(Int(4), Cp(p)), Cp(f)));
  CasNode* bottom = CasMakeProduct(CasMakeProduct(Int(4), Cp(p)), Cp(s));
  return Nf(CasMakeQuotient(top, bottom));
}

CasNode* Negated(CasNode* t) { return CasMultiplyExpand(CasNewMinusOne(), t); }

bool Accepts(int requested, std::initializer_list<int> forms) {
  // A request of 0 leaves the choice to the class, so it passes whatever the list.
  if (requested == 0) return true;
  return std::find(forms.begin(), forms.end(), requested) != forms.end();
}

CasNode* General(const Coefficients& k, int number, int* form) {
  *form = number;
  return CasConicGeneralEquation(k);
}

}  // namespace

CasNode* CasConicGeneralEquation(const Coefficients& k) {
  CasNode* sum = CasMakeProduct(Cp(k.A()), Square(X()));
  // The x·y term is assembled by hand, without a factor 1 and with x before y. A zero B adds no
  // term at all.
  if (!CasIsZero(k.B())) {
    CasNode* xy = CasNewNode(kOpProduct, 0);
    if (!CasIsOne(k.B())) CasAppendOperand(xy, Cp(k.B()));
    CasAppendOperand(xy, X());
    CasAppendOperand(xy, Y());
    CasUpdateConstFlag(xy);
    sum = CasMakeSum(sum, xy);
  }
  sum = CasMakeSum(sum, CasMakeProduct(Cp(k.C()), Square(Y())));
  sum = CasMakeSum(sum, CasMakeProduct(Cp(k.D()), X()));
  sum = CasMakeSum(sum, CasMakeProduct(Cp(k.E()), Y()));
  sum = CasMakeSum(sum, Cp(k.F()));
  // Ordering waits until the sum is complete, since each CasMakeSum call may rebuild it.
  return Equation(OrderSum(sum, GeneralCategory), CasNewZero());
}

CasNode* CasConicOrderResult(CasNode* equation, int form) {
  // Both sides are reached through their slots in the equation, so a reordered side is stored back
  // in place.
  CasNode** left = &equation->u.links.first;
  CasNode** right = &equation->u.links.cells->operand;
  switch (form) {
    // Subtracting the degree from 2 sorts by falling powers: the square gets 0, the linear term 1
    // and the constant 2.
    case 2:
    case 3:
      *right = OrderSum(*right, [](const CasNode* t) { return 2 - Degree(t, false); });
      break;
    case 4:
    case 5:
    case 14:
      *right = OrderSum(*right, [](const CasNode* t) { return 2 - Degree(t, true); });
      break;
    // The term holding x goes first. Form 11 has a difference on the left, which OrderSum leaves
    // as it was built.
    case 7:
    case 9:
    case 11:
      *left = OrderSum(*left, [](const CasNode* t) { return Degree(t, true) > 0 ? 0 : 1; });
      break;
    case 12:
      *left = OrderSum(*left, [](const CasNode* t) { return Degree(t, false) > 0 ? 0 : 1; });
      break;
    // These sides were already put in order when they were built, so no sorting follows.
    case 15:
    case 16:
    case 17:
      break;
    default:
      *left = OrderSum(*left, GeneralCategory);
      break;
  }
  (*left)->flags |= kCasFlagKeepShape;
  return equation;
}

CasNode* ConicWriteForm(Coefficients* kp, int conicClass, int requested, int* form) {
  Coefficients& k = *kp;
  // The general form exists for every class, even an undecided one, so it is answered before the
  // class is looked at.
  if (requested == 1) return General(k, 1, form);
  // A nonzero B means the axes are tilted, and the centred and vertex forms below do not apply.
  // Such conics keep the general equation under a form number of their own: 10, 6 or 13.
  const bool bZero = CasIsZero(k.B());
  switch (conicClass) {
    case kEllipse:
      if (!bZero) return Accepts(requested, {10}) ? General(k, 10, form) : nullptr;
      if (!Accepts(requested, {9})) return nullptr;
      {
        CasNode* a2 = SemiAxisSquare(k, true);
        CasNode* b2 = SemiAxisSquare(k, false);
        CasNode* left = JoinSum({CoefTimes(Reciprocal(a2), SquareTerm(X(), k.A(), k.D())),
                                 CoefTimes(Reciprocal(b2), SquareTerm(Y(), k.C(), k.E()))});
        CasFreeTree(a2);
        CasFreeTree(b2);
        *form = 9;
        return Equation(left, CasNewOne());
      }
    case kCircle: {
      if (!Accepts(requested, {7, 8})) return nullptr;
      // A and C of a circle can be equal in value yet written differently. The one with fewer
      // nodes, or on a tie the lower opcode, replaces the other, so the caller's list and both
      // forms show a single spelling. From here A stands for both.
      if (!CasTreesEqual(k.A(), k.C())) {
        const std::uint32_t na = CasCountNodes(k.A());
        const std::uint32_t nc = CasCountNodes(k.C());
        const bool keepA = na < nc || (na == nc && k.A()->opcode <= k.C()->opcode);
        if (keepA)
          k.Set(2, Cp(k.A()));
        else
          k.Set(0, Cp(k.C()));
      }
      if (requested == 8) return General(k, 8, form);
      // The squared radius is (D² + E² − 4·A·F)/(4·A²). For x² + y² − 4·x + 6·y − 3 = 0 it is (16
      // + 36 + 12)/4 = 16, beside (x − 2)² + (y + 3)².
      CasNode* r2 = Nf(CasMakeQuotient(
          CasMakeDifference(CasMakeSum(Square(Cp(k.D())), Square(Cp(k.E()))),
                            CasMakeProduct(CasMakeProduct(Int(4), Cp(k.A())), Cp(k.F()))),
          CasMakeProduct(Int(4), Square(Cp(k.A())))));
      CasNode* left = JoinSum({SquareTerm(X(), k.A(), k.D()), SquareTerm(Y(), k.A(), k.E())});
      *form = 7;
      return Equation(left, r2);
    }
    case kParabola:
      if (!bZero) return Accepts(requested, {6}) ? General(k, 6, form) : nullptr;
      if (CasIsZero(k.A())) {
        if (!Accepts(requested, {2, 3})) return nullptr;
        // Solving for x divides by D, so the leading factor is −C/D. Request 3 gives the expanded
        // polynomial in y; 0 and 2 give the vertex form.
        CasNode* a = Negated(CasMakeQuotient(Cp(k.C()), Cp(k.D())));
        if (requested == 3) {
          CasNode* c = Nf(Negated(CasMakeQuotient(Cp(k.F()), Cp(k.D()))));
          CasNode* right = JoinSum({CoefTimes(a, CasNewPowerNode(Y(), CasNewTwo())),
                                    CoefTimes(Negated(CasMakeQuotient(Cp(k.E()), Cp(k.D()))), Y()), c});
          *form = 3;
          return Equation(X(), right);
        }
        CasNode* h = VertexOffset(k.E(), k.C(), k.F(), k.D());
        *form = 2;
        return Equation(X(), JoinSum({CoefTimes(a, SquareTerm(Y(), k.C(), k.E())), h}));
      }
      if (CasIsZero(k.C())) {
        if (!Accepts(requested, {4, 5})) return nullptr;
        // The mirror case, solved for y with leading factor −A/E: request 5 is expanded, 0 and 4
        // use the vertex.
        CasNode* a = Negated(CasMakeQuotient(Cp(k.A()), Cp(k.E())));
        if (requested == 5) {
          CasNode* middle = CasMakeProduct(Negated(CasMakeQuotient(Cp(k.D()), Cp(k.E()))), X());
          CasNode* constant = Negated(CasMakeQuotient(Cp(k.F()), Cp(k.E())));
          *form = 5;
          return Equation(Y(), JoinSum({CoefTimes(a, CasNewPowerNode(X(), CasNewTwo())), middle, constant}));
        }
        CasNode* offset = VertexOffset(k.D(), k.A(), k.F(), k.E());
        *form = 4;
        return Equation(Y(), JoinSum({CoefTimes(a, SquareTerm(X(), k.A(), k.D())), offset}));
      }
      // With B = 0 a parabola needs A or C to be zero; when neither tests as zero there is no form
      // to write.
      return nullptr;
    case kHyperbola: {
      if (!bZero) return Accepts(requested, {13}) ? General(k, 13, form) : nullptr;
      if (!Accepts(requested, {11, 12})) return nullptr;
      CasNode* a2 = SemiAxisSquare(k, true);
      CasNode* b2 = SemiAxisSquare(k, false);
      // The signs of the two quotients tell which way the branches open: the positive one is
      // written first and the negative one is negated and subtracted. For x² − 4·y² − 4 = 0 they
      // are 4 and −1, giving x² ÷ 4 − y² = 1, form 11. An undecided sign, or a request for the
      // other direction, yields null.
      const int sa = CasCompareWithZero(a2);
      const int sb = CasCompareWithZero(b2);
      CasNode* result = nullptr;
      if (sa == kCasSignPositive && sb == kCasSignNegative && requested != 12) {
        CasNode* minus = CasNewBinaryRaw(kOpSubtract, CoefTimes(Reciprocal(a2), SquareTerm(X(), k.A(), k.D())),
                                         CoefTimes(Reciprocal(Negated(Cp(b2))), SquareTerm(Y(), k.C(), k.E())));
        minus->flags |= kCasFlagKeepShape;
        result = Equation(minus, CasNewOne());
        *form = 11;
      } else if (sa == kCasSignNegative && sb == kCasSignPositive && requested != 11) {
        CasNode* minus = CasNewBinaryRaw(kOpSubtract, CoefTimes(Reciprocal(b2), SquareTerm(Y(), k.C(), k.E())),
                                         CoefTimes(Reciprocal(Negated(Cp(a2))), SquareTerm(X(), k.A(), k.D())));
        minus->flags |= kCasFlagKeepShape;
        result = Equation(minus, CasNewOne());
        *form = 12;
      }
      CasFreeTree(a2);
      CasFreeTree(b2);
      return result;
    }
    case kCrossingLines:
      if (!Accepts(requested, {17})) return nullptr;
      {
        CasNode* result = CrossingLines(kp);
        // The form number is set only when the factoring succeeded, so a null result leaves it as
        // it was.
        if (result != nullptr) *form = 17;
        return result;
      }
    case kParallelLines:
      if (!Accepts(requested, {16, 17})) return nullptr;
      return ParallelLines(k, requested, form);
    case kLine:
      // Without y the line is vertical and can only be solved for x, as form 15. Otherwise it is
      // solved for y: 2·x + 4·y − 8 = 0 has slope −1/2 and constant 2.
      if (CasIsZero(k.E())) {
        if (!Accepts(requested, {15})) return nullptr;
        *form = 15;
        return Equation(X(), Nf(Negated(CasMakeQuotient(Cp(k.F()), Cp(k.D())))));
      }
      if (!Accepts(requested, {14})) return nullptr;
      *form = 14;
      return Equation(Y(), JoinSum({CoefTimes(Negated(CasMakeQuotient(Cp(k.D()), Cp(k.E()))), X()),
                                    Nf(Negated(CasMakeQuotient(Cp(k.F()), Cp(k.E()))))}));
    // Points, empty conics and undecided ones have no special form; the caller decides what a null
    // result means.
    default:
      return nullptr;
  }
}

}  // namespace cas::conics
