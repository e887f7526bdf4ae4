// Systems y' = a1·y + b1·z + f1, z' = a2·y + b2·z + f2 (coefficients may
// depend on x): a decoupled equation is solved first and put into the
// other; a coupled system becomes one second-order equation in y.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"

using namespace dsolve;

namespace {

CasNode* Cp(const CasNode* t) { return CasCopyTree(t); }

void FreeTrees(std::initializer_list<CasNode*> trees) {
  for (CasNode* t : trees) CasFreeTree(t);
}

// The one solution unknown = v of f = 0 (f taken): 1 with v; 0 when there
// is no or more than one; -1 with the error node in *error.
int OneSolution(CasNode* f, const CasNode* unknown, CasNode** value, CasNode** error) {
  *value = nullptr;
  *error = nullptr;
  // SolveFor takes f over, so callers that still need their tree pass a copy. An error node goes
  // out through error and is theirs to free.
  CasNode* answer = SolveFor(f, unknown);
  if (answer->opcode == kOpError) {
    *error = answer;
    return -1;
  }
  int found = 0;
  if (IsList(answer) && answer->count == 1) {
    const CasNode* e = answer->u.links.first;
    // An equation that still has the unknown on its right is no solution and counts as 0, as does
    // a list of two or more answers.
    if (IsEquation(e) && CasTreesEqual(LeftSide(e), unknown) && !Holds(RightSide(e), unknown)) {
      *value = Cp(RightSide(e));
      found = 1;
    }
  }
  CasFreeTree(answer);
  return found;
}

// u' - g (taken) solved alone in u: the first-order chain, then the
// integral substitution. The explicit right side U of u = U, or null.
CasNode* SolveAlone(CasNode* g, const CasNode* x, const CasNode* u) {
  std::uint8_t solved = 0;
  CasNode* d = Sub(Mark(1, u), g);
  CasNode* r = CasDSolveFirstOrder(d, x, u, &solved);
  // While solved is 0, r is treated as the equation u' - g still waiting for a method, so it goes
  // straight into the next one.
  if (solved == 0) r = CasDSolveIntegralSubstitution(r, x, u, &solved);
  if (solved == 0 || HoldsErrorOrUndefined(r)) {
    CasFreeTree(r);
    return nullptr;
  }
  // The absorbing step is given a list, so a bare equation is wrapped first.
  r = CasDSolveAbsorbExpConsts(IsList(r) ? r : ListOf({r}), 0);
  CasNode* value = nullptr;
  if (IsList(r) && r->count == 1) {
    const CasNode* e = r->u.links.first;
    // An implicit answer is turned down: U has to be put into the other equation, which needs u =
    // U with no u in U.
    if (IsEquation(e) && CasTreesEqual(LeftSide(e), u) && !Holds(RightSide(e), u)) value = Cp(RightSide(e));
  }
  CasFreeTree(r);
  return value;
}

// One equation solved alone, put into the other, that one solved alone:
// {first = U, second = V} in the order of {y, z}, or null.
CasNode* Decoupled(const CasNode* gFirst, const CasNode* gSecond, const CasNode* x, const CasNode* first,
                   const CasNode* second, bool firstIsY) {
  // Kept so that a failure in the second equation can give back the constant that U claimed.
  const std::int16_t start = CasGetConstCounter();
  CasNode* u = SolveAlone(Cp(gFirst), x, first);
  if (u == nullptr) return nullptr;
  // U already uses Constant(0). Moving the counter on makes Constant(0) of the second solution a
  // different constant, otherwise y and z would share one.
  AdvanceConstCounter(1);
  CasNode* v = SolveAlone(Replaced(Cp(gSecond), first, u), x, second);
  if (v == nullptr) {
    CasFreeTree(u);
    CasSetConstCounter(start);
    return nullptr;
  }
  AdvanceConstCounter(1);
  CasNode* eu = Equation(Cp(first), u);
  CasNode* ev = Equation(Cp(second), v);
  // The list is in the order y, z even when z was solved first, because the conditions step reads
  // y from the first entry and z from the second.
  return firstIsY ? ListOf({eu, ev}) : ListOf({ev, eu});
}

}  // namespace

