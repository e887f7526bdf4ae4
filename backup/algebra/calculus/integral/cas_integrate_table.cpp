// The integration table: each step answers an antiderivative and leaves in
// the remainder what it did not integrate.

#include "backup/algebra/calculus/integral/cas_integrate_table.h"

#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integrate_table_util.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"

using casint::Decline;
using casint::Holds;
using casint::IsIntZero;

namespace {

// Integrates by table lookup, working down from a sum to its terms, from a term to its one factor
// in x, and from that factor to a known power or function of a linear argument.
// CasIntegrateTableSum passes terms to CasIntegrateTableTerm, which passes the factor to
// CasIntegrateTableEntry, and that asks PowerEntry or FunctionEntry. On each level the derivative
// of the answer plus the remainder equals the input. The two lookups only borrow their trees and
// return null on a miss, so the input is still whole when it has to be handed back through
// Decline.
CasNode* TableCopy(const CasNode* tree) { return CasCopyTree(tree); }
// This and the shorthands below take over their arguments, so the entries copy u for each place it
// appears in.
CasNode* Fn(std::uint8_t opcode, CasNode* a) { return CasMakeUnary(opcode, a); }
CasNode* Times(CasNode* a, CasNode* b) { return CasMakeProduct(a, b); }
CasNode* Plus(CasNode* a, CasNode* b) { return CasMakeSum(a, b); }
CasNode* Minus(CasNode* a, CasNode* b) { return CasMakeDifference(a, b); }
CasNode* Square(CasNode* a) { return CasMakePower(a, CasNewTwo()); }
// (1 - u^2)^(1/2) style roots: (a + s*u^2)^(1/2).
CasNode* RootOf(CasNode* inner) { return CasMakePower(inner, CasNewHalf()); }

// The antiderivative of f(u) before the division by u's slope, or null
// for a function the table does not hold.
CasNode* FunctionEntry(std::uint8_t opcode, const CasNode* u) {
  switch (opcode) {
    case kOpSignum:
      // The signum and abs entries hold on the real line only, so both are refused while complex
      // values are allowed.
      return CasComplexAllowed() == 0 ? Fn(kOpAbs, TableCopy(u)) : nullptr;
    case kOpAbs:
      return CasComplexAllowed() == 0 ? Times(CasNewHalf(), Times(TableCopy(u), Fn(kOpAbs, TableCopy(u)))) : nullptr;
    case kOpLn:
      return Times(TableCopy(u), Minus(Fn(kOpLn, TableCopy(u)), CasNewOne()));
    case kOpLog:
      // The slope of u log(u) is log(u) + 1/ln(10), and 1/ln(10) is log(e); subtracting u log(e)
      // cancels it.
      return Times(TableCopy(u), Minus(Fn(kOpLog, TableCopy(u)), Fn(kOpLog, CasNewE())));
    case kOpSin:
      return Times(CasNewMinusOne(), Fn(kOpCos, TableCopy(u)));
    case kOpCos:
      return Fn(kOpSin, TableCopy(u));
    case kOpTan:
      return Times(CasNewMinusOne(), casint::LogOf(Fn(kOpCos, TableCopy(u))));
    case kOpAsin:
      // The inverse functions come from integration by parts: the slope of u asin(u) leaves an
      // extra u/(1 - u^2)^(1/2), which the slope of the root cancels. The entries below follow the
      // same pattern.
      return Plus(Times(TableCopy(u), Fn(kOpAsin, TableCopy(u))), RootOf(Minus(CasNewOne(), Square(TableCopy(u)))));
    case kOpAcos:
      return Minus(Times(TableCopy(u), Fn(kOpAcos, TableCopy(u))), RootOf(Minus(CasNewOne(), Square(TableCopy(u)))));
    case kOpAtan:
      return Plus(Times(TableCopy(u), Fn(kOpAtan, TableCopy(u))),
                  Times(CasNewMinusHalf(), casint::LogOf(Plus(CasNewOne(), Square(TableCopy(u))))));
    case kOpSinh:
      return Fn(kOpCosh, TableCopy(u));
    case kOpCosh:
      return Fn(kOpSinh, TableCopy(u));
    case kOpTanh:
      return casint::LogOf(Fn(kOpCosh, TableCopy(u)));
    case kOpAsinh:
      return Minus(Times(TableCopy(u), Fn(kOpAsinh, TableCopy(u))), RootOf(Plus(CasNewOne(), Square(TableCopy(u)))));
    case kOpAcosh:
      // Built as two roots because their product differs from (u^2 - 1)^(1/2) on the negative
      // side: at u = -2 it is -3^(1/2), not 3^(1/2).
      return Minus(Times(TableCopy(u), Fn(kOpAcosh, TableCopy(u))),
                   Times(RootOf(Minus(TableCopy(u), CasNewOne())), RootOf(Plus(TableCopy(u), CasNewOne()))));
    case kOpAtanh:
      return Plus(Times(TableCopy(u), Fn(kOpAtanh, TableCopy(u))),
                  Times(CasNewHalf(), casint::LogOf(Minus(CasNewOne(), Square(TableCopy(u))))));
    default:
      return nullptr;
  }
}

// sec^2, csc^2 and 1/tan of a linear argument, and b^v with b free of x and v
// linear.
CasNode* PowerEntry(const CasNode* t, const CasNode* x) {
  // The exponent is read next, so a power without exactly two operands is an internal error, not a
  // miss.
  if (t->count != 2) CasRaiseError(kCasErrInternal);
  const CasNode* base = t->u.links.first;
  const CasNode* exponent = CasSecondOperand(t);
  // For cos(3x)^-2 the answer is tan(3x)/3, and for sin(3x)^-2 it is -1/tan(3x)/3. Only the
  // exponent -2 matches.
  if ((base->opcode == kOpCos || base->opcode == kOpSin) && base->count == 1 &&
      CasIsNegSmallInt(exponent, 2) != 0) {
    const CasNode* u = base->u.links.first;
    // Degree 1 makes the derivative below a constant in x, which is what allows a plain division
    // by it.
    if (CasIsPolynomialIn(u, x) == 0 || CasDegree(u, x) != 1) return nullptr;
    CasNode* tan = Fn(kOpTan, TableCopy(u));
    CasNode* F = base->opcode == kOpCos ? tan : Times(CasNewMinusOne(), CasMakePower(tan, CasNewMinusOne()));
    return casint::DivideUnlessOne(F, CasDerivative(TableCopy(u), x));
  }
  // 1/tan(u) = cos(u)/sin(u): ln|sin(u)| over u's slope.
  if (base->opcode == kOpTan && base->count == 1 && CasIsNegSmallInt(exponent, 1) != 0) {
    const CasNode* u = base->u.links.first;
    CasNode* a = casint::LinearSlope(u, x);
    if (a == nullptr) return nullptr;
    return casint::DivideUnlessOne(casint::LogOf(Fn(kOpSin, TableCopy(u))), a);
  }
  // For 2^(3x + 1) the slope is 3 and the answer 2^(3x + 1)/(3 ln(2)). The power itself is copied,
  // since t stays with the caller.
  if (!Holds(base, x)) {
    CasNode* a = casint::LinearSlope(exponent, x);
    if (a == nullptr) return nullptr;
    return CasMakeQuotient(TableCopy(t), Times(a, Fn(kOpLn, TableCopy(base))));
  }
  // A power with x in its base, such as x^2, ends here unless it matched above, and so goes to the
  // remainder.
  return nullptr;
}

}  // namespace

