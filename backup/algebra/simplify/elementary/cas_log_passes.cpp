/*
 * Joins logarithm terms of expression trees and simplifies powers whose exponent holds the
 * reciprocal of a logarithm of the base. CasLogPass brings a tree to one logarithm opcode, then
 * joins the terms of its sums from the innermost outward, and evaluates the marked sums again at
 * the end. CasMergeLogTerms is a separate route for one sum, which can also join ln with log. The
 * functions that return a tree take over their argument and may free or replace it, so a caller
 * must go on with the returned pointer alone.
 */
#include "backup/algebra/simplify/elementary/cas_log_passes.h"

#include <vector>

#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using cas::complexutil::NodeOver;
using cas::complexutil::TakeComplexOperands;

namespace {

// The count of 1 leaves out a log with a given base, whose second operand the rules here would
// ignore.
bool IsLogNode(const CasNode* t) {
  return t != nullptr && (t->opcode == kOpLn || t->opcode == kOpLog) && t->count == 1 && t->u.links.first != nullptr;
}

bool LogIsOpOf(const CasNode* t, std::uint8_t op) { return t != nullptr && t->opcode == op && t->count == 1; }

// A sign that cannot be settled counts as not positive, so the joining rules hold back when in
// doubt.
bool KnownPositive(const CasNode* t) { return CasCompareWithZero(t) == kCasSignPositive; }

// A copy of a node with the same opcode and flags 0, over new operands.
CasNode* Rebuilt(const CasNode* t, std::vector<CasNode*> operands) {
  CasNode* node = CasNewNodeOver(t->opcode, operands);
  node->flags = 0;
  CasUpdateConstFlag(node);
  return node;
}

bool HasSum(const CasNode* t) { return CasTreeHasOpcode(t, kOpSum) != 0; }

}  // namespace

// Counts direct terms only: 2 ln(x) is a product and adds nothing.
int CasCountLogTerms(const CasNode* t) {
  if (t == nullptr || t->opcode != kOpSum) return 0;
  int count = 0;
  for (const CasNode* term : cas::OperandsOf(t))
    if (IsLogNode(term)) ++count;
  return count;
}

// Works from the operands up, so log(log(x)) becomes ln(ln(x)/ln(10))/ln(10). The node itself is
// relabelled and becomes the numerator.
CasNode* CasLogToLn(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t) || !CasTreeHasOpcode(t, kOpLog)) return t;
  cas::RecursionGuard guard;
  if (t->u.links.first != nullptr) {
    t->u.links.first = CasLogToLn(t->u.links.first);
    for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = CasLogToLn(cell->operand);
  }
  if (LogIsOpOf(t, kOpLog)) {
    t->opcode = kOpLn;
    return CasMakeQuotient(t, CasNewUnary(kOpLn, CasNewTen()));
  }
  return t;
}

// Moves the argument of a matching logarithm term from *slot into the product *collected and
// returns 1, or returns 0 with the slot untouched. For example, 3 ln(2) adds the factor 2^3.
int CasTakeLogTerm(CasNode** slot, std::uint8_t op, CasNode** collected) {
  CasNode* term = *slot;
  CasNode* factor = nullptr;
  if (LogIsOpOf(term, op) && KnownPositive(term->u.links.first)) {
    factor = CasCopyTree(term->u.links.first);
  } else if (term->opcode == kOpProduct && term->count == 2 && CasIsRationalNumber(term->u.links.first) &&
             LogIsOpOf(term->u.links.cells->operand, op) && KnownPositive(term->u.links.cells->operand->u.links.first)) {
    // r ln(a) joins as ln(a^r) only where a^r can be worked: beside a
    // typed 0.69314718056, 12500000000 ln(2) overflowed the whole solve.
    const CasErrorCode code = cas::RunGuarded([&] {
      factor = CasMakePower(CasCopyTree(term->u.links.cells->operand->u.links.first), CasCopyTree(term->u.links.first));
    });
    if (code == kCasErrOverflow) return 0;
    if (code != kCasOk) CasRaiseError(code);
  } else if (LogIsOpOf(term, op)) {
    // ln(a) + ln(b) = ln(ab) holds while at most one argument is not positive: ln(-2) + ln(-3)
    // differs from ln(6) by 2 pi i. An argument of unsettled sign therefore joins only if the
    // factors collected so far are known positive.
    bool allPositive = true;
    if (*collected != nullptr)
      for (const CasNode* f : cas::OperandsOf(*collected))
        if (!KnownPositive(f)) allPositive = false;
    if (!allPositive) return 0;
    factor = CasCopyTree(term->u.links.first);
  } else {
    return 0;
  }
  // The factor is a copy, so the term can go. A zero takes its place because the caller is still
  // walking the cells of this sum.
  CasFreeTree(term);
  *slot = CasNewZero();
  if (*collected == nullptr)
    *collected = CasNewUnary(kOpProduct, factor);
  else
    CasAppendOperand(*collected, factor);
  return 1;
}