// Splits g = a·y + b·z + f. Returns 0 with null outputs when the split fails, 1 for a full split,
// and 2 for a shortcut: with which 1, g is a·y alone; with which 2, y has coefficient 0. The
// caller owns the outputs.
int CasSplitLinearYZ(const CasNode* g, CasNode** a, CasNode** b, CasNode** f, const CasNode* yz, int which) {
  *a = *b = *f = nullptr;
  const CasNode* y = yz->u.links.first;
  const CasNode* z = CasSecondOperand(yz);
  CasNode* ay = nullptr;
  CasNode* rest = nullptr;
  const int form = LinearIn(g, y, 0, &ay, &rest);
  if (form == 2) {
    if (which == 1) {
      *a = ay, *b = IntNode(0), *f = IntNode(0);
      return 2;
    }
    *a = ay, *b = IntNode(0), *f = IntNode(0);
    return 1;
  }
  if (form != 1 || Holds(ay, y) || Holds(rest, y)) {
    FreeTrees({ay, rest});
    return 0;
  }
  // f takes the whole rest here, terms in z included, and b is only a placeholder 0. That is
  // enough because the decoupled path works from g2 itself and not from these coefficients.
  if (which == 2 && IsZeroInteger(ay)) {
    *a = ay, *b = IntNode(0), *f = rest;
    return 2;
  }
  CasNode* bz = nullptr;
  CasNode* fz = nullptr;
  // The rest after y is split once more, in z. A null fz means nothing is left over and is stored
  // as the integer 0.
  const int formZ = LinearIn(rest, z, 0, &bz, &fz);
  CasFreeTree(rest);
  if (formZ == 0 || Holds(bz, z) || (fz != nullptr && Holds(fz, z))) {
    FreeTrees({ay, bz, fz});
    return 0;
  }
  *a = ay, *b = bz, *f = fz != nullptr ? fz : IntNode(0);
  return 1;
}

int CasSplitLinearSystem(const CasNode* g1, const CasNode* g2, CasNode** a1, CasNode** b1, CasNode** f1,
                         CasNode** a2, CasNode** b2, CasNode** f2, const CasNode* yz) {
  *a2 = *b2 = *f2 = nullptr;
  const int first = CasSplitLinearYZ(g1, a1, b1, f1, yz, 1);
  // Both 0 and 2 stop here with a2, b2 and f2 still null, so a caller must test them before use.
  // For y' = 3·y the code is 2 with a1 = 3 and b1 = 0.
  if (first != 1) return first;
  const int second = CasSplitLinearYZ(g2, a2, b2, f2, yz, 2);
  if (second == 2) {
    CasFreeTree(*b2);
    *b2 = IntNode(0);
  }
  return second;
}