CasNode* CasIntegrateTableEntry(CasNode* t, const CasNode* x, CasNode** remainder) {
  CasNode* F = nullptr;
  if (CasIsLeaf(t)) {
    // The variable gives x^2/2; a different leaf c is a constant and gives c x.
    F = CasTreesEqual(t, x) != 0 ? Times(CasNewHalf(), Square(TableCopy(x))) : Times(TableCopy(t), TableCopy(x));
  } else if (t->opcode == kOpPower) {
    F = PowerEntry(t, x);
  } else if (t->count == 1) {
    const CasNode* u = t->u.links.first;
    // The slope undoes the chain rule: sin(3x) gives -cos(3x)/3. It is a tree of its own, taken
    // over by the division or freed when the table has no entry.
    if (CasNode* a = casint::LinearSlope(u, x)) {
      F = FunctionEntry(t->opcode, u);
      if (F != nullptr) F = casint::DivideUnlessOne(F, a);
      else CasFreeTree(a);
    }
  }
  if (F == nullptr) return Decline(t, remainder);
  // Freed only now, because u pointed into t while the answer was being built.
  CasFreeTree(t);
  *remainder = CasNewZero();
  return F;
}

CasNode* CasIntegrateTableTerm(CasNode* term, const CasNode* x, CasNode** remainder) {
  // A constant term c becomes c x, and the term itself is used up in the product.
  if (!Holds(term, x)) {
    *remainder = CasNewZero();
    return Times(term, TableCopy(x));
  }
  if (term->opcode != kOpProduct) return CasIntegrateTableEntry(term, x, remainder);
  const CasNode* inner = nullptr;
  CasNode* others = CasNewOne();
  // For 5 y sin(2x), others becomes 5 y and inner points at sin(2x), still owned by the term.
  for (const CasNode* factor : cas::OperandsOf(term)) {
    if (!Holds(factor, x)) {
      others = Times(others, TableCopy(factor));
    } else if (inner == nullptr) {
      inner = factor;
    } else {
      // Two factors in x, as in x sin(x), are beyond the table. The term is untouched so far,
      // because the x-free factors were copied.
      CasFreeTree(others);
      return Decline(term, remainder);
    }
  }
  CasNode* rest = nullptr;
  CasNode* F = CasIntegrateTableEntry(TableCopy(inner), x, &rest);
  // The answer 0 means the entry declined. Its rest is just the copy of inner, so it is dropped
  // and the original term is returned whole.
  if (IsIntZero(F)) {
    CasFreeTree(F);
    CasFreeTree(rest);
    CasFreeTree(others);
    return Decline(term, remainder);
  }
  CasFreeTree(term);
  *remainder = IsIntZero(rest) ? rest : Times(TableCopy(others), rest);
  // Uses up others, so the remainder had to take its copy first.
  return Times(others, F);
}

CasNode* CasIntegrateTableSum(CasNode* f, const CasNode* x, CasNode** remainder) {
  // Expanding turns 2 (x + sin(x)) into 2x + 2 sin(x), whose terms the table can take singly. What
  // is declined afterwards comes back in expanded form.
  if (f->opcode == kOpProduct) f = CasExpand(f);
  if (f->opcode != kOpSum) return CasIntegrateTableTerm(f, x, remainder);
  CasNode* answer = CasNewZero();
  CasNode* rest = CasNewZero();
  // Terms succeed or fail independently: sin(x) + x^2 gives the answer -cos(x) and the remainder
  // x^2.
  for (const CasNode* term : cas::OperandsOf(f)) {
    CasNode* r = nullptr;
    answer = casint::AddResults(answer, CasIntegrateTableTerm(TableCopy(term), x, &r));
    rest = casint::AddResults(rest, r);
  }
  CasFreeTree(f);
  *remainder = rest;
  return answer;
}
