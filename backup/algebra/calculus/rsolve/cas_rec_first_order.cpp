/*
 * Sorts the right side of a recurrence into a form code with its coefficient trees, and builds the
 * answer from such trees. Classification tries the sum first as a multiple of a_n, then as
 * separate constant, linear, exponential and remaining parts. The solvers lean on each other: the
 * exponential case is rescaled into a plain sum, and the linear case is shifted into an affine one
 * without a constant. The tree builders consume their arguments, so a tree needed again is copied
 * before it is passed on.
 */
#include "backup/algebra/calculus/rsolve/cas_rec_first_order.h"

#include <vector>

#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/calculus/rsolve/cas_rec_support.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_passes.h"

using namespace cas::rec;

namespace {

// The parts of the second pass, each starting at 0.
struct SumParts {
  // The sum is read as c·a_n + d0 + e·n + k·basePower + rest, where rest collects terms in n that
  // fit none of the other parts. basePower stays null until the first exponential is met.
  CasNode* c = IntLeaf(0);
  CasNode* d0 = IntLeaf(0);
  CasNode* e = IntLeaf(0);
  CasNode* k = IntLeaf(0);
  CasNode* rest = IntLeaf(0);
  CasNode* basePower = nullptr;
  void Free() {
    for (CasNode* t : {c, d0, e, k, rest, basePower}) CasFreeTree(t);
  }
};

// u^w with u free of n and w - n free of n: u^(w-n) in *coefficient and
// u^n in *power. 0 otherwise.
int SplitExponential(const CasNode* t, CasNode** coefficient, CasNode** power) {
  // For 2^(n+3) the shift is 3, giving the coefficient 2^3 and the power 2^n. For 3^(2n) the shift
  // is n, which still holds n, so the split is refused and both outputs stay untouched.
  if (t->opcode != kOpPower || t->count != 2) return 0;
  const CasNode* u = t->u.links.first;
  const CasNode* w = CasSecondOperand(t);
  if (HasIndex(u)) return 0;
  CasNode* shift = SubNode(Copy(w), CasRecNewIndexName());
  if (HasIndex(shift)) {
    CasFreeTree(shift);
    return 0;
  }
  *coefficient = PowNode(Copy(u), shift);
  *power = PowNode(Copy(u), CasRecNewIndexName());
  return 1;
}

// The second pass; 0 when the sum is rejected.
int SecondPass(const std::vector<const CasNode*>& terms, SumParts& p) {
  CasNode* an = CasRecNewName(kRecSequenceA, kRecTermN);
  int ok = 1;
  for (const CasNode* t : terms) {
    if (Contains(t, an)) {
      // The coefficient is checked after each addition. In n·a_n + 1 the quotient is n, which no
      // affine form accepts, so the whole sum is rejected.
      p.c = AddNode(p.c, DivNode(Copy(t), Copy(an)));
      if (Contains(p.c, an) || HasIndex(p.c)) {
        ok = 0;
        break;
      }
    } else if (HasIndex(t)) {
      if (CasRecIsIndexName(t)) {
        p.e = AddNode(p.e, IntLeaf(1));
      } else if (t->opcode == kOpProduct) {
        // Dividing by n tells a linear term from the others: 4·n leaves 4, which joins e, while
        // 5·2^n still holds n and is tried as an exponential.
        CasNode* q = DivNode(Copy(t), CasRecNewIndexName());
        if (!HasIndex(q)) {
          p.e = AddNode(p.e, q);
          continue;
        }
        CasFreeTree(q);
        CasNode* coefficient = nullptr;
        if (CasRecSplitExponentialProduct(t, &coefficient, &p.basePower))
          p.k = AddNode(p.k, coefficient);
        else
          p.rest = AddNode(p.rest, Copy(t));
      } else if (t->opcode == kOpPower) {
        CasNode* coefficient = nullptr;
        CasNode* power = nullptr;
        if (!SplitExponential(t, &coefficient, &power)) {
          p.rest = AddNode(p.rest, Copy(t));
          continue;
        }
        // There is room for one base power only, so a lone power u^n with a different base ends
        // the pass.
        if (p.basePower != nullptr && !CasTreesEqual(p.basePower, power)) {
          CasFreeTree(coefficient);
          CasFreeTree(power);
          ok = 0;
          break;
        }
        if (p.basePower == nullptr)
          p.basePower = power;
        else
          CasFreeTree(power);
        p.k = AddNode(p.k, coefficient);
      } else {
        p.rest = AddNode(p.rest, Copy(t));
      }
    } else {
      p.d0 = AddNode(p.d0, Copy(t));
    }
  }
  CasFreeTree(an);
  return ok;
}

// The summand with n replaced by a fresh final index, and that index.
CasNode* SignNode(std::uint8_t opcode, CasNode* summand, int flag) {
  // The index is chosen before n is replaced, so it cannot clash with a name already in the
  // summand. The upper bound n - 1 makes the range empty at the starting index, where the answer
  // must be v alone.
  CasNode* j = CasRecFreshIndexName(summand);
  j->flags |= kCasFlagFinal;
  summand = ReplaceIndex(summand, j);
  CasNode* upper = SubNode(CasRecNewIndexName(), IntLeaf(1));
  CasNode* node = CasNewNode(opcode, 0);
  CasAppendOperand(node, summand);
  CasAppendOperand(node, j);
  CasAppendOperand(node, IntLeaf(flag ? 0 : 1));
  CasAppendOperand(node, upper);
  return node;
}

// The name "0" is what CasRecFreshIndexName returns when its candidates run out. The check comes
// after evaluation, so a closed form that no longer holds the index is still accepted.
void RefuseExhaustedIndex(const CasNode* evaluated) {
  CasNode* fallback = CasNewNameLeaf("0");
  const bool found = Contains(evaluated, fallback);
  CasFreeTree(fallback);
  if (found) CasRaiseError(kCasErrMemory);
}

// The right side of a one-equation answer, the answer freed.
CasNode* TakeRightSide(CasNode* answer) {
  CasNode* an = CasRecNewName(kRecSequenceA, kRecTermN);
  const CasNode* right = FirstRightSide(answer, an);
  CasFreeTree(an);
  if (right == nullptr) CasRaiseError(kCasErrInternal);
  // The right side is still part of the answer tree, so it is copied before that tree is freed.
  CasNode* taken = Copy(right);
  CasFreeTree(answer);
  return taken;
}

// The factors with every u^(n+h), h not 0, written u^h·u^n; null when no
// factor changed.
CasNode* SeparateFactors(const std::vector<const CasNode*>& factors) {
  std::vector<CasNode*> kept;
  CasNode* rest = IntLeaf(1);
  for (const CasNode* f : factors) {
    CasNode* coefficient = nullptr;
    CasNode* power = nullptr;
    // A power already written as u^n has coefficient 1 and counts as unchanged. For 5·2^(n+3),
    // rest becomes 5·2^3 and 2^n is kept apart.
    if (SplitExponential(f, &coefficient, &power) && !CasIsOne(coefficient)) {
      rest = MulNode(rest, coefficient);
      kept.push_back(power);
    } else {
      CasFreeTree(coefficient);
      CasFreeTree(power);
      rest = MulNode(rest, Copy(f));
    }
  }
  if (kept.empty()) {
    CasFreeTree(rest);
    return nullptr;
  }
  std::vector<CasNode*> parts;
  if (!CasIsOne(rest))
    parts.push_back(rest);
  else
    CasFreeTree(rest);
  for (CasNode* k : kept) parts.push_back(k);
  // When the other factors multiply to 1, as in (1/2)·2^(n+1), the bare power is returned without
  // a product around it.
  if (parts.size() == 1) return parts[0];
  CasNode* node = CasNewNodeOver(kOpProduct, parts);
  node->flags |= kCasFlagFinal | kCasFlagKeepShape;
  return node;
}

// Takes over t and returns either t itself or a replacement. A sum is handled term by term, each
// term expanded again first; a node that is neither sum, product nor power comes back as it is.
CasNode* SeparateOne(CasNode* t) {
  if (t->opcode == kOpSum) {
    std::vector<CasNode*> terms;
    for (const CasNode* term : cas::OperandsOf(t)) terms.push_back(SeparateOne(CasExpand(Copy(term))));
    CasFreeTree(t);
    CasNode* node = CasNewNodeOver(kOpSum, terms);
    node->flags |= kCasFlagFinal | kCasFlagKeepShape;
    return node;
  }
  std::vector<const CasNode*> factors;
  if (t->opcode == kOpProduct)
    factors = cas::OperandsOf(t);
  else if (t->opcode == kOpPower)
    factors.push_back(t);
  else
    return t;
  CasNode* separated = SeparateFactors(factors);
  if (separated == nullptr) return t;
  CasFreeTree(t);
  return separated;
}

}  // namespace

