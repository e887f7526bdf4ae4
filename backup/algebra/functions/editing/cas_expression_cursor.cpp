/*
 * Carries one marked operand through an expression tree. A move first checks that a single usable
 * mark remains, rewrites differences and quotients as sums, products and powers, then finds the
 * mark's parent and grandparent and rebuilds the part of the tree they span. When a sign or
 * reciprocal stands between the mark and its sum or product, it is folded into the mark and the
 * round starts again from the checks. Nodes are taken apart and freed on the way, so the slot for
 * a replacement has to be found before its old node goes. Bad input from the user becomes an error
 * node, while a broken internal assumption raises.
 */
#include "backup/algebra/functions/editing/cas_expression_cursor.h"

#include <vector>

#include "backup/algebra/functions/editing/cas_editing_nodes.h"
#include "backup/algebra/functions/predicates/cas_not_algebraic.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

// Integers outside plus or minus this bound raise an internal error; those inside it other than
// -2, -1, 1 and 2 give a domain error node.
constexpr long long kLargestDirection = 32767;
// Folds rewrite one mark at a time; a handful is all a real expression needs.
constexpr int kMostFolds = 16;

// Clears the flags and recomputes the constant flag from the operands, so the new node carries no
// other state. Nothing is evaluated, which keeps the result as written.
CasNode* Raw(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  CasNode* node = CasNewNodeOver(opcode, operands);
  node->flags = 0;
  CasUpdateConstFlag(node);
  return node;
}

CasNode* Raw2(std::uint8_t opcode, CasNode* a, CasNode* b) { return Raw(opcode, {a, b}); }

CasNode* Mark(CasNode* x) { return CasNewUnaryRaw(kOpSelect, x); }

bool IsMark(const CasNode* tree) { return tree->opcode == kOpSelect; }

bool IsSumOrProduct(const CasNode* tree) { return tree->opcode == kOpSum || tree->opcode == kOpProduct; }

// The slot of operand k of node.
CasNode** OperandSlot(CasNode* node, std::size_t k) {
  // Operand 0 sits in the node itself and the others in a linked list, so k = 3 starts at the cell
  // of operand 1 and steps twice. There is no bounds check: k must be below count.
  if (k == 0) return &node->u.links.first;
  CasOperandCell* cell = node->u.links.cells;
  for (std::size_t i = 1; i < k; ++i) cell = cell->next;
  return &cell->operand;
}

// Forms the cursor does not look into: they bind a variable or hold their
// operand as it is.
bool IsClosedForm(std::uint8_t opcode) {
  switch (opcode) {
    case kOpDiff: case kOpIntegral: case kOpLim: case kOpTaylor: case kOpSumSign: case kOpProductSign:
    case kOpWith: case kOpInert: case kOpInertFixed: case kOpInertTimes:
      return true;
    default:
      return false;
  }
}

// Every mark in the tree, in walk order.
void CollectMarks(CasNode** slot, std::vector<CasNode**>* marks) {
  CasNode* node = *slot;
  // Marks inside closed forms are not collected, so an expression whose sole mark lies in an
  // integral counts as having none.
  if (CasIsLeaf(node) || node->count == 0 || IsClosedForm(node->opcode)) return;
  cas::RecursionGuard guard;
  // An outer mark is pushed before those inside it. The slots point into the tree and hold only
  // until it is restructured.
  if (IsMark(node)) marks->push_back(slot);
  const std::size_t count = node->count;
  for (std::size_t k = 0; k < count; ++k) CollectMarks(OperandSlot(node, k), marks);
}

// Compares addresses, not structure, so two equal terms in different places are not taken for each
// other.
bool Contains(const CasNode* outer, const CasNode* inner) {
  if (outer == inner) return true;
  if (CasIsLeaf(outer)) return false;
  for (const CasNode* operand : cas::OperandsOf(outer))
    if (Contains(operand, inner)) return true;
  return false;
}

// Every mark replaced by what it marks.
CasNode* Unmarked(CasNode* tree) {
  cas::RecursionGuard guard;
  while (IsMark(tree) && tree->count == 1) tree = CasUnwrap(tree);
  // Unlike the other walks this one enters closed forms too, so marks there also disappear from
  // the result.
  if (CasIsLeaf(tree) || tree->count == 0) return tree;
  const std::size_t count = tree->count;
  for (std::size_t k = 0; k < count; ++k) {
    CasNode** slot = OperandSlot(tree, k);
    *slot = Unmarked(*slot);
  }
  return tree;
}

