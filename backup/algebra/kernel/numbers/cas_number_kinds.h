#pragma once
// Internal to the number files: kind tests, kind ranks and the small node
// accessors the number operations share. Only reads; raises 156 where a
// node lacks what the caller needs.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace cas::num {

inline bool IsNumberOpcode(unsigned op) {
  return op == kOpInteger || op == kOpReal || op == kOpFraction || op == kOpComplex;
}
inline bool IsRealNumberOpcode(unsigned op) { return op == kOpInteger || op == kOpReal || op == kOpFraction; }
inline bool IsNumber(const CasNode* x) { return x != nullptr && IsNumberOpcode(x->opcode); }
inline bool IsError(const CasNode* x) { return x != nullptr && x->opcode == kOpError; }

// Integer 0, fraction 1, real 2, complex 3.
inline int Rank(const CasNode* x) {
  switch (x->opcode) {
    case kOpInteger:
      return 0;
    case kOpFraction:
      return 1;
    case kOpReal:
      return 2;
    case kOpComplex:
      return 3;
    default:
      CasRaiseError(kCasErrInternal);
  }
}

inline void NeedOpcode(const CasNode* x, unsigned op) {
  if (x == nullptr || x->opcode != op) CasRaiseError(kCasErrInternal);
}

inline bool BigIsZero(const BigInt* x) { return BigLength(x) == 1 && BigMagnitude(x)[0] == 0; }
inline bool BigIsOne(const BigInt* x) {
  return !BigIsSpecial(x) && !BigIsNegative(x) && BigLength(x) == 1 && BigMagnitude(x)[0] == 1;
}

// Operand 1 and 2 of a two-operand node; 156 when missing.
inline CasNode* First(const CasNode* x) {
  if (x->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  return x->u.links.first;
}
inline CasNode* Second(const CasNode* x) {
  if (x->u.links.cells == nullptr || x->u.links.cells->operand == nullptr) CasRaiseError(kCasErrInternal);
  return x->u.links.cells->operand;
}

// Hands out both operands of a two-operand node and frees the node.
inline void Split(CasNode* x, CasNode** first, CasNode** second) {
  if (x->count != 2 || x->u.links.cells == nullptr || x->u.links.cells->next != nullptr) CasRaiseError(kCasErrInternal);
  *first = First(x);
  *second = Second(x);
  CasFree(x->u.links.cells);
  CasFree(x);
}

// The integer 0 or a real 0.
bool IsZeroNumber(const CasNode* x);

}  // namespace cas::num

// The sum or product of an integer or fraction and a fraction (either
// order) with word-sized parts, exactly as promotion and the fraction
// arithmetic make it; null, nothing consumed, for any other pair.
CasNode* CasSmallMixedFractionAdd(CasNode* a, CasNode* b);
CasNode* CasSmallMixedFractionMul(CasNode* a, CasNode* b);
// An integer or fraction times a complex number (either order), exactly as
// promoting it to (x, 0) and CasComplexMul make it, without the promoted
// node.
CasNode* CasExactRealTimesComplex(CasNode* a, CasNode* b);
// x·(1/f) for an integer or fraction x and an integer f, as the product of x
// and the fraction the reciprocal of f makes, when x and f are word-sized
// and f is not 0 or ±1 (Applies tells; x is taken over, f only read).
bool CasSmallRationalOverIntegerApplies(const CasNode* x, const CasNode* f);
// a·b for two integer leaves of at most 7 magnitude bytes, written into a's
// payload (its block reused when long enough) as the big-integer product
// makes it; false, nothing changed, for longer ones. b is only read.
bool CasSmallIntegerProductInPlace(CasNode* a, const CasNode* b);
CasNode* CasSmallRationalOverInteger(CasNode* x, const CasNode* f);
// CasEvalFraction the general way, on big integers whatever the parts'
// size (the way longer parts take); kept callable so the word-sized way
// can be checked against it.
CasNode* CasEvalFractionOfBigIntegers(CasNode* fraction);