int CasRecSplitExponentialProduct(const CasNode* product, CasNode** coefficient, CasNode** basePower) {
  if (product == nullptr || product->opcode != kOpProduct || product->count < 2) CasRaiseError(kCasErrInternal);
  CasNode* c = IntLeaf(1);
  CasNode* found = nullptr;
  for (const CasNode* f : cas::OperandsOf(product)) {
    if (f->opcode == kOpPower) {
      CasNode* part = nullptr;
      CasNode* power = nullptr;
      // Each power among the factors must split and share one base power, both within the product
      // and with a *basePower already set. So n^2·2^n fails, because the base of n^2 holds n. On
      // failure neither output is changed.
      if (!SplitExponential(f, &part, &power) ||
          (found != nullptr && !CasTreesEqual(found, power)) ||
          (found == nullptr && *basePower != nullptr && !CasTreesEqual(*basePower, power))) {
        CasFreeTree(part);
        CasFreeTree(power);
        CasFreeTree(c);
        CasFreeTree(found);
        return 0;
      }
      if (found == nullptr)
        found = power;
      else
        CasFreeTree(power);
      c = MulNode(c, part);
    } else {
      // Other factors join the coefficient unchecked, so 3·n·2^n gives the coefficient 3·n and the
      // power 2^n.
      c = MulNode(c, Copy(f));
    }
  }
  if (found == nullptr) {
    CasFreeTree(c);
    return 0;
  }
  *coefficient = c;
  if (*basePower == nullptr)
    *basePower = found;
  else
    CasFreeTree(found);
  return 1;
}