// The marks that hold keep, dropped; keep and everything else stay.
CasNode* WithoutMarksAround(CasNode* tree, const CasNode* keep) {
  cas::RecursionGuard guard;
  while (tree != keep && IsMark(tree) && tree->count == 1) tree = CasUnwrap(tree);
  // The walk stops at keep by address, so neither that mark nor anything below it is touched.
  if (tree == keep || CasIsLeaf(tree) || tree->count == 0 || IsClosedForm(tree->opcode)) return tree;
  const std::size_t count = tree->count;
  for (std::size_t k = 0; k < count; ++k) {
    CasNode** slot = OperandSlot(tree, k);
    *slot = WithoutMarksAround(*slot, keep);
  }
  return tree;
}

// Checks the marks of the expression: exactly one (the innermost where
// marks are nested, the outer ones dropped), with one algebraic operand,
// not the whole expression. 0 or the error code.
CasErrorCode CheckMarks(CasNode** root) {
  // A mark around the whole expression has no parent node in which its operand could move.
  if (IsMark(*root)) return kCasErrArgumentType;
  std::vector<CasNode**> marks;
  CollectMarks(root, &marks);
  std::vector<CasNode**> innermost;
  for (CasNode** m : marks) {
    // In [[a] + b] * c the outer mark holds another, so [a] alone is left. In [a] + [b] neither
    // holds the other, two remain and the move is refused.
    bool holdsAnother = false;
    for (CasNode** other : marks)
      if (other != m && Contains(*m, *other)) holdsAnother = true;
    if (!holdsAnother) innermost.push_back(m);
  }
  if (innermost.size() != 1) return kCasErrArgumentType;
  // The node's address is kept rather than its slot, because the slot may lie in an outer mark
  // that is about to be unwrapped.
  const CasNode* mark = *innermost.front();
  if (mark->count != 1 || CasIsNotAlgebraic(mark->u.links.first)) return kCasErrArgumentType;
  // Outer marks around it are dropped.
  *root = WithoutMarksAround(*root, mark);
  return kCasOk;
}

// The nodes from the root down to the one holding the mark.
bool PathToMark(CasNode* tree, std::vector<CasNode*>* path) {
  // On success the last entry is the parent of the mark; the mark itself is not in the path. Nodes
  // that lead nowhere are popped again, so a failed search leaves the path as it was.
  if (CasIsLeaf(tree) || tree->count == 0 || IsClosedForm(tree->opcode)) return false;
  path->push_back(tree);
  for (const CasNode* operand : cas::OperandsOf(tree)) {
    if (IsMark(operand)) return true;
    if (PathToMark(const_cast<CasNode*>(operand), path)) return true;
  }
  path->pop_back();
  return false;
}

// Expects the direct parent of a mark; without a marked operand it raises instead of returning an
// index.
std::size_t MarkIndex(const CasNode* p) {
  const std::vector<const CasNode*> operands = cas::OperandsOf(p);
  for (std::size_t k = 0; k < operands.size(); ++k)
    if (IsMark(operands[k])) return k;
  CasRaiseError(kCasErrInternal);
}

// Searches by address, so parent must still hold this very child and not an equal copy.
std::size_t IndexIn(const CasNode* parent, const CasNode* child) {
  const std::vector<const CasNode*> operands = cas::OperandsOf(parent);
  for (std::size_t k = 0; k < operands.size(); ++k)
    if (operands[k] == child) return k;
  CasRaiseError(kCasErrInternal);
}

// The slot that holds child below parent; null for the root.
CasNode** SlotOf(CasNode* parent, const CasNode* child) {
  return parent == nullptr ? nullptr : OperandSlot(parent, IndexIn(parent, child));
}

// Puts replacement into slot, or makes it the root.
CasNode* Placed(CasNode* root, CasNode** slot, CasNode* replacement) {
  // A null slot means the replaced node was the root, so the replacement becomes the whole
  // expression.
  if (slot == nullptr) return replacement;
  *slot = replacement;
  return root;
}

// Looks through one mark, so that [a < b] = c is recognised just like (a < b) = c.
bool HoldsInequality(const CasNode* side) {
  if (IsMark(side) && side->count == 1) side = side->u.links.first;
  return CasIsInequalityOp(side->opcode) != 0;
}

// Fractions and complex numbers have operands of their own but count as one number here.
bool CursorIsNumberLeaf(const CasNode* tree) {
  return tree->opcode == kOpInteger || tree->opcode == kOpFraction || tree->opcode == kOpComplex;
}