// Takes equations; x and yz are only read. With solved 0 the result is either the equations handed
// back or an error node that replaces them.
CasNode* CasDSolveLinearSystem(CasNode* equations, const CasNode* x, const CasNode* yz, std::uint8_t* solved) {
  *solved = 0;
  const CasNode* y = yz->u.links.first;
  const CasNode* z = CasSecondOperand(yz);
  CasNode* d1 = Difference(Cp(equations->u.links.first));
  CasNode* d2 = Difference(Cp(CasSecondOperand(equations)));
  CasNode* yp = Mark(1, y);
  CasNode* zp = Mark(1, z);
  CasNode* g1 = nullptr;
  CasNode* g2 = nullptr;
  CasNode* error = nullptr;
  CasNode* answer = nullptr;
  // The equations may come in either order and may mix y' and z'. y' is sought in the first one
  // and put into the second to get z'.
  const int n1 = OneSolution(Cp(d1), yp, &g1, &error);
  if (n1 < 0) {
    answer = error;
  } else if (n1 == 1) {
    const int n2 = OneSolution(Replaced(Cp(d2), yp, g1), zp, &g2, &error);
    if (n2 < 0) answer = error;
    if (n2 == 0) answer = CasNewErrorNode(kCasErrDependentValue);
  } else {
    // The first equation gives no single y', as with z' = y typed first, so the roles are swapped:
    // z' from the first, then y' from the second.
    const int n2 = OneSolution(Cp(d1), zp, &g2, &error);
    if (n2 < 0) answer = error;
    if (n2 == 0) answer = CasNewErrorNode(kCasErrDependentValue);
    if (n2 == 1) {
      const int n3 = OneSolution(Replaced(Cp(d2), zp, g2), yp, &g1, &error);
      if (n3 < 0) answer = error;
      if (n3 == 0) answer = CasNewErrorNode(kCasErrDependentValue);
    }
  }
  if (answer != nullptr) {
    FreeTrees({d1, d2, yp, zp, g1, g2, equations});
    return answer;
  }
  // g1 can still hold z'. For y' + z' = x and y' - z' = y, g1 is x - z' and g2 is (x - y)/2, so g1
  // becomes (x + y)/2.
  g1 = Replaced(g1, zp, g2);
  CasNode *a1, *b1, *f1, *a2, *b2, *f2;
  const int code = CasSplitLinearSystem(g1, g2, &a1, &b1, &f1, &a2, &b2, &f2, yz);
  if (code != 0) {
    // With b1 = 0 the first equation has no z and is solved first; with a2 = 0 the z equation goes
    // first instead.
    if (b1 != nullptr && IsZeroInteger(b1)) {
      answer = Decoupled(g1, g2, x, y, z, true);
    } else if (a2 != nullptr && IsZeroInteger(a2)) {
      answer = Decoupled(g2, g1, x, z, y, false);
    } else if (a2 != nullptr) {
      // Coupled: z and z' through y and y', then y'' = (y')' in y alone.
      CasNode* zOfY = Div(Sub(Sub(Cp(yp), Mul(Cp(a1), Cp(y))), Cp(f1)), Cp(b1));
      CasNode* zpOfY = Add(Add(Mul(Cp(a2), Cp(y)), Mul(Cp(b2), Cp(zOfY))), Cp(f2));
      // The derivative of a1·y + b1·z + f1 by the product rule, since the coefficients may depend
      // on x. For y' = z, z' = -y, z is y' and z' is -y, which leaves y'' = -y.
      CasNode* ypp = Add(Add(Add(Mul(Cp(a1), Cp(yp)), Mul(Derive(Cp(a1), x), Cp(y))),
                             Add(Mul(Cp(b1), zpOfY), Mul(Derive(Cp(b1), x), zOfY))),
                         Derive(Cp(f1), x));
      std::uint8_t second = 0;
      CasNode* general = CasDSolveSecondOrder(Sub(Mark(2, y), ypp), x, y, &second);
      if (second != 0 && IsList(general) && general->count > 0 && !HoldsErrorOrUndefined(general)) {
        CasNode* Y = nullptr;
        CasNode* ignored = nullptr;
        // Only the first general solution is used, and only if it gives y explicitly.
        if (OneSolution(Difference(Cp(general->u.links.first)), y, &Y, &ignored) == 1) {
          CasNode* slope = Derive(Cp(Y), x);
          // z is read from y' = g1: the first typed equation may be the
          // z'-equation, which holds no z to read.
          CasNode* first = Replaced(Replaced(Sub(Cp(yp), Cp(g1)), yp, slope), y, Y);
          CasFreeTree(slope);
          CasNode* Z = nullptr;
          CasNode* ignoredZ = nullptr;
          if (OneSolution(first, z, &Z, &ignoredZ) == 1) {
            // Claims the two constants of the second-order solution, which Y and Z share.
            AdvanceConstCounter(2);
            answer = ListOf({Equation(Cp(y), Y), Equation(Cp(z), Z)});
            // The list owns Y now; clearing the pointer keeps the CasFreeTree below from freeing
            // it again.
            Y = nullptr;
          }
          CasFreeTree(ignoredZ);
        }
        CasFreeTree(ignored);
        CasFreeTree(Y);
      }
      CasFreeTree(general);
    }
  }
  FreeTrees({a1, b1, f1, a2, b2, f2, g1, g2, d1, d2, yp, zp});
  // No method succeeded: the caller gets its equations back with solved still 0.
  if (answer == nullptr) return equations;
  CasFreeTree(equations);
  *solved = 1;
  return answer;
}

namespace {

// The x-conditions' common value and the values of y and z, or false.
bool ReadSystemConditions(CasNode* const c[4], const CasNode* x, const CasNode* y, const CasNode* z,
                          const CasNode** x0, const CasNode** y0, const CasNode** z0) {
  std::vector<const CasNode*> xs;
  *y0 = *z0 = nullptr;
  for (int i = 0; i < 4; ++i) {
    if (!IsEquation(c[i])) return false;
    const CasNode* left = LeftSide(c[i]);
    if (CasTreesEqual(left, x))
      xs.push_back(RightSide(c[i]));
    else if (CasTreesEqual(left, y) && *y0 == nullptr)
      *y0 = RightSide(c[i]);
    else if (CasTreesEqual(left, z) && *z0 == nullptr)
      *z0 = RightSide(c[i]);
    else
      return false;
  }
  // The four conditions may stand in any order, but both x values must be equal trees. A repeated
  // y or z condition has already been refused in the loop. The values point into the conditions
  // and are not copies.
  if (xs.size() != 2 || *y0 == nullptr || *z0 == nullptr || !CasTreesEqual(xs[0], xs[1])) return false;
  *x0 = xs[0];
  return true;
}

// The first of the two constants that the difference (taken) fixes: its
// index (0 or 1) with the value, or -1.
int FixOne(CasNode* difference, const bool open[2], CasNode** value) {
  *value = nullptr;
  for (int k = 0; k < 2; ++k) {
    if (!open[k]) continue;
    CasNode* c = Constant(k);
    CasNode* v = nullptr;
    CasNode* error = nullptr;
    // A constant that does not occur, or has no single solution, is passed over and the next open
    // one is tried.
    const int found = Holds(difference, c) ? OneSolution(Cp(difference), c, &v, &error) : 0;
    CasFreeTree(c);
    CasFreeTree(error);
    if (found == 1) {
      *value = v;
      CasFreeTree(difference);
      return k;
    }
    CasFreeTree(v);
  }
  CasFreeTree(difference);
  return -1;
}

}  // namespace

