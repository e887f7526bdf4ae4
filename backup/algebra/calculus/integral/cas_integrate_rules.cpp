// The integration rules. Each rule works on copies and returns null when it
// does not apply, so a failed attempt leaves nothing behind but pool
// garbage freed with its trees.

#include "backup/algebra/calculus/integral/cas_integrate_rules.h"

#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/rational/cas_pfe.h"

namespace {

// Antiderivatives are built by trying a fixed sequence of rules, from direct table lookups through
// reduction formulas and partial fractions to expansion, substitution and integration by parts.
// CasIntegrateRules drives the sequence, and several rules call it again on smaller or transformed
// integrands, so the rules are mutually recursive. The depth argument is what bounds that
// recursion: steps that may not shrink the integrand pass depth + 1, and past the limit the answer
// is null. The integrand and the variable are only borrowed, and a result that is not null is a
// new tree owned by the caller. A rule that needs several partial integrals gives up entirely when
// one of them fails, after freeing what it has built.
std::vector<const CasNode*> OperandsOf(const CasNode* node) {
  std::vector<const CasNode*> out;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) return out;
  out.push_back(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) out.push_back(cell->operand);
  return out;
}

bool Holds(const CasNode* tree, const CasNode* x) { return CasTreeContains(x, tree) != 0; }

CasNode* Copy(const CasNode* tree) { return CasCopyTree(tree); }

// u = a*x + c with a and c free of x and a not zero: a copy of a.
CasNode* LinearSlope(const CasNode* u, const CasNode* x) {
  // A tree without x has no slope, and null is also how callers learn that the linear rules do not
  // apply.
  if (!Holds(u, x)) return nullptr;
  CasNode* list = CasToCoefficientList(Copy(u), x);
  CasNode* slope = nullptr;
  // The degree alone is not enough: a list of degree 1 may have a second entry that is not the
  // constant term. So at most two entries are allowed, and the second must have exponent 0. For
  // 3*x + 5 the slope is 3, while x + x^(-1) is refused.
  if (list->opcode == kOpList && !Holds(list, x) && list->count >= 1 && list->count <= 2 &&
      CasCoefficientListDegree(list) == 1) {
    CasNode* lowest = list->count == 2 ? CasSecondOperand(list) : nullptr;
    if (lowest == nullptr || CasIsZero(lowest->u.links.first) != 0) slope = CasLeadingCoefficient(list);
  }
  CasFreeTree(list);
  return slope;
}

// These short builders take over the trees handed to them. That is why operands needed again are
// passed through Copy, and why an operand passed without Copy must not be used or freed
// afterwards.
CasNode* Divide(CasNode* a, CasNode* b) { return CasMakeQuotient(a, b); }
CasNode* Times(CasNode* a, CasNode* b) { return CasMakeProduct(a, b); }
CasNode* Plus(CasNode* a, CasNode* b) { return CasMakeSum(a, b); }
CasNode* Minus(CasNode* a, CasNode* b) { return CasMakeDifference(a, b); }
CasNode* Fn(std::uint8_t op, CasNode* a) { return CasMakeUnary(op, a); }
CasNode* Pow(CasNode* a, CasNode* b) { return CasMakePower(a, b); }
CasNode* Int(int v) { return CasNewIntegerFromInt(v); }

// ∫ b^n for b linear: b^(n+1)/(a(n+1)), or the logarithm for n = -1.
CasNode* LinearPower(const CasNode* base, const CasNode* n, const CasNode* x) {
  // An exponent holding x would make the power formula wrong, so it is refused before anything is
  // allocated.
  if (Holds(n, x)) return nullptr;
  CasNode* a = LinearSlope(base, x);
  if (a == nullptr) return nullptr;
  CasNode* next = Plus(Copy(n), CasNewOne());
  // The test is made on n + 1 because the general formula would divide by it. With (2x+3)^4 the
  // slope is 2 and next is 5, giving (2x+3)^5/10; with (2x+3)^(-1) next is 0, giving the logarithm
  // of 2x+3 divided by 2.
  if (CasIsZero(next) != 0) {
    CasFreeTree(next);
    return Divide(CasLogOfAbs(Copy(base)), a);
  }
  CasNode* raised = Pow(Copy(base), Copy(next));
  return Divide(raised, Times(a, next));
}