// Keeps a fraction a fraction and changes one sign: 3/4 becomes -3/4 through the numerator, while
// 3/(-4) becomes 3/4 through the denominator, which avoids -3/(-4).
CasNode* NegatedNumber(CasNode* number) {
  if (number->opcode == kOpFraction && number->count == 2) {
    CasNode* n = number->u.links.first;
    CasNode** d = OperandSlot(number, 1);
    if (!CasNumberIsNegative(n) && CasNumberIsNegative(*d)) {
      *d = CasMultiplyExpand(CasNewMinusOne(), *d);
    } else {
      number->u.links.first = CasMultiplyExpand(CasNewMinusOne(), n);
    }
    return number;
  }
  return CasMultiplyExpand(CasNewMinusOne(), number);
}

// A divisor b of a / b as the factor that multiplies: c^-1 gives c, c^e
// gives c^(-e) as written, anything else b^-1.
CasNode* AsFactor(CasNode* divisor) {
  if (divisor->opcode == kOpPower && divisor->count == 2) {
    std::vector<CasNode*> be = cas::TakeOperandsAndFree(divisor);
    // Dividing by c^-1 is multiplying by c, so the power disappears. For c^3 the exponent is
    // negated as written and gives c^(-3).
    if (CasIsMinusOne(be[1]) && be[1]->opcode == kOpInteger) {
      CasFreeTree(be[1]);
      return be[0];
    }
    return Raw2(kOpPower, be[0], CasNegateAsWritten(be[1]));
  }
  return Raw2(kOpPower, divisor, CasNewMinusOne());
}

// Rewrites one node whose operands are already normalised. A wrong operand count in a difference
// or quotient raises, since the two-element access that follows relies on it.
CasNode* NormaliseNode(CasNode* node) {
  switch (node->opcode) {
    case kOpSubtract: {
      if (node->count != 2) CasRaiseError(kCasErrInternal);
      std::vector<CasNode*> ab = cas::TakeOperandsAndFree(node);
      // The second operand is negated as written: a - 3 gives a + (-3), and a - (-b) gives a + b.
      return Raw2(kOpSum, ab[0], CasNegateAsWritten(ab[1]));
    }
    case kOpDivide: {
      if (node->count != 2) CasRaiseError(kCasErrInternal);
      std::vector<CasNode*> ab = cas::TakeOperandsAndFree(node);
      return Raw2(kOpProduct, ab[0], AsFactor(ab[1]));
    }
    // A divisor standing alone, with no dividend, becomes a factor by the same rule as the second
    // operand of a quotient.
    case kOpDisplay123:
      if (node->count != 1) CasRaiseError(kCasErrInternal);
      return AsFactor(CasUnwrap(node));
    // A complex literal is spread out so that its parts become terms and factors: 2 + 3i gives the
    // sum of 2 and 3*i, 0 + 3i gives 3*i, and 2 + 1i gives 2 + i without a factor 1.
    case kOpComplex: {
      if (node->count != 2) return node;
      const CasNode* re = node->u.links.first;
      const CasNode* im = CasSecondOperand(node);
      if (CasIsZero(re) && CasIsOne(im)) return node;  // i itself
      std::vector<CasNode*> parts = cas::TakeOperandsAndFree(node);
      CasNode* imaginary = nullptr;
      if (CasIsOne(parts[1])) {
        CasFreeTree(parts[1]);
        imaginary = CasNewImagUnit();
      } else {
        imaginary = Raw2(kOpProduct, parts[1], CasNewImagUnit());
      }
      if (CasIsZero(parts[0])) {
        CasFreeTree(parts[0]);
        return imaginary;
      }
      return Raw2(kOpSum, parts[0], imaginary);
    }
    case kOpSum:
    case kOpProduct:
      // Rewritten operands may themselves be sums or products. Flattening (a - b) + c to a + (-b)
      // + c puts the terms side by side, so first and last place refer to the whole sum.
      return CasFlattenNested(node);
    default:
      return node;
  }
}

// The marked operand of P (mark dropped) and the rest of P.
void Split(CasNode* p, CasNode** marked, CasNode** rest) {
  // Read before the operands are taken out, because p is freed there and the rest may need a node
  // of the same kind.
  const std::uint8_t opcode = p->opcode;
  const std::size_t at = MarkIndex(p);
  std::vector<CasNode*> operands = cas::TakeOperandsAndFree(p);
  *marked = CasUnwrap(operands[at]);
  // With one operand left no sum or product is built around it: removing a from [a] + b leaves
  // plain b.
  operands.erase(operands.begin() + static_cast<std::ptrdiff_t>(at));
  *rest = operands.size() == 1 ? operands[0] : Raw(opcode, operands);
}

