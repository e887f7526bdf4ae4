#pragma once
// Rules of the integration engine that change the variable: the general
// substitution u = g(x) for an inner function g whose derivative divides the
// integrand, and the half-angle substitution t = tan(w/2) (tanh(w/2)) for
// integrands built from sin and cos (sinh and cosh) of one argument w.
// Beside them lie the rewrites that prepare integrands: even powers of cos
// and sin through tan, and logarithms of powers.
//
// Rules answer an antiderivative and write what they could not integrate
// into the remainder slot, so that f = d/dx(answer) + remainder; the integer
// 0 as answer means the rule did nothing (the whole input is then the
// remainder), the integer 0 as remainder means complete success. The
// remainder slot is overwritten, its old content is not freed (a caller may
// pass the slot its input came from). The variable is always borrowed.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Lowest and highest nesting level of a substitution; each level
// integrates in a temporary variable of its own.
inline constexpr int kCasIntegrateFirstLevel = 48;
inline constexpr int kCasIntegrateLastLevel = 56;

// The engine's temporary variables are indexed temporary names (two
// underscores and digits), which no one can type, store or hold in an
// expression and which are never looked up: a stored or free name of the
// user's own must neither give them a value nor be mistaken for them.
// Levels take the numbers 500 to 508.
inline constexpr int kCasIntegrateLevelNameBase = 500;
// The one temporary variable of the half-angle rewrite, the resultant
// construction and the index of a periodic family of points.
inline constexpr int kCasIntegrateTempNameNumber = 510;

// The temporary variable of a substitution level.
CasNode* CasNewIntegrateLevelName(int level);

// The temporary variable of the rules that need one name outside the
// levels.
CasNode* CasNewIntegrateTempName();

// u = g(x) for the first inner function g that fits; the substituted
// integrand goes to the driver one level deeper. Consumes f.
CasNode* CasIntegrateBySubstitution(CasNode* f, const CasNode* x, int level, CasNode** remainder);

// Puts copies of the inner functions of t that hold x (opcodes 14 to 32)
// into the sorted set in the slot (a list, opcode 7), innermost operands
// first. t is only read.
void CasSubstitutionCandidates(const CasNode* t, const CasNode* x, CasNode** list);

// [g, h(u)] for the first candidate g that works, else a Failed node (88).
// Nothing is consumed.
CasNode* CasPickSubstitution(const CasNode* candidates, const CasNode* f, const CasNode* x, const CasNode* u);

// h(u) = f/g'(x) written in u, or a Failed node. f is consumed, the others
// only read.
CasNode* CasTrySubstitution(CasNode* f, const CasNode* g, const CasNode* x, const CasNode* u);

// Replaces g by u in the tree in the slot, also inside multiples and powers
// of g; 1 when the tree changed. x, g and u are only read.
int CasReplaceByName(const CasNode* x, const CasNode* g, const CasNode* u, CasNode** slot);

// For g = tan(w): every cos(w)^n with an even integer n becomes
// (1 + u^2)^(-n/2). Consumes h.
CasNode* CasCosPowerToTan(CasNode* h, const CasNode* g, const CasNode* u);

// ln(b^e) becomes e*ln(b), through constant factors and sums. Consumes t.
CasNode* CasPullLnExponents(CasNode* t, const CasNode* x);

// The half-angle substitution: when f is built from sin and cos (or sinh
// and cosh) of one argument w, the slot gets the integrand in the new
// variable (written in x) and the answer is tan(w/2) (tanh(w/2)); otherwise
// the slot is left alone and the answer is null.
CasNode* CasTryHalfAngle(CasNode** slot, const CasNode* x);

// Even powers of cos(u) and sin(u) through tan(u) when one of them is
// negative (or the flag in the slot is already on); the flag is turned on
// when anything was rewritten. Consumes t.
CasNode* CasCosPowersToTan(CasNode* t, const CasNode* x, int* flag);