// The table of functions of u = a*x + c, divided by a.
CasNode* LinearTable(const CasNode* f, const CasNode* x) {
  if (f->opcode == kOpPower && f->count == 2) {
    const CasNode* base = f->u.links.first;
    const CasNode* exponent = CasSecondOperand(f);
    // A power is exponential when its base is free of x: b^(a*x+c) integrates to itself over
    // a*ln(b). Otherwise x sits in the base and LinearPower decides, refusing an x in the exponent
    // as well.
    if (!Holds(base, x)) {
      CasNode* a = LinearSlope(exponent, x);
      if (a == nullptr) return nullptr;
      return Divide(Copy(f), Times(a, Fn(kOpLn, Copy(base))));
    }
    return LinearPower(base, exponent, x);
  }
  if (CasIsLeaf(f) || f->count != 1) return nullptr;
  const CasNode* u = f->u.links.first;
  CasNode* a = LinearSlope(u, x);
  if (a == nullptr) return nullptr;
  CasNode* F = nullptr;
  // Each case builds the antiderivative with respect to u. The division by the slope at the end
  // undoes the chain rule, so a new case must not include that factor itself.
  switch (f->opcode) {
    case kOpSin: F = Times(CasNewMinusOne(), Fn(kOpCos, Copy(u))); break;
    case kOpCos: F = Fn(kOpSin, Copy(u)); break;
    case kOpTan: F = Times(CasNewMinusOne(), CasLogOfAbs(Fn(kOpCos, Copy(u)))); break;
    case kOpSinh: F = Fn(kOpCosh, Copy(u)); break;
    case kOpCosh: F = Fn(kOpSinh, Copy(u)); break;
    case kOpTanh: F = Fn(kOpLn, Fn(kOpCosh, Copy(u))); break;
    case kOpExp: F = Fn(kOpExp, Copy(u)); break;
    case kOpLn: F = Minus(Times(Copy(u), Fn(kOpLn, Copy(u))), Copy(u)); break;
    case kOpLog:
      F = Divide(Minus(Times(Copy(u), Fn(kOpLn, Copy(u))), Copy(u)), Fn(kOpLn, CasNewTen()));
      break;
    case kOpAtan:
      F = Minus(Times(Copy(u), Fn(kOpAtan, Copy(u))),
                Times(CasNewHalf(), Fn(kOpLn, Plus(Pow(Copy(u), CasNewTwo()), CasNewOne()))));
      break;
    case kOpAsin:
      F = Plus(Times(Copy(u), Fn(kOpAsin, Copy(u))),
               Pow(Minus(CasNewOne(), Pow(Copy(u), CasNewTwo())), CasNewHalf()));
      break;
    case kOpAcos:
      F = Minus(Times(Copy(u), Fn(kOpAcos, Copy(u))),
                Pow(Minus(CasNewOne(), Pow(Copy(u), CasNewTwo())), CasNewHalf()));
      break;
    case kOpAbs:
      // In any other mode F stays null, and the check after the switch frees the slope and reports
      // that the table has no entry.
      if (CasGetComplexMode() == 1) F = Times(CasNewHalf(), Times(Copy(u), Fn(kOpAbs, Copy(u))));
      break;
    default: break;
  }
  if (F == nullptr) {
    CasFreeTree(a);
    return nullptr;
  }
  return Divide(F, a);
}

// sin(u)^n and cos(u)^n for an integer n >= 2 and u linear, by the
// reduction formulas.
CasNode* TrigPower(const CasNode* f, const CasNode* x, int depth) {
  if (f->opcode != kOpPower || f->count != 2) return nullptr;
  const CasNode* base = f->u.links.first;
  const CasNode* exponent = CasSecondOperand(f);
  if ((base->opcode != kOpSin && base->opcode != kOpCos) || base->count != 1) return nullptr;
  // Only exponents above 1 enter, so the lowered exponent n - 2 is never negative and the
  // recursion ends at a power of 0 or 1.
  if (exponent->opcode != kOpInteger || CasCompareWithOne(exponent) != kCasSignPositive) return nullptr;
  const CasNode* u = base->u.links.first;
  CasNode* a = LinearSlope(u, x);
  if (a == nullptr) return nullptr;
  CasNode* n = Copy(exponent);
  CasNode* nMinus1 = Minus(Copy(n), CasNewOne());
  CasNode* lower = Pow(Copy(base), Minus(Copy(n), CasNewTwo()));
  // The lower power goes back through the whole rule sequence, which ends at sin(u)^0 = 1 or at
  // the table. Each step of 2 in the exponent costs one depth level, so a large n ends in null.
  // The result is already an integral in x, so only the head below is divided by the slope.
  CasNode* rest = CasIntegrateRules(lower, x, depth + 1);
  CasFreeTree(lower);
  if (rest == nullptr) {
    CasFreeTree(a);
    CasFreeTree(n);
    CasFreeTree(nMinus1);
    return nullptr;
  }
  CasNode* other = base->opcode == kOpSin ? Times(CasNewMinusOne(), Fn(kOpCos, Copy(u))) : Fn(kOpSin, Copy(u));
  CasNode* head = Divide(Times(Pow(Copy(base), Copy(nMinus1)), other), Times(a, Copy(n)));
  // For sin(x)^3 this gives -sin(x)^2*cos(x)/3 + (2/3)*∫sin(x). The uncopied nMinus1 and n are
  // given up here, which is why the head was built from copies.
  return Plus(head, Divide(Times(nMinus1, rest), n));
}