bool IsNegation(const CasNode* tree) { return tree->opcode == kOpNegate && tree->count == 1; }

// The exponent has to be the integer -1; a power such as x^(-2) does not qualify.
bool IsReciprocal(const CasNode* tree) {
  return tree->opcode == kOpPower && tree->count == 2 && CasSecondOperand(tree)->opcode == kOpInteger &&
         CasIsMinusOne(CasSecondOperand(tree));
}

// right + u, right * c, right - t or right / t: what moving t across does
// to the other side.
CasNode* Across(CasNode* side, CasNode* t, bool sum) {
  // Moving -x across adds x instead of writing side - (-x). This tests for a negation node, so the
  // integer -3 is still subtracted as written.
  if (sum && IsNegation(t)) return Raw2(kOpSum, side, CasUnwrap(t));
  // In the same way a factor c^-1 crosses as a multiplication by c, and its exponent is freed.
  if (!sum && IsReciprocal(t)) {
    std::vector<CasNode*> ce = cas::TakeOperandsAndFree(t);
    CasFreeTree(ce[1]);
    return Raw2(kOpProduct, side, ce[0]);
  }
  return Raw2(sum ? kOpSubtract : kOpDivide, side, t);
}

// A fold makes the mark a direct operand of T: -[x] (or -1*[x] in Algebra
// mode) becomes [-x], [x]^-1 becomes [x^-1]. True when it folded.
bool Fold(CasNode* t, const CasNode* p) {
  // Three shapes qualify: -1*[x] in a sum in Algebra mode, -[x] in a sum or product in Assistant
  // mode, and [x]^-1 in a product in either mode. So a/[b], normalised to a*[b]^-1, ends as
  // a*[b^-1] and the whole factor can move.
  CasNode* marked = nullptr;
  bool negate = false;
  if (t->opcode == kOpSum && !CasIsAssistMode() && p->opcode == kOpProduct && p->count == 2 &&
      CasIsMinusOne(p->u.links.first) && IsMark(CasSecondOperand(p))) {
    marked = CasSecondOperand(p)->u.links.first;
    negate = true;
  } else if (IsSumOrProduct(t) && CasIsAssistMode() && IsNegation(p) && IsMark(p->u.links.first)) {
    marked = p->u.links.first->u.links.first;
    negate = true;
  } else if (t->opcode == kOpProduct && IsReciprocal(p) && IsMark(p->u.links.first)) {
    marked = p->u.links.first->u.links.first;
  } else {
    return false;
  }
  // The loop below frees p when it reaches it but goes on comparing the remaining operands, so
  // both the pattern and the marked operand are copied first.
  CasNode* pattern = CasCopyTree(p);
  CasNode* x = CasCopyTree(marked);
  const std::size_t count = t->count;
  for (std::size_t k = 0; k < count; ++k) {
    CasNode** slot = OperandSlot(t, k);
    if (CasTreesEqual(*slot, pattern) == 0) continue;
    CasFreeTree(*slot);
    CasNode* copy = CasCopyTree(x);
    *slot = Mark(negate ? CasNegateAsWritten(copy) : Raw2(kOpPower, copy, CasNewMinusOne()));
  }
  CasFreeTree(pattern);
  CasFreeTree(x);
  return true;
}

