/*
 * Measures how high a variable occurs in an expression tree by walking it recursively, and uses
 * that measure to pick a variable from a list. Degree can go negative and has a sentinel for zero,
 * while TotalDegree counts negative powers and zero alike as 0, so the two results are not
 * interchangeable. CasLeastDegreeVariable takes the 16-bit total degree in the listed variables
 * one after another, then hands the winner's cell to CasDetachOperandCell, which shortens the
 * list.
 */
#include "backup/algebra/simplify/polynomial/cas_degree.h"

#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;

namespace {

// One below the magnitude of kCasDegreeOfZero and kCasDegreeCap, so a degree computed from an
// exponent cannot be mistaken for either.
constexpr int kPowerDegreeLimit = 32766;

bool DegreeIsNumberOpcode(std::uint8_t opcode) {
  return opcode == kOpInteger || opcode == kOpReal || opcode == kOpFraction || opcode == kOpComplex;
}

int AtomDegree(const CasNode* tree, const CasNode* variable) { return CasTreesEqual(tree, variable) ? 1 : 0; }

int Degree(const CasNode* p, const CasNode* v) {
  if (p == nullptr || CasIsSmallInt(p, 0)) return kCasDegreeOfZero;
  cas::RecursionGuard guard;
  switch (p->opcode) {
    case kOpSum: {
      if (p->count == 0) return 0;
      std::vector<CasNode*> terms = Operands(p);
      // Starting from the first term instead of 0 keeps negative degrees: x^-2 + x^-3 gives -2.
      int best = Degree(terms[0], v);
      for (std::size_t i = 1; i < terms.size(); ++i) {
        const int d = Degree(terms[i], v);
        if (d > best) best = d;
      }
      return best;
    }
    case kOpProduct: {
      if (p->count == 0) return 0;
      int sum = 0;
      for (const CasNode* factor : Operands(p)) {
        sum += Degree(factor, v);
        // Tested after each factor, so reaching the cap exactly ends the walk and later factors
        // are not looked at.
        if (sum >= kCasDegreeCap + 1) CasRaiseError(kCasErrInternal);
        if (sum == kCasDegreeCap) return kCasDegreeCap;
      }
      return sum;
    }
    case kOpPower: {
      if (p->count != 2 || p->u.links.cells == nullptr) CasRaiseError(kCasErrInternal);
      // Must come before the base is measured: the variable may itself be a power, and then counts
      // 1 as a whole.
      if (CasTreesEqual(p, v)) return 1;
      const int d = Degree(p->u.links.first, v);
      // The exponent is not searched for the variable, so 2^x has degree 0 in x.
      if (d == 0) return 0;
      // The exponent's whole magnitude counts (not only one byte of it), as
      // long as the degree stays within the 16-bit range: x^300 has degree
      // 300. A zero base keeps its sentinel only through the atom rule.
      const CasNode* e = p->u.links.cells->operand;
      if (e->opcode == kOpInteger && d != kCasDegreeOfZero && BigCompareAbsUShort(e->u.integer, 32767) != 1) {
        const long long magnitude = BigToShort(e->u.integer) < 0 ? -BigToShort(e->u.integer) : BigToShort(e->u.integer);
        long long value = static_cast<long long>(d) * magnitude;
        if (BigIsNegative(e->u.integer)) value = -value;
        // (x^2)^-3 gives 2*3, then -6. (x^200)^200 would give 40000, so it falls through to the
        // atom rule, which yields 0 because equality with v was ruled out above.
        if (value >= -kPowerDegreeLimit && value <= kPowerDegreeLimit) return static_cast<int>(value);
      }
      return AtomDegree(p, v);
    }
    default:
      return AtomDegree(p, v);
  }
}

bool MatchesVariable(const CasNode* node, const CasNode* variables) {
  if (variables->opcode == kOpList) return CasHasOperandEqual(node, variables) != 0;
  return CasTreesEqual(node, variables) != 0;
}

int TotalDegree(const CasNode* p, const CasNode* v) {
  cas::RecursionGuard guard;
  switch (p->opcode) {
    case kOpProduct: {
      int sum = 0;
      for (const CasNode* factor : Operands(p)) sum += TotalDegree(factor, v);
      return sum;
    }
    case kOpSum: {
      int best = 0;
      bool first = true;
      for (const CasNode* term : Operands(p)) {
        const int d = TotalDegree(term, v);
        if (first || d > best) best = d;
        first = false;
      }
      return best;
    }
    case kOpPower: {
      if (p->count != 2 || p->u.links.cells == nullptr) CasRaiseError(kCasErrInternal);
      const CasNode* e = p->u.links.cells->operand;
      // Unlike in Degree, such a power gives 0 even when it equals the variable, so x^3 * x^-1
      // totals 3.
      if (e->opcode != kOpInteger || BigIsNegative(e->u.integer)) return 0;
      if (BigCompareAbsUShort(e->u.integer, 32767) == 1) CasRaiseError(kCasErrOverflow);
      // With the list x, y, (x*y)^3 gives (1 + 1) * 3 = 6. The magnitude check above keeps the
      // exponent within a short.
      return TotalDegree(p->u.links.first, v) * BigToShort(e->u.integer);
    }
    default:
      if (DegreeIsNumberOpcode(p->opcode)) return 0;
      return MatchesVariable(p, v) ? 1 : 0;
  }
}

}  // namespace

int CasDegree(const CasNode* tree, const CasNode* variable) { return Degree(tree, variable); }

int CasTotalDegree(const CasNode* tree, const CasNode* variables) {
  // TotalDegree reads the opcode at once and has no null case of its own, unlike Degree.
  Need(tree != nullptr && variables != nullptr);
  return TotalDegree(tree, variables);
}

std::int16_t CasTotalDegree16(const CasNode* tree, const CasNode* variables) {
  return static_cast<std::int16_t>(CasTotalDegree(tree, variables));
}

CasNode* CasLeastDegreeVariable(const CasNode* tree, CasNode* variables) {
  NeedList(variables);
  if (variables->count == 0) CasRaiseError(kCasErrInternal);
  CasOperandCell* chosenCell = nullptr;
  // Operand 1 has no cell, so it is measured apart, and a chosenCell still null at the end means
  // it won.
  int best = CasTotalDegree16(tree, variables->u.links.first);
  for (CasOperandCell* cell = variables->u.links.cells; cell != nullptr; cell = cell->next) {
    const int d = CasTotalDegree16(tree, cell->operand);
    if (d < best) {
      best = d;
      chosenCell = cell;
    }
  }
  return CasDetachOperandCell(variables, chosenCell);
}

CasNode* CasDetachOperandCell(CasNode* node, CasOperandCell* cell) {
  Need(node != nullptr && !CasIsLeaf(node));
  if (cell == nullptr) return CasPopFirstOperand(node);
  // Following the address of each link lets the first cell and a later one be unlinked by the same
  // assignment.
  CasOperandCell** link = &node->u.links.cells;
  while (*link != nullptr && *link != cell) link = &(*link)->next;
  Need(*link != nullptr);
  *link = cell->next;
  CasNode* operand = cell->operand;
  CasFree(cell);
  --node->count;
  return operand;
}