// (A*x^2 + C)^(1/2) and (A*x^2 + C)^(-1/2) with numeric A and C: the
// inverse sine when A < 0 < C, a logarithm when A > 0; the square root
// itself reduces to its reciprocal.
CasNode* SquareRootOfQuadratic(const CasNode* f, const CasNode* x) {
  if (f->opcode != kOpPower || f->count != 2) return nullptr;
  const CasNode* exponent = CasSecondOperand(f);
  CasNode* half = CasNewHalf();
  CasNode* minusHalf = CasNewMinusHalf();
  const bool up = CasTreesEqual(exponent, half) != 0;
  const bool down = CasTreesEqual(exponent, minusHalf) != 0;
  CasFreeTree(half);
  CasFreeTree(minusHalf);
  if (!up && !down) return nullptr;
  const CasNode* base = f->u.links.first;
  CasNode* list = CasToCoefficientList(Copy(base), x);
  CasNode* result = nullptr;
  if (!Holds(list, x) && CasCoefficientListDegree(list) == 2) {
    CasNode* A = CasCoefficientOfDegree(list, 2);
    CasNode* B = CasCoefficientOfDegree(list, 1);
    CasNode* C = CasCoefficientOfDegree(list, 0);
    // The formulas below have no linear term and need signs that can be decided, so B must vanish
    // and A and C must be real numbers. C = 0 is refused too.
    if (CasIsZero(B) != 0 && CasIsZero(C) == 0 && CasIsRealNumber(A) != 0 && CasIsRealNumber(C) != 0) {
      const int signA = CasCompareWithZero(A);
      const int signC = CasCompareWithZero(C);
      CasNode* reciprocal = nullptr;
      // For -4x^2 + 9 the root of -A is 2 and the root of C is 3, so the reciprocal integrates to
      // asin(2x/3)/2. When A and C are both negative neither branch runs and the result stays
      // null.
      if (signA == kCasSignNegative && signC == kCasSignPositive) {
        CasNode* a = Pow(Times(CasNewMinusOne(), Copy(A)), CasNewHalf());
        CasNode* inner = Divide(Times(Copy(a), Copy(x)), Pow(Copy(C), CasNewHalf()));
        reciprocal = Divide(Fn(kOpAsin, inner), a);
      } else if (signA == kCasSignPositive) {
        CasNode* a = Pow(Copy(A), CasNewHalf());
        CasNode* root = Pow(Copy(base), CasNewHalf());
        CasNode* inner = Plus(Times(Copy(a), Copy(x)), root);
        reciprocal = Divide(CasLogOfAbs(inner), a);
      }
      if (reciprocal != nullptr && down) result = reciprocal;
      // Uses ∫Q^(1/2) = x*Q^(1/2)/2 + (C/2)*∫Q^(-1/2), where f itself is Q^(1/2). The reciprocal
      // is handed over either here or just above, since the exponent matches only one of the two.
      if (reciprocal != nullptr && up) {
        CasNode* head = Times(CasNewHalf(), Times(Copy(x), Copy(f)));
        result = Plus(head, Times(Times(CasNewHalf(), Copy(C)), reciprocal));
      }
    }
    CasFreeTree(A);
    CasFreeTree(B);
    CasFreeTree(C);
  }
  CasFreeTree(list);
  return result;
}