// One move of a checked, normalised expression; null when a fold changed
// the expression and the move must start again.
CasNode* MoveOnce(CasNode* root, int n, bool* again) {
  *again = false;
  // p is the parent of the mark, t the parent of p and above the parent of t. When p is the root,
  // t equals p, which is why later steps test t != p before treating t as a separate node.
  std::vector<CasNode*> path;
  if (!PathToMark(root, &path)) return CasReplaceByError(root, kCasErrArgumentType);
  CasNode* p = path.back();
  CasNode* t = path.size() >= 2 ? path[path.size() - 2] : p;
  CasNode* above = path.size() >= 3 ? path[path.size() - 3] : nullptr;

  // A whole side is marked.
  if (CasIsRelation(p) && p->count == 2) {
    // A relation with an inequality as one of its sides cannot have that side subtracted, so it is
    // refused as an argument of the wrong type.
    if (HoldsInequality(p->u.links.first) || HoldsInequality(CasSecondOperand(p)))
      return CasReplaceByError(root, kCasErrArgumentType);
    const std::size_t at = MarkIndex(p);
    // The direction has to lead away from the marked side. [a] = b with 2 gives 0 = b - a, and a =
    // [b] with -2 gives a - b = 0; the vacated side is filled with zero.
    if ((at == 0 && n == 2) || (at == 1 && n == -2)) {
      // Found before p is taken apart, because the search in the parent needs the address of p.
      CasNode** slot = SlotOf(t != p ? t : nullptr, p);
      const std::uint8_t op = p->opcode;
      std::vector<CasNode*> sides = cas::TakeOperandsAndFree(p);
      CasNode* moved = Raw2(kOpSubtract, sides[1 - at], CasUnwrap(sides[at]));
      CasNode* relation = at == 0 ? Raw2(op, CasNewZero(), moved) : Raw2(op, moved, CasNewZero());
      return Unmarked(Placed(root, slot, relation));
    }
    return Unmarked(root);
  }

  // Has to come before the moves below, which take the direct parent of the mark for the sum or
  // product. After a fold the path collected above is out of date, so the caller starts over.
  if (t != p && Fold(t, p)) {
    *again = true;
    return root;
  }

  // A term or factor across the relation.
  if (IsSumOrProduct(p) && t != p && CasIsRelation(t) && t->count == 2 && (n == 2 || n == -2)) {
    const bool sum = p->opcode == kOpSum;
    const bool inequality = CasIsInequalityOp(t->opcode) != 0;
    // The sign of the marked operand decides whether an inequality turns round. It matters for
    // factors only; moving a term leaves the operator alone.
    const int sign = CasCompareWithZero(cas::OperandsOf(p)[MarkIndex(p)]->u.links.first);
    // Without a definite sign the new operator cannot be chosen, so the expression comes back
    // unmoved and unmarked.
    if (inequality && !sum && sign != kCasSignPositive && sign != kCasSignNegative) return Unmarked(root);
    const std::size_t side = IndexIn(t, p);
    // With 2 the mark must be on the left and with -2 on the right; otherwise control falls
    // through to the end, which merely drops the mark.
    if ((n == 2 && side == 0) || (n == -2 && side == 1)) {
      std::uint8_t op = t->opcode;
      // For example [-2]*x < 6 moved with 2 gives x > 6/(-2), the quotient left as written.
      if (inequality && !sum && sign == kCasSignNegative) op = CasMirrorRelationOp(op);
      CasNode** slot = SlotOf(above, t);
      std::vector<CasNode*> sides = cas::TakeOperandsAndFree(t);
      CasNode* marked = nullptr;
      CasNode* rest = nullptr;
      Split(sides[side], &marked, &rest);
      // The other side receives the inverse operation while the rest keeps its place: [a] + b = c
      // becomes b = c - a, and a = b*[c] moved with -2 becomes a/c = b.
      CasNode* moved = Across(sides[1 - side], marked, sum);
      CasNode* relation = side == 0 ? Raw2(op, rest, moved) : Raw2(op, moved, rest);
      return Unmarked(Placed(root, slot, relation));
    }
  }

  // To the first or last place of the sum or product.
  if (IsSumOrProduct(p) && (n == 1 || n == -1)) {
    CasNode** slot = SlotOf(t != p ? t : nullptr, p);
    const std::uint8_t opcode = p->opcode;
    const std::size_t at = MarkIndex(p);
    std::vector<CasNode*> operands = cas::TakeOperandsAndFree(p);
    CasNode* marked = CasUnwrap(operands[at]);
    // Erased before the reinsertion, so the others keep their order: [a] + b + c with 1 gives b +
    // c + a, and a + b + [c] with -1 gives c + a + b.
    operands.erase(operands.begin() + static_cast<std::ptrdiff_t>(at));
    if (n == 1) {
      operands.push_back(marked);
    } else {
      operands.insert(operands.begin(), marked);
    }
    return Unmarked(Placed(root, slot, Raw(opcode, operands)));
  }

  // A marked negation: the mark goes across and stays.
  if (IsNegation(p) && t != p && CasIsRelation(t) && t->count == 2) {
    const std::size_t side = IndexIn(t, p);
    if ((n == 2 && side == 0) || (n == -2 && side == 1)) {
      const std::uint8_t op = t->opcode;
      CasNode** slot = SlotOf(above, t);
      std::vector<CasNode*> sides = cas::TakeOperandsAndFree(t);
      // Unwrapping removes the negation but not the mark inside it, so -[x] = b with 2 gives 0 = b
      // + [x]. The result skips Unmarked for that reason.
      CasNode* moved = Raw2(kOpSum, sides[1 - side], CasUnwrap(sides[side]));
      CasNode* relation = side == 0 ? Raw2(op, CasNewZero(), moved) : Raw2(op, moved, CasNewZero());
      return Placed(root, slot, relation);
    }
  }
  return Unmarked(root);
}

}  // namespace

