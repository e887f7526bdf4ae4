#pragma once
// The engine's service entry points for the applications: each takes text,
// stored expressions or decimal numbers, runs one guarded piece of engine
// work and hands back numbers, stored expressions, text or memory-store
// items with a CasErrorCode (0 success). Also the resets of the per-command
// state, and the conversions between result trees and decimal numbers that
// the entry points share.
//
// Results that outlive a call are copied into caller memory or placed in a
// fresh pool block that stays valid until the next pool reset; blocks from
// the general heap (CasPrepareNumSolve) belong to the caller. Stored
// expressions handed in are read through the bounded reader with the size
// of their own size word, so a malformed one gives 156, never a read past
// its end. Single-threaded; needs a current engine.

#include <cstdint>

#include "backup/algebra/kernel/bcd_complex.h"
#include "backup/algebra/kernel/bcd_real.h"
#include "backup/algebra/kernel/cas_error_codes.h"
#include "backup/algebra/kernel/cas_node.h"

// ---- state resets (never raise) ----

// Clears the per-command flags of the simplifiers (factor-active, product
// sort mode, expand-in-progress) and the display pipeline's Assistant form,
// and restarts the const and constn numbering at 1.
void CasResetCommandState();
// CasResetCommandState, then the parser and the display pipeline in their
// Assistant forms and setup flag 5 set to Assistant.
void CasStartAssistCommand();
// The pool resets for the applications: with and without the zero fill.
void CasAppResetPool();
void CasAppResetPoolNoClear();

// ---- result trees and decimal numbers (only read the tree) ----

// The node for a decimal real by its kind: TRUE (212), FALSE (211), the
// signed infinities, a real leaf, Undefined (85). An error value gives null
// with its code in *code (31 becomes 33); otherwise *code is 0. Raises 4
// when the pool is full.
CasNode* CasNodeFromBcd(const BcdReal& value, CasErrorCode* code);

// 1 with *value set when the tree is a truth or special value: the signed
// infinities; TRUE or an error node carrying 246 (TRUE); FALSE, No Solution
// (83), an error node carrying 247 or 18 (FALSE); an unsigned infinity, any
// other error node or Undefined (undefined); a relation without names
// (TRUE). 0 for anything else, *value untouched.
int CasResultToBcdTruth(const CasNode* tree, BcdReal* value);
// The same, and the factorial of a real leaf gives undefined.
int CasResultToBcdTruthEx(const CasNode* tree, BcdReal* value);

// A complex node of two real-leaf parts, a real leaf, or (imaginary part 0)
// a value of CasResultToBcdTruth. Returns 0; the failure code of an error
// node that carries one; 65 for anything else.
CasErrorCode CasNodeToBcdComplex(const CasNode* tree, BcdComplex* value);
// A real leaf or a truth value: 0. A complex node: 17. An error node that
// carries a failure code: that code. Anything else: 65.
CasErrorCode CasResultToBcdReal(const CasNode* tree, BcdReal* value);
// A real leaf; a complex number (or an infinity in a complex direction)
// whose imaginary part is zero, by its real part (17 otherwise); the values
// of CasResultToBcdTruthEx; an error node's failure code; 43 for a relation;
// any other node 65 when its opcode is below 34, else 27.
CasErrorCode CasResultToRealValue(const CasNode* tree, BcdReal* value);

// A value that a list of reals may hold: a real leaf, a signed or unsigned
// infinity, TRUE, FALSE, No Solution, any error node, Undefined, or a
// relation without names.
int CasIsRealElement(const CasNode* tree);
// A real leaf, a complex number whose real part is a real leaf, and what
// CasIsRealElement accepts except the unsigned infinity.
int CasIsComplexElement(const CasNode* tree);