// (p*x + q)/(A*x^2 + B*x + C) with no real root below: a logarithm and an
// inverse tangent.
CasNode* QuadraticFraction(const CasNode* numerator, const CasNode* denominator, const CasNode* x) {
  CasNode* d = CasToCoefficientList(Copy(denominator), x);
  CasNode* n = CasToCoefficientList(Copy(numerator), x);
  CasNode* result = nullptr;
  // Coefficients still holding x mean that a side is not a polynomial in x. The degree limits also
  // turn away linear denominators and powers of quadratics, so those terms come back as null.
  if (!Holds(d, x) && !Holds(n, x) && CasCoefficientListDegree(d) == 2 && CasCoefficientListDegree(n) <= 1) {
    CasNode* A = CasCoefficientOfDegree(d, 2);
    CasNode* B = CasCoefficientOfDegree(d, 1);
    CasNode* C = CasCoefficientOfDegree(d, 0);
    CasNode* p = CasCoefficientOfDegree(n, 1);
    CasNode* q = CasCoefficientOfDegree(n, 0);
    // This is 4AC - B^2, the negative of the usual discriminant, so a positive value means no real
    // roots. C is given up here, q and p in rest, and A and B in linear; reordering these lines
    // would use trees that are already gone.
    CasNode* disc = Minus(Times(Int(4), Times(Copy(A), C)), Pow(Copy(B), CasNewTwo()));
    CasNode* logPart = Times(Divide(Copy(p), Times(CasNewTwo(), Copy(A))), CasLogOfAbs(Copy(denominator)));
    // The numerator is split into p/(2A) times the derivative of the denominator plus this
    // constant. For (3x+5)/(x^2+2x+5) the logarithm gets the factor 3/2, rest is 5 - 3 = 2 and
    // disc is 16, so the tail is atan((2x+2)/4).
    CasNode* rest = Minus(q, Divide(Times(p, Copy(B)), Times(CasNewTwo(), Copy(A))));
    CasNode* linear = Plus(Times(Times(CasNewTwo(), A), Copy(x)), B);
    CasNode* tail;
    if (CasIsZero(disc) != 0) {
      // A perfect square: -2/(2Ax + B).
      tail = Divide(Times(rest, CasNewMinusTwo()), linear);
      CasFreeTree(disc);
    } else {
      // The positive sign is the default, so a symbolic value whose sign cannot be compared takes
      // the inverse tangent form.
      int sign = kCasSignPositive;
      if (!Holds(disc, x) && CasIsRealNumber(disc) != 0) sign = CasCompareWithZero(disc);
      // Two real roots give a logarithm of a quotient instead. For 1/(x^2-1) disc is -4 and s is
      // 2, so the tail is half the logarithm of (2x-2)/(2x+2).
      if (sign == kCasSignNegative) {
        CasNode* s = Pow(Times(CasNewMinusOne(), disc), CasNewHalf());
        CasNode* factor = Divide(rest, Copy(s));
        CasNode* below = Minus(Copy(linear), Copy(s));
        tail = Times(factor, CasLogOfAbs(Divide(below, Plus(linear, s))));
      } else {
        CasNode* s = Pow(disc, CasNewHalf());
        CasNode* factor = Divide(Times(CasNewTwo(), rest), Copy(s));
        tail = Times(factor, Fn(kOpAtan, Divide(linear, s)));
      }
    }
    result = Plus(logPart, tail);
  }
  CasFreeTree(d);
  CasFreeTree(n);
  return result;
}

// One term of a partial-fraction sum.
CasNode* FractionTerm(const CasNode* term, const CasNode* x) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(Copy(term), &numerator, &denominator);
  CasNode* result = nullptr;
  // With a numerator free of x, a power of a linear base is tried first: 5/(x+2)^3 becomes 5 times
  // the integral of (x+2)^(-3). The base points into the denominator, so the denominator has to
  // outlive the LinearPower call.
  if (Holds(denominator, x) && !Holds(numerator, x)) {
    // c / b^k with b linear.
    const CasNode* base = denominator;
    CasNode* k = CasNewOne();
    if (denominator->opcode == kOpPower && denominator->count == 2) {
      base = denominator->u.links.first;
      CasFreeTree(k);
      k = Copy(CasSecondOperand(denominator));
    }
    CasNode* minusK = Times(CasNewMinusOne(), k);
    CasNode* F = LinearPower(base, minusK, x);
    CasFreeTree(minusK);
    if (F != nullptr) result = Times(Copy(numerator), F);
  }
  // Reached when the numerator holds x or the base was not linear; a plain quadratic denominator
  // is the case that can still succeed.
  if (result == nullptr && Holds(denominator, x)) result = QuadraticFraction(numerator, denominator, x);
  CasFreeTree(numerator);
  CasFreeTree(denominator);
  return result;
}