int CasRecClassifySum(CasNode* r, CasNode** out1, CasNode** out2, CasNode** out3) {
  if (r == nullptr || r->opcode != kOpSum) {
    CasFreeTree(r);
    return 0;
  }
  // These pointers reach into r, so r must outlive both passes.
  const std::vector<const CasNode*> terms = cas::OperandsOf(r);
  CasNode* an = CasRecNewName(kRecSequenceA, kRecTermN);
  // First pass: every term a multiple of a_n.
  CasNode* g = IntLeaf(0);
  bool every = true;
  for (const CasNode* t : terms) {
    if (!Contains(t, an)) {
      every = false;
      break;
    }
    // The quotient may hold n but not a_n: n·a_n + 2·a_n gives g = n + 2, while a_n^2 leaves a_n
    // behind and is refused. A term without a_n ends this pass and leaves the decision to the
    // second.
    CasNode* q = DivNode(Copy(t), Copy(an));
    if (Contains(q, an)) {
      CasFreeTree(q);
      CasFreeTree(g);
      CasFreeTree(an);
      CasFreeTree(r);
      return 0;
    }
    g = AddNode(g, q);
  }
  CasFreeTree(an);
  if (every) {
    *out1 = g;
    CasFreeTree(r);
    return kRecFormProduct;
  }
  CasFreeTree(g);

  SumParts p;
  int form = 0;
  if (SecondPass(terms, p)) {
    // With c equal to 1 everything else may go into f, even the terms in rest. Any other c needs
    // rest to be 0, and a c of 0 means no a_n was left, so no form fits.
    if (CasIsOne(p.c)) {
      CasNode* f = AddNode(Copy(p.d0), MulNode(Copy(p.e), CasRecNewIndexName()));
      if (p.basePower != nullptr) f = AddNode(f, MulNode(Copy(p.k), Copy(p.basePower)));
      *out1 = AddNode(f, Copy(p.rest));
      form = kRecFormSum;
    } else if (!CasIsZero(p.c) && CasIsZero(p.rest)) {
      if (CasIsZero(p.k) && CasIsZero(p.e)) {
        *out1 = Copy(p.c);
        *out2 = Copy(p.d0);
        form = kRecFormAffine;
      } else if (CasIsZero(p.k)) {
        *out1 = Copy(p.c);
        *out2 = Copy(p.e);
        *out3 = Copy(p.d0);
        form = kRecFormAffineLinear;
      } else if (CasIsZero(p.d0) && CasIsZero(p.e) && p.basePower != nullptr) {
        *out1 = Copy(p.c);
        *out2 = Copy(p.k);
        *out3 = Copy(p.basePower->u.links.first);
        form = kRecFormAffineExp;
      }
    }
  }
  // The outputs are copies, so the parts and r can be freed whichever form was found.
  p.Free();
  CasFreeTree(r);
  return form;
}

