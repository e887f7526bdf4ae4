#pragma once
// The sum sign (opcode 40, shown as 0xEE 0x51) and the product sign
// (opcode 39, 0xEE 0x52): term, variable, lower bound, upper bound.
//
// Short integer ranges are expanded; otherwise a closed form is sought
// through an antidifference F (F(k) - F(k-1) = t(k): polynomial summation,
// Gosper's algorithm for hypergeometric terms) or an antiproduct P
// (P(k) / P(k-1) = t(k)), taken at both ends through the limit engine; when
// that fails the range is expanded after all, and when nothing applies the
// sign comes back unevaluated.
//
// Inside the workers the Failed leaf (opcode 88) means "no closed form"; an
// error node of code 155 means "no antiproduct rule"; each worker sets an
// out flag (0 success, 1 failure).

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handlers of opcodes 40 and 39; the node is taken over.
CasNode* CasEvalSumSign(CasNode* node);
CasNode* CasEvalProductSign(CasNode* node);

// The antidifference of a term (polynomials directly, everything else
// through Gosper's algorithm term by term); takes over the term, copies the
// variable; out becomes 1 on failure (the answer is then the Failed leaf,
// or error node 1 for a break).
CasNode* CasAntidifference(CasNode* term, const CasNode* variable, int* out);
// Gosper's algorithm on one term; the antidifference z with
// z(k) - z(k-1) = t(k), checked before it is handed out. Same contract.
CasNode* CasGosperAntidifference(CasNode* term, const CasNode* variable, int* out);

// The definite sum and product on copies of their parts (all borrowed);
// trig marks a term rewritten through exponentials.
CasNode* CasSumDefinite(const CasNode* term, const CasNode* variable, const CasNode* lo, const CasNode* hi, int trig,
                        int* out);
CasNode* CasProductDefinite(const CasNode* term, const CasNode* variable, const CasNode* lo, const CasNode* hi,
                            int* out);
// Explicit expansion of the range; out 1 when its length is no byte-range
// integer.
CasNode* CasSumExplicit(const CasNode* term, const CasNode* variable, const CasNode* lo, const CasNode* hi, int* out);
CasNode* CasProductExplicit(const CasNode* term, const CasNode* variable, const CasNode* lo, const CasNode* hi,
                            int* out);
// 0 no pole of the term in the range, 1 a pole, 2 the root finding failed.
int CasSumPoleInRange(const CasNode* term, const CasNode* variable, const CasNode* lo, const CasNode* hi);
// The same over any bounds: a pole counts also where a lower bound that is
// a name or minus infinity may reach it.
int CasSumPoleMayBeInRange(const CasNode* term, const CasNode* variable, const CasNode* lo, const CasNode* hi);
// Whether the value r of the index may lie in lo..hi (bounds of any kind),
// as far as known.
bool CasValueMayBeInRange(const CasNode* r, const CasNode* lo, const CasNode* hi);
// The antiproduct of a factored term; error node 155 when no rule fits,
// error node 1 for a break. Takes over the term.
CasNode* CasAntiproduct(CasNode* term, const CasNode* variable);
// A sum's terms gathered by equal denominator; other trees as they are.
CasNode* CasGroupByDenominator(CasNode* tree);