bool IsRationalIn(const CasNode* f, const CasNode* x) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasToCommonDenominator(Copy(f)), &numerator, &denominator);
  // The denominator must hold x, so a plain polynomial is not rational here. Rational relies on
  // this to send the polynomial part of a split to the general rules rather than to FractionTerm.
  const bool rational = Holds(denominator, x) && CasIsPolynomialIn(numerator, x) != 0 &&
                        CasIsPolynomialIn(denominator, x) != 0;
  CasFreeTree(numerator);
  CasFreeTree(denominator);
  return rational;
}

// Partial fractions, each integrated by itself.
CasNode* Rational(const CasNode* f, const CasNode* x, int depth) {
  if (!IsRationalIn(f, x)) return nullptr;
  CasNode* split = CasPartialFractions(Copy(f), x);
  CasNode* total = CasNewZero();
  // These pointers refer to nodes inside split, so split may be freed only after the loop or on
  // the way out.
  std::vector<const CasNode*> terms;
  if (split->opcode == kOpSum) terms = OperandsOf(split);
  else terms.push_back(split);
  for (const CasNode* term : terms) {
    CasNode* F = nullptr;
    if (IsRationalIn(term, x)) F = FractionTerm(term, x);
    else if (CasIsPolynomialIn(term, x) != 0) F = CasIntegrateRules(term, x, depth + 1);
    // One term without an antiderivative drops the whole sum, because a partial total would not be
    // an integral of f.
    if (F == nullptr) {
      CasFreeTree(total);
      CasFreeTree(split);
      return nullptr;
    }
    total = Plus(total, F);
  }
  CasFreeTree(split);
  return total;
}

// x-free factors of a product times the rest.
void SplitConstant(const CasNode* f, const CasNode* x, CasNode** constant, CasNode** rest) {
  *constant = CasNewOne();
  *rest = CasNewOne();
  for (const CasNode* factor : OperandsOf(f)) {
    if (Holds(factor, x)) *rest = Times(*rest, Copy(factor));
    else *constant = Times(*constant, Copy(factor));
  }
}

// The terms run at the depth given by the caller. The direct call keeps its own depth, since a
// term is smaller than its sum, while the call after expansion passes one level more.
CasNode* SumOfTerms(const CasNode* f, const CasNode* x, int depth) {
  CasNode* total = CasNewZero();
  for (const CasNode* term : OperandsOf(f)) {
    CasNode* F = CasIntegrateRules(term, x, depth);
    if (F == nullptr) {
      CasFreeTree(total);
      return nullptr;
    }
    total = Plus(total, F);
  }
  return total;
}

// Inner functions u of x (arguments of functions, bases and exponents of
// powers) that are not x itself, outermost first.
void InnerCandidates(const CasNode* t, const CasNode* x, std::vector<const CasNode*>* out) {
  if (t == nullptr || CasIsLeaf(t)) return;
  // Sums, products and lists are not candidates in their own right, but they are still searched,
  // and one standing directly inside a function or power is added as its operand. In x*cos(x^2+1)
  // both cos(x^2+1) and the sum x^2+1 are therefore offered.
  if (t->opcode != kOpSum && t->opcode != kOpProduct && t->opcode != kOpList) {
    if (Holds(t, x)) out->push_back(t);
    for (const CasNode* operand : OperandsOf(t))
      if (Holds(operand, x) && CasTreesEqual(operand, x) == 0) out->push_back(operand);
  }
  for (const CasNode* operand : OperandsOf(t)) InnerCandidates(operand, x, out);
}