CasNode* CasRecFreshIndexName(const CasNode* summand) {
  std::vector<const char*> candidates = {"k", "x", "y", "z"};
  static const char* const kLetters[] = {"a", "b", "c", "d", "f", "g", "h", "j", "l", "m", "o",
                                         "p", "q", "r", "s", "t", "u", "v", "w"};
  static const char* const kNumbered[] = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"};
  for (const char* name : kLetters) candidates.push_back(name);
  for (const char* name : kNumbered) candidates.push_back(name);
  // The caller owns the returned leaf. A summand holding k but not x gets x.
  for (const char* name : candidates) {
    CasNode* leaf = CasNewNameLeaf(name);
    if (!Contains(summand, leaf)) return leaf;
    CasFreeTree(leaf);
  }
  return CasNewNameLeaf("0");
}

// Adding up the steps gives a_n = v + f(start) + ... + f(n-1). With f = n and a_0 = 1, a_3 = 1 + 0
// + 1 + 2 = 4.
CasNode* CasRecSolveBySum(CasNode* f, CasNode* v, int flag) {
  CasNode* sum = CasEvaluate(SignNode(kOpSumSign, f, flag));
  RefuseExhaustedIndex(sum);
  return AnswerA(AddNode(v, sum));
}

// A product sign left held is flagged as a finished value; in an answer
// it must be worked out again once the index is given a value (a factor
// that vanishes inside the range keeps it held: it is 0 only from there
// on), so the flag is taken off.
void ReleaseHeldProducts(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return;
  if (tree->opcode == kOpProductSign) tree->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  for (const CasNode* o : cas::OperandsOf(tree)) ReleaseHeldProducts(const_cast<CasNode*>(o));
}

// Multiplying the steps gives a_n = v·g(start)·...·g(n-1). With g = n + 1 and a_0 = 1 this is n!.
CasNode* CasRecSolveByProduct(CasNode* g, CasNode* v, int flag) {
  CasNode* product = CasEvaluate(SignNode(kOpProductSign, g, flag));
  RefuseExhaustedIndex(product);
  product = CasCombineFactorials(product);
  CasNode* answer = AnswerA(MulNode(v, product));
  ReleaseHeldProducts(answer);
  return answer;
}