CasNode* CasDSolveSystemConditions(CasNode* answer, const CasNode* x, const CasNode* yz, CasNode* conditions[4]) {
  const CasNode* y = yz->u.links.first;
  const CasNode* z = CasSecondOperand(yz);
  const CasNode* x0 = nullptr;
  const CasNode* y0 = nullptr;
  const CasNode* z0 = nullptr;
  if (!IsList(answer) || answer->count != 2 || !ReadSystemConditions(conditions, x, y, z, &x0, &y0, &z0))
    return answer;
  // Steps back over the two constants claimed by the solver, so that Constant(0) and Constant(1)
  // name those in the answer.
  AdvanceConstCounter(-2);
  bool open[2] = {true, true};
  CasNode* value = nullptr;
  CasNode* atY = Replaced(Replaced(Difference(Cp(answer->u.links.first)), x, x0), y, y0);
  const int first = FixOne(atY, open, &value);
  int fixed = 0;
  if (first >= 0) {
    CasNode* c = Constant(first);
    // The value goes into both equations, as it may hold the other constant: y = C0 + C1 with y0 =
    // 3 gives C0 = 3 - C1, and the z condition then fixes C1.
    answer = Replaced(answer, c, value);
    CasFreeTree(c);
    CasFreeTree(value);
    open[first] = false;
    ++fixed;
    CasNode* atZ = Replaced(Replaced(Difference(Cp(CasSecondOperand(answer))), x, x0), z, z0);
    const int second = FixOne(atZ, open, &value);
    if (second >= 0) {
      c = Constant(second);
      answer = Replaced(answer, c, value);
      CasFreeTree(c);
      CasFreeTree(value);
      ++fixed;
    }
  }
  AdvanceConstCounter(2);
  // With both constants gone from the answer their indices are free again. If only one was fixed,
  // the answer keeps the other and both indices stay claimed.
  if (fixed == 2) AdvanceConstCounter(-2);
  return answer;
}

CasNode* CasDSolveSystem(CasNode* node) {
  const CasNode* x = CasSecondOperand(node);
  const CasNode* yz = CasThirdOperand(node);
  // The unknowns must not contain the independent variable.
  if (Holds(yz, x)) {
    CasFreeTree(node);
    return CasNewErrorNode(kCasErrDependentValue);
  }
  // The search covers the whole node, conditions included.
  if (CasTreeHasOpcodePair(node, kOpDerivative2, kOpDerivative3)) {
    CasFreeTree(node);
    return CasNewErrorNode(kCasErrDomain);
  }
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  CasNode* conditions[4] = {};
  // Seven operands are the equations, x, the pair of unknowns and four conditions. Copies are
  // needed because node is freed before the conditions are applied; x and yz are copied for the
  // same reason.
  if (operands.size() == 7)
    for (int i = 0; i < 4; ++i) conditions[i] = Cp(operands[static_cast<std::size_t>(3 + i)]);
  CasNode* xs = Cp(x);
  CasNode* names = Cp(yz);
  std::uint8_t solved = 0;
  CasNode* answer = CasDSolveLinearSystem(Cp(node->u.links.first), xs, names, &solved);
  CasFreeTree(node);
  // A null first entry means that no conditions were given, so the general solution is returned.
  if (solved != 0 && conditions[0] != nullptr) answer = CasDSolveSystemConditions(answer, xs, names, conditions);
  for (CasNode* c : conditions) CasFreeTree(c);
  CasFreeTree(xs);
  CasFreeTree(names);
  return answer;
}