CasNode* CasCombineLogTermsOfSum(CasNode* s, std::uint8_t op) {
  if (s == nullptr || s->opcode != kOpSum || s->count < 2) return s;
  CasNode* collected = nullptr;
  if (s->u.links.first != nullptr) CasTakeLogTerm(&s->u.links.first, op, &collected);
  for (CasOperandCell* cell = s->u.links.cells; cell != nullptr; cell = cell->next)
    CasTakeLogTerm(&cell->operand, op, &collected);
  if (collected == nullptr) return s;
  // A single collected factor already stands alone.
  CasNode* p = collected->count == 1 ? CasUnwrap(collected) : CasDispatch(collected);
  CasNode* l = CasNewUnary(op, p);
  // Evaluated on a copy, since l is still needed if the result is turned down. ln(2) + ln(6)
  // collects 12, whose logarithm evaluates to the split 2 ln(2) + ln(3), which would undo the
  // join. log(2) + log(5) collects 10 and can end as the plain number 1.
  CasNode* value = CasDispatch(CasCopyTree(l));
  if (CasIsRationalNumber(value) || LogIsOpOf(value, op)) {
    CasFreeTree(l);
    l = value;
  } else {
    CasFreeTree(value);
    l->u.links.first = CasNewUnary(kOpInertFixed, l->u.links.first);
  }
  CasAppendOperand(s, l);
  // The sum now holds zeros where terms were taken; the mark lets CasReevaluateMarked in
  // CasLogPass clear them up.
  s->flags |= kCasFlagReevaluate;
  return s;
}

CasNode* CasCombineLogTerms(CasNode* t, std::uint8_t op) {
  if (t == nullptr || CasIsLeaf(t) || !HasSum(t)) return t;
  cas::RecursionGuard guard;
  std::vector<CasNode*> operands;
  // Inner sums are joined before the outer one. The mark has to be set after Rebuilt, which starts
  // the new node with flags 0.
  for (const CasNode* operand : cas::OperandsOf(t)) operands.push_back(CasCombineLogTerms(CasCopyTree(operand), op));
  CasNode* rebuilt = Rebuilt(t, operands);
  CasFreeTree(t);
  if (rebuilt->opcode == kOpSum) return CasCombineLogTermsOfSum(rebuilt, op);
  return rebuilt;
}

CasNode* CasLogPass(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  const bool hasLn = CasTreeHasOpcode(t, kOpLn) != 0;
  const bool hasLog = CasTreeHasOpcode(t, kOpLog) != 0;
  if (hasLn) {
    // CasTakeLogTerm matches a single opcode, so mixed logarithms must be converted first.
    if (hasLog) t = CasLogToLn(t);
    return CasReevaluateMarked(CasCombineLogTerms(t, kOpLn));
  }
  if (hasLog) return CasReevaluateMarked(CasCombineLogTerms(t, kOpLog));
  return t;
}