CasNode* CasRecSolveAffine(CasNode* c, CasNode* d, CasNode* v, int flag) {
  CasNode* m = IndexM(flag);
  CasNode* value = nullptr;
  if (CasIsOne(c)) {
    CasFreeTree(c);
    value = AddNode(v, MulNode(d, m));
  } else if (CasIsZero(d)) {
    CasFreeTree(d);
    value = MulNode(v, PowNode(c, m));
  } else {
    // p is the fixed point of a = c·a + d, and the distance from it grows by the factor c at each
    // step. For 2·a_n + 3 with a_0 = 1, p = -3 and a_n = -3 + 4·2^n, so a_1 = 5. The case c = 1
    // must be handled earlier, since it would divide by 0.
    CasNode* p = DivNode(d, SubNode(IntLeaf(1), Copy(c)));
    // Copied in its own statement because C++ does not fix the order in which arguments are
    // evaluated, and p is consumed inside the same expression.
    CasNode* pCopy = Copy(p);
    value = AddNode(pCopy, MulNode(SubNode(v, p), PowNode(c, m)));
  }
  return AnswerA(value);
}

CasNode* CasRecSolveAffineExp(CasNode* c, CasNode* k, CasNode* b, CasNode* v, int flag) {
  if (CasIsOne(c)) {
    CasFreeTree(c);
    return CasRecSolveBySum(MulNode(k, PowNode(b, CasRecNewIndexName())), v, flag);
  }
  // Setting a_n = c^n·u_n leaves u_{n+1} = u_n + (k/c)·(b/c)^n, a plain sum. The start becomes
  // v/c^0 or v/c^1 according to flag. With c = 2, k = 1, b = 3 and a_0 = 1, u_n = (3/2)^n and a_n
  // = 3^n.
  CasNode* f = MulNode(DivNode(k, Copy(c)), PowNode(DivNode(b, Copy(c)), CasRecNewIndexName()));
  CasNode* u0 = flag ? v : DivNode(v, Copy(c));
  CasNode* u = TakeRightSide(CasRecSolveBySum(f, u0, flag));
  return AnswerA(CasRecSeparateExponentials(MulNode(u, PowNode(c, CasRecNewIndexName()))));
}

CasNode* CasRecSolveAffineLinear(CasNode* c, CasNode* e, CasNode* d, CasNode* v, int flag) {
  if (CasIsOne(c)) {
    CasFreeTree(c);
    return CasRecSolveBySum(AddNode(MulNode(e, CasRecNewIndexName()), d), v, flag);
  }
  // p = e·n/(1-c) + (d·(1-c) - e)/(1-c)^2 solves the recurrence without regard to the start. For
  // 2·a_n + n it is -n - 1.
  CasNode* oneMinusC = SubNode(IntLeaf(1), Copy(c));
  CasNode* linear = DivNode(MulNode(Copy(e), CasRecNewIndexName()), Copy(oneMinusC));
  CasNode* p = AddNode(linear, DivNode(SubNode(MulNode(d, Copy(oneMinusC)), e), PowNode(Copy(oneMinusC), IntLeaf(2))));
  CasFreeTree(oneMinusC);
  // p is evaluated at the starting index, and the remainder v - p0 follows h_{n+1} = c·h_n. In the
  // same example with a_0 = 1, p0 = -1 and h = 2·2^n, so a_n = 2·2^n - n - 1 and a_1 = 2.
  CasNode* p0 = AtIndex(Copy(p), flag ? 0 : 1);
  CasNode* h = TakeRightSide(CasRecSolveAffine(c, IntLeaf(0), SubNode(v, p0), flag));
  return AnswerA(CasRecSeparateExponentials(AddNode(h, p)));
}

// Expansion comes first so that powers inside brackets become factors of separate terms, which
// SeparateOne can then reach.
CasNode* CasRecSeparateExponentials(CasNode* t) { return SeparateOne(CasExpand(t)); }