// f = g(u)*u'*c: c times the integral of g in a fresh variable, with u put
// back.
CasNode* Substitution(const CasNode* f, const CasNode* x, int depth) {
  std::vector<const CasNode*> candidates;
  InnerCandidates(f, x, &candidates);
  char name[] = "INTEGRA0";
  // The depth becomes part of the name, so a substitution nested inside this one, which runs at a
  // greater depth, gets a different variable.
  name[7] = static_cast<char>('0' + depth);
  for (const CasNode* u : candidates) {
    CasNode* du = CasDerivative(Copy(u), x);
    // A zero derivative would become a divisor in the next step.
    if (CasIsZero(du) != 0) {
      CasFreeTree(du);
      continue;
    }
    CasNode* t = CasNewNameLeaf(name);
    // Dividing by u' before replacing u lets the factor cancel. For x*cos(x^2) the candidate
    // cos(x^2) leaves an x behind and is dropped; then u = x^2 gives cos(t)/2, whose integral
    // sin(t)/2 turns back into sin(x^2)/2.
    CasNode* g = CasSubstituteFreeAndEval(CasToCommonDenominator(Divide(Copy(f), du)), u, t);
    if (Holds(g, x)) {
      // Write x through t when u is an invertible power-free shape: not done;
      // a leftover x means the substitution does not fit.
      CasFreeTree(g);
      CasFreeTree(t);
      continue;
    }
    // A failure here only rules out this candidate, and the loop goes on with the next one.
    CasNode* G = CasIntegrateRules(g, t, depth + 1);
    CasFreeTree(g);
    if (G != nullptr) {
      G = CasSubstituteFreeAndEval(G, t, u);
      CasFreeTree(t);
      return G;
    }
    CasFreeTree(t);
  }
  return nullptr;
}

bool IsPolynomialFactor(const CasNode* f, const CasNode* x) {
  return Holds(f, x) && CasIsPolynomialIn(f, x) != 0;
}

// True for functions whose derivative no longer contains the function itself. ByParts
// differentiates these and integrates the polynomial beside them.
bool DifferentiatesAway(const CasNode* f) {
  switch (f->opcode) {
    case kOpLn: case kOpLog: case kOpAtan: case kOpAsin: case kOpAcos: case kOpAtanh: case kOpAsinh:
    case kOpAcosh:
      return true;
    default: return false;
  }
}

// p(x)*b^u with b free of x and u = a*x + c: b^u times the polynomial
// sum over k of (-1)^k p^(k) / (a ln b)^(k+1), so repeated parts come out as
// one factor times a polynomial.
CasNode* PolynomialTimesExponential(const CasNode* f, const CasNode* x) {
  if (f->opcode != kOpProduct) return nullptr;
  CasNode* polynomial = CasNewOne();
  const CasNode* exponential = nullptr;
  bool fits = true;
  // Exactly one power with an x-free base may stand beside the polynomial factors. A second one,
  // or another function of x such as a kOpExp node, clears fits and leaves the product to the
  // later rules.
  for (const CasNode* factor : OperandsOf(f)) {
    if (!Holds(factor, x) || IsPolynomialFactor(factor, x)) {
      polynomial = Times(polynomial, Copy(factor));
    } else if (exponential == nullptr && factor->opcode == kOpPower && factor->count == 2 &&
               !Holds(factor->u.links.first, x)) {
      exponential = factor;
    } else {
      fits = false;
    }
  }
  CasNode* slope = fits && exponential != nullptr ? LinearSlope(CasSecondOperand(exponential), x) : nullptr;
  if (slope == nullptr || !Holds(polynomial, x)) {
    CasFreeTree(polynomial);
    if (slope != nullptr) CasFreeTree(slope);
    return nullptr;
  }
  CasNode* rate = Times(slope, Fn(kOpLn, Copy(exponential->u.links.first)));
  CasNode* sum = CasNewZero();
  CasNode* term = Divide(polynomial, Copy(rate));
  // Each pass differentiates the last term, negates it and divides by the rate, so the terms reach
  // zero once the polynomial is used up. With x^2 and rate 3 they are x^2/3, -2x/9 and 2/27. The
  // bound allows degrees up to 64; beyond that the term is not yet zero and the rule returns null.
  for (int k = 0; k <= 64 && CasIsZero(term) == 0; ++k) {
    sum = Plus(sum, Copy(term));
    term = Divide(Times(CasNewMinusOne(), CasDerivative(term, x)), Copy(rate));
  }
  const bool finished = CasIsZero(term) != 0;
  CasFreeTree(term);
  CasFreeTree(rate);
  if (!finished) {
    CasFreeTree(sum);
    return nullptr;
  }
  return Times(Copy(exponential), CasExpand(sum));
}