CasNode* CasMergeLogTerms(CasNode* t) {
  if (CasCountLogTerms(t) < 2) return t;
  std::vector<CasNode*> rest;
  CasNode* collector = nullptr;
  bool b = false;
  for (CasNode* term : TakeComplexOperands(t)) {
    if (!IsLogNode(term)) {
      rest.push_back(term);
      continue;
    }
    if (collector == nullptr) {
      collector = term;
      // b holds while each argument merged into the collector is a positive constant; a join needs
      // b or d, so at most one factor can have an unknown sign.
      b = CasIsPositiveConstant(term->u.links.first) != 0;
      continue;
    }
    const bool d = CasIsPositiveConstant(term->u.links.first) != 0;
    if (!b && !d) {
      rest.push_back(term);
      continue;
    }
    if (term->opcode == collector->opcode) {
      collector->u.links.first = CasMakeProduct(collector->u.links.first, CasUnwrap(term));
    } else if (d) {
      // ln r = log r * ln 10 and log r = ln r * log e: the argument moves
      // over as a power.
      const std::uint8_t other = term->opcode;
      // With collector ln(x) and term log(2), the exponent is log(e) and the result
      // ln(x*2^log(e)). The moved argument must be the positive one, because the power rule fails
      // for others; hence the test of d.
      CasNode* exponent = other == kOpLn ? CasNewUnary(kOpLn, CasNewTen()) : CasNewUnary(kOpLog, CasNewE());
      CasNode* argument = CasUnwrap(term);
      collector->u.links.first =
          CasMakeProduct(collector->u.links.first, CasNewBinary(kOpPower, argument, exponent));
    } else {
      rest.push_back(term);
      continue;
    }
    CasUpdateConstFlag(collector);
    b = b && d;
  }
  rest.push_back(collector);
  // One entry means every term was merged, so no sum node is needed.
  if (rest.size() == 1) return rest[0];
  return CasSimplifySum(NodeOver(kOpSum, rest));
}

namespace {

// 10 or e when y is (log x)^-1 or (ln x)^-1 with x equal to the base; else
// null.
CasNode* BaseOfReciprocalLog(const CasNode* y, const CasNode* x) {
  if (y == nullptr || y->opcode != kOpPower || y->count != 2 || !CasIsMinusOne(y->u.links.cells->operand)) return nullptr;
  const CasNode* log = y->u.links.first;
  if (!IsLogNode(log) || !CasTreesEqual(log->u.links.first, x)) return nullptr;
  return log->opcode == kOpLog ? CasNewTen() : CasNewE();
}

}  // namespace

// Uses x^(1/ln(x)) = e and x^(1/log(x)) = 10, operands first. In a product exponent the matching
// factor becomes 1 and the base changes: x^(3/ln(x)) turns into e^(1*3), left unevaluated here.
CasNode* CasPowerOfLogBasePass(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  cas::RecursionGuard guard;
  if (t->u.links.first != nullptr) {
    t->u.links.first = CasPowerOfLogBasePass(t->u.links.first);
    for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = CasPowerOfLogBasePass(cell->operand);
  }
  if (t->opcode != kOpPower || t->count != 2) return t;
  CasNode* x = t->u.links.first;
  CasNode* y = t->u.links.cells->operand;
  if (CasNode* base = BaseOfReciprocalLog(y, x)) {
    CasFreeTree(t);
    return base;
  }
  if (y->opcode == kOpProduct) {
    CasNode** slot = &y->u.links.first;
    // A null cell stands for the first operand, which lies outside the cell list; the walk stops
    // at the first match.
    for (CasOperandCell* cell = nullptr;;) {
      if (CasNode* base = BaseOfReciprocalLog(*slot, x)) {
        CasFreeTree(*slot);
        *slot = CasNewOne();
        CasFreeTree(t->u.links.first);
        t->u.links.first = base;
        CasUpdateConstFlag(y);
        CasUpdateConstFlag(t);
        return t;
      }
      cell = cell == nullptr ? y->u.links.cells : cell->next;
      if (cell == nullptr) break;
      slot = &cell->operand;
    }
    return t;
  }
  if (y->opcode == kOpSum) {
    // A sum can hide a common factor 1/ln(x). Its normal form is kept only if it is a different
    // power or product, which the branches above can then match on the second call.
    CasNode* normal = CasNormalForm(CasCopyTree(y));
    if ((normal->opcode == kOpPower || normal->opcode == kOpProduct) && !CasTreesEqual(normal, y)) {
      CasFreeTree(y);
      t->u.links.cells->operand = normal;
      return CasPowerOfLogBasePass(t);
    }
    CasFreeTree(normal);
  }
  return t;
}

CasNode* CasNormalizeLogArgument(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  cas::RecursionGuard guard;
  if (t->u.links.first != nullptr) {
    t->u.links.first = CasNormalizeLogArgument(t->u.links.first);
    for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = CasNormalizeLogArgument(cell->operand);
  }
  // The argument is normalized in place and the logarithm itself is not evaluated again.
  if (IsLogNode(t) && (t->u.links.first->opcode == kOpProduct || t->u.links.first->opcode == kOpSum))
    t->u.links.first = CasNormalForm(t->u.links.first);
  return t;
}
