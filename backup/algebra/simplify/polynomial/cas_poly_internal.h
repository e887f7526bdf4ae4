#pragma once
// Internal to the polynomial files: operand vectors and relinking, term
// shape checks, small number tests. Not for use outside simplify/polynomial.

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace cas::poly {

using cas::SetOperands;

inline void Need(bool ok) {
  if (!ok) CasRaiseError(kCasErrInternal);
}

// The operands in order (borrowed).
inline std::vector<CasNode*> Operands(const CasNode* node) {
  std::vector<CasNode*> out;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) return out;
  out.reserve(node->count);  // a hint only: the cells decide
  out.push_back(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    out.push_back(cell->operand);
  return out;
}

// A new node of the opcode over the operands (taken over), flags 0.
inline CasNode* NewOver(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  CasNode* node = CasNewNode(opcode, 0);
  node->u.links.first = nullptr;
  node->u.links.cells = nullptr;
  SetOperands(node, operands);
  return node;
}

inline void NeedList(const CasNode* list) { Need(list != nullptr && list->opcode == kOpList); }

inline bool IsTerm(const CasNode* term) {
  return term != nullptr && term->opcode == kOpList && term->count == 2 && term->u.links.cells != nullptr;
}
inline void NeedTerm(const CasNode* term) { Need(IsTerm(term)); }
inline CasNode* TermExponent(const CasNode* term) { return term->u.links.first; }
inline CasNode* TermCoefficient(const CasNode* term) { return term->u.links.cells->operand; }
inline void SetTermCoefficient(CasNode* term, CasNode* coefficient) { term->u.links.cells->operand = coefficient; }
inline void SetTermExponent(CasNode* term, CasNode* exponent) { term->u.links.first = exponent; }

// The same tree: nodes, opcodes, flags and leaves alike.
bool SameNodes(const CasNode* a, const CasNode* b);

// A term node (exponent, coefficient), both taken over.
inline CasNode* NewTerm(CasNode* exponent, CasNode* coefficient) {
  return CasNewBinaryRaw(kOpList, exponent, coefficient);
}

inline const BigInt* IntegerExponent(const CasNode* term) {
  NeedTerm(term);
  const CasNode* e = TermExponent(term);
  Need(e != nullptr && e->opcode == kOpInteger);
  return e->u.integer;
}

inline bool IsBigIntegerZero(const CasNode* x) {
  return x != nullptr && x->opcode == kOpInteger && BigLength(x->u.integer) == 1 && BigMagnitude(x->u.integer)[0] == 0;
}
inline bool IsBigIntegerOne(const CasNode* x) {
  return x != nullptr && x->opcode == kOpInteger && !BigIsNegative(x->u.integer) && BigLength(x->u.integer) == 1 &&
         BigMagnitude(x->u.integer)[0] == 1;
}
inline bool BigIsZeroValue(const BigInt* x) { return BigLength(x) == 1 && BigMagnitude(x)[0] == 0; }
inline bool BigIsOneValue(const BigInt* x) {
  return !BigIsNegative(x) && BigLength(x) == 1 && BigMagnitude(x)[0] == 1;
}

}  // namespace cas::poly