// ∫g*h = g*H - ∫g'*H, with g the polynomial beside an exponential or a
// sine, or the logarithm or inverse function beside a polynomial.
CasNode* ByParts(const CasNode* f, const CasNode* x, int depth) {
  // The two integrals below both run one level deeper, so the rule stops short of the depth limit.
  if (f->opcode != kOpProduct || depth >= kCasIntegrateMaxDepth - 1) return nullptr;
  CasNode* polynomial = CasNewOne();
  CasNode* other = CasNewOne();
  int others = 0;
  for (const CasNode* factor : OperandsOf(f)) {
    if (IsPolynomialFactor(factor, x) || !Holds(factor, x)) polynomial = Times(polynomial, Copy(factor));
    else {
      other = Times(other, Copy(factor));
      ++others;
    }
  }
  CasNode* result = nullptr;
  if (others == 1 && Holds(polynomial, x)) {
    // The choice decides whether the parts get simpler. For x*cos(x), g is x and its degree falls
    // with each round; for x*ln(x), g is ln(x), since differentiating it removes the logarithm.
    CasNode* g = DifferentiatesAway(other) ? other : polynomial;
    CasNode* h = g == other ? polynomial : other;
    CasNode* H = CasIntegrateRules(h, x, depth + 1);
    if (H != nullptr) {
      // Bringing the product to a common denominator lets factors cancel before the next round.
      // For x*ln(x), H is x^2/2 and inner reduces to x/2, giving x^2*ln(x)/2 - x^2/4.
      CasNode* inner = CasToCommonDenominator(Times(CasDerivative(Copy(g), x), Copy(H)));
      CasNode* J = CasIntegrateRules(inner, x, depth + 1);
      CasFreeTree(inner);
      if (J != nullptr) result = Minus(Times(Copy(g), H), J);
      else CasFreeTree(H);
    }
  }
  CasFreeTree(polynomial);
  CasFreeTree(other);
  return result;
}

}  // namespace

// Consumes u. The absolute value is added only when the complex mode is 1; otherwise the plain
// logarithm is returned, which has the same derivative u'/u.
CasNode* CasLogOfAbs(CasNode* u) {
  if (CasGetComplexMode() == 1) u = Fn(kOpAbs, u);
  return Fn(kOpLn, u);
}

// The order matters: cheap exact matches come first, and the rules that search or recurse widely
// come last. Null means that no rule applied within the depth left, not that no antiderivative
// exists.
CasNode* CasIntegrateRules(const CasNode* f, const CasNode* x, int depth) {
  if (depth > kCasIntegrateMaxDepth) return nullptr;
  if (!Holds(f, x)) return Times(Copy(f), Copy(x));
  if (CasTreesEqual(f, x) != 0) return Times(CasNewHalf(), Pow(Copy(x), CasNewTwo()));
  if (f->opcode == kOpSum) {
    // If a single term fails, the sum is not given up: the later rules still see it as a whole.
    if (CasNode* F = SumOfTerms(f, x, depth)) return F;
  }
  if (f->opcode == kOpProduct) {
    CasNode* constant = nullptr;
    CasNode* rest = nullptr;
    SplitConstant(f, x, &constant, &rest);
    // Recursing only when a constant factor was really removed makes rest smaller each time, so
    // the same depth can be passed on. The rest has then been through all the rules, and its
    // failure is final for f.
    if (CasIsOne(constant) == 0) {
      CasNode* F = CasIntegrateRules(rest, x, depth);
      CasFreeTree(rest);
      if (F == nullptr) {
        CasFreeTree(constant);
        return nullptr;
      }
      return Times(constant, F);
    }
    CasFreeTree(constant);
    CasFreeTree(rest);
  }
  if (CasNode* F = LinearTable(f, x)) return F;
  if (CasNode* F = TrigPower(f, x, depth)) return F;
  if (CasNode* F = SquareRootOfQuadratic(f, x)) return F;
  if (CasNode* F = Rational(f, x, depth)) return F;
  if (f->opcode != kOpSum) {
    CasNode* expanded = CasExpand(Copy(f));
    // Only a real change into a sum is followed up. An expansion that leaves another shape is
    // discarded rather than sent through the same rules again.
    if (expanded->opcode == kOpSum) {
      CasNode* F = SumOfTerms(expanded, x, depth + 1);
      CasFreeTree(expanded);
      if (F != nullptr) return F;
    } else {
      CasFreeTree(expanded);
    }
  }
  if (CasNode* F = Substitution(f, x, depth)) return F;
  if (CasNode* F = PolynomialTimesExponential(f, x)) return F;
  if (CasNode* F = ByParts(f, x, depth)) return F;
  return nullptr;
}