CasNode* CasNegateAsWritten(CasNode* tree) {
  if (IsNegation(tree)) return CasUnwrap(tree);
  if (CursorIsNumberLeaf(tree)) return NegatedNumber(tree);
  if (tree->opcode == kOpProduct && tree->count >= 2) {
    CasNode* first = tree->u.links.first;
    // Tested before the general number case, which would turn -1*x into 1*x instead of x.
    if (first->opcode == kOpInteger && CasIsMinusOne(first)) return CasDropFirstOperand(tree);
    if (CursorIsNumberLeaf(first)) {
      // A leading number takes the sign, so 3*x becomes -3*x rather than a negation around the
      // product.
      tree->u.links.first = NegatedNumber(first);
      return tree;
    }
  }
  return CasNewUnaryRaw(kOpNegate, tree);
}

CasNode* CasNormaliseForMove(CasNode* tree) {
  // Closed forms stay exactly as written, in line with the search for marks, which does not enter
  // them either.
  if (CasIsLeaf(tree) || tree->count == 0 || IsClosedForm(tree->opcode)) return tree;
  cas::RecursionGuard guard;
  const std::size_t count = tree->count;
  // Operands come first, so that a sum met afterwards already sees its differences as sums and can
  // flatten them.
  for (std::size_t k = 0; k < count; ++k) {
    CasNode** slot = OperandSlot(tree, k);
    *slot = CasNormaliseForMove(*slot);
  }
  return NormaliseNode(tree);
}

CasNode* CasEvalSelect(CasNode* node) {
  // A wrong node here is a fault of the caller and raises; a wrong operand count comes from the
  // input and gives an error node.
  if (node == nullptr || node->opcode != kOpSelect) CasRaiseError(kCasErrInternal);
  if (node->count != 1) return CasReplaceByError(node, kCasErrArgumentCount);
  return CasUnwrap(node);
}

CasNode* CasEvalCursor(CasNode* node) {
  if (node == nullptr || node->opcode != kOpCursor) CasRaiseError(kCasErrInternal);
  if (node->count == 0) {
    CasFreeTree(node);
    return CasNewZero();
  }
  return CasUnwrap(node);
}

CasNode* CasEvalMove(CasNode* node) {
  if (node == nullptr || node->opcode != kOpMove) CasRaiseError(kCasErrInternal);
  if (node->count != 2) return CasReplaceByError(node, kCasErrArgumentCount);
  const CasNode* direction = CasSecondOperand(node);
  // The direction is checked completely while the node is still whole, because each refusal turns
  // that node into the error result.
  if (CasIsNotAlgebraic(direction)) return CasReplaceByError(node, kCasErrArgumentType);
  if (direction->opcode != kOpInteger) return CasReplaceByError(node, kCasErrDomain);
  long long n = 0;
  if (!cas::canon::SmallIntegerValue(direction, &n) || n < -kLargestDirection || n > kLargestDirection)
    CasRaiseError(kCasErrInternal);
  if (n != -2 && n != -1 && n != 1 && n != 2) return CasReplaceByError(node, kCasErrDomain);
  // From here on the expression stands alone: the direction is freed, its value having been read
  // into n.
  std::vector<CasNode*> parts = cas::TakeOperandsAndFree(node);
  CasFreeTree(parts[1]);
  CasNode* tree = parts[0];
  // Each round repeats the checks and the normalisation because a fold has changed the tree. A
  // move such as a/[b] = c with 2 takes two rounds: the first folds to a*[b^-1], the second
  // carries the factor across and gives a = c*b.
  for (int round = 0; round < kMostFolds; ++round) {
    if (const CasErrorCode code = CheckMarks(&tree); code != kCasOk) return CasReplaceByError(tree, code);
    tree = CasNormaliseForMove(tree);
    bool again = false;
    tree = MoveOnce(tree, static_cast<int>(n), &again);
    if (!again) return tree;
  }
  // Reached when every round ended in a fold; the expression is then handed back without its mark.
  return Unmarked(tree);
}
