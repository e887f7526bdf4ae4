#pragma once
// dSolve (opcode 96): ordinary differential equations of first, second and
// third order in one dependent variable, with initial or boundary
// conditions, and systems of two first-order equations.
//
// The handler finds the order, isolates the highest derivative mark with
// the equation solver, hands each explicit form to the method chain of its
// order, writes the answers (dependent variable on the left, exponentials
// of constants folded into the constants), fixes constants from the
// conditions and advances the const counter past the constants it used. An
// equation no method solves is returned rearranged with its highest
// derivative on the left; that is not an error.
//
// x is the independent variable, y the dependent one, y', y'', y''' the
// derivative marks around y. Methods take a difference d (d = 0 is the
// equation), consume it when they solve it and return it unchanged with the
// solved flag at 0 otherwise. Integration goes through CasIntegrateIn: an
// integral it cannot do stays in the answer as an integral node.
//
// Errors of the user's input are error nodes; raised errors (memory, break)
// pass through, and the complex-results switch is put back on every way
// out.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// ---- the command ----
CasNode* CasEvalDSolve(CasNode* node);
CasNode* CasDSolveNormaliseConditions(CasNode* node);
// slots[0..5]: the three condition pairs (null when absent); on a failed
// check all six are freed and cleared.
void CasDSolveValidateConditions(CasNode* slots[6], const CasNode* x, const CasNode* y);

// ---- the method chains ----
CasNode* CasDSolveThirdOrder(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
CasNode* CasDSolveSecondOrder(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
CasNode* CasDSolveFirstOrder(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);

// ---- conditions of one equation ----
// pairs[0..5] as for CasDSolveValidateConditions; they are only read.
CasNode* CasDSolveApplyConditions(CasNode* solution, CasNode* const pairs[6], const CasNode* x, const CasNode* y);
CasNode* CasDSolveApplyValueCondition(CasNode* target, CasNode* solution, const CasNode* p, const CasNode* q);
CasNode* CasDSolveApplyFirstDerivCondition(CasNode* solution, const CasNode* p, const CasNode* q, const CasNode* x,
                                           const CasNode* y);
CasNode* CasDSolveApplySecondDerivCondition(CasNode* solution, const CasNode* p, const CasNode* q, const CasNode* x,
                                            const CasNode* y);
// The explicit solution y = f (only read) with its n constants fixed at
// once by the n pairs, pair j a condition on the derivative of order
// primes[j]; null when the solution or a pair does not fit, the system has
// no single answer or it outgrows the pool.
CasNode* CasDSolveConditionSystem(const CasNode* solution, CasNode* const pairs[6], const int primes[3], int n,
                                  const CasNode* x, const CasNode* y);

// ---- first-order methods ----
CasNode* CasDSolveSeparable(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
CasNode* CasDSolveBernoulli(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
// answer: the Bernoulli answer (taken); d: the equation as given (kept).
CasNode* CasDSolveRetryHomogeneous(CasNode* answer, const CasNode* d, const CasNode* x, const CasNode* y);
CasNode* CasDSolveHomogeneous(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
CasNode* CasDSolveProductSubstitution(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
CasNode* CasDSolveLinearFraction(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
CasNode* CasDSolveIntegralSubstitution(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
CasNode* CasDSolveExact(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
// F = P(y)·Q(x) (F taken): 1 with G = 1/P(y), H = -Q(x); 0 otherwise.
int CasSplitSeparable(CasNode* f, CasNode** g, CasNode** h, const CasNode* x, const CasNode* y);
// e = A·x + B·y + C with A, B, C free of x and y (e kept); false leaves
// nothing allocated.
bool CasSplitLinearXY(const CasNode* e, CasNode** a, CasNode** b, CasNode** c, const CasNode* x, const CasNode* y,
                      std::uint8_t* solved);
// (terms of s holding y)/i·v + (terms free of y); s taken.
CasNode* CasDSolveSplitByIntegral(CasNode* s, const CasNode* y, const CasNode* i, const CasNode* v);

// ---- second-order methods ----
CasNode* CasDSolveEuler2(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
CasNode* CasDSolveConstCoeff2(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
// A particular solution of y'' + a·y' + b·y = f from the basis y1, y2 by
// variation of parameters (nothing is consumed); null when the Wronskian
// simplifies to 0.
CasNode* CasDSolveVaryParameters2(const CasNode* y1, const CasNode* y2, const CasNode* f, const CasNode* x);
CasNode* CasDSolveReduceOrder(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
// slot: the difference; on an equation solved on the spot the slot holds
// that answer and solved is set. Outs are null when absent (r: no forcing).
bool CasDSolveEulerCoefficients(CasNode** slot, const CasNode* x, const CasNode* y, std::uint8_t* solved,
                                CasNode** a, CasNode** b, CasNode** c, CasNode** r, int order);
int CasIsFreeOfXY(const CasNode* e, const CasNode* x, const CasNode* y);
CasNode* CasDSolveEulerParticular(const CasNode* r, const CasNode* r1, const CasNode* r2, const CasNode* x);
int CasDSolveConjugatePair(CasNode** slot);
int CasTreeHasComplex(const CasNode* tree);
// slot: the difference, replaced by the forcing f when recognised (flag 1)
// or by the answer when solved on the spot (flag 2).
void CasDSolveConstCoeff2Coefficients(CasNode** slot, CasNode** a, CasNode** b, const CasNode* x, const CasNode* y,
                                      std::uint8_t* flag);

// ---- third-order methods and cubic roots ----
CasNode* CasDSolveEuler3(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
CasNode* CasDSolveConstCoeff3(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved);
void CasDSolveConstCoeff3Coefficients(CasNode** slot, CasNode** a2, CasNode** a1, CasNode** a0, CasNode** r,
                                      const CasNode* x, const CasNode* y, std::uint8_t* flag);
CasNode* CasDSolveCharPoly3(const CasNode* p, CasNode* r, const CasNode* x, const CasNode* y);
void CasDSolveBasis3(const CasNode* r1, const CasNode* r2, const CasNode* r3, const CasNode* x, CasNode** y1,
                     CasNode** y2, CasNode** y3);
void CasDSolveOscillatingPair(CasNode* pair, const CasNode* x, CasNode** f1, CasNode** f2);
CasNode* CasDSolveParticular3(const CasNode* r, const CasNode* r1, const CasNode* r2, const CasNode* r3,
                              const CasNode* x);
CasNode* CasDSolveRootTerm(const CasNode* r, const CasNode* root, const CasNode* s, const CasNode* t,
                           const CasNode* x);
// The particular solution of p(D)·y = forcing for the forcing's terms
// P(x)·e^(a·x + c)·cos(b·x + φ) and the same with sin (P a polynomial, a,
// b free of x, b ≠ 0; no exponential when a = 0), resonant or not, from
// the coefficients of the characteristic polynomial p (in x): those terms
// leave *forcing (taken; null when nothing is left). Null, and the forcing
// untouched, when there are none.
CasNode* CasDSolveWaveParticular(const CasNode* p, CasNode** forcing, const CasNode* x);
// The same for the forcing's terms P(x)·e^(k·x + φ) (P a polynomial, k
// free of x; no exponential when k = 0), resonant or not.
CasNode* CasDSolveExpPolyParticular(const CasNode* p, CasNode** forcing, const CasNode* x);
// Both of the above: the forcing's terms that either solves leave it;
// products and powers of sines and cosines are collected into single
// waves first when that lets them be solved.
CasNode* CasDSolveUndeterminedParticular(const CasNode* p, CasNode** forcing, const CasNode* x);

// ---- systems ----
CasNode* CasDSolveSystem(CasNode* node);
CasNode* CasDSolveLinearSystem(CasNode* equations, const CasNode* x, const CasNode* yz, std::uint8_t* solved);
int CasSplitLinearSystem(const CasNode* g1, const CasNode* g2, CasNode** a1, CasNode** b1, CasNode** f1,
                         CasNode** a2, CasNode** b2, CasNode** f2, const CasNode* yz);
// which: 1 for the first equation, 2 for the second.
int CasSplitLinearYZ(const CasNode* g, CasNode** a, CasNode** b, CasNode** f, const CasNode* yz, int which);
CasNode* CasDSolveSystemConditions(CasNode* answer, const CasNode* x, const CasNode* yz, CasNode* conditions[4]);

// ---- presentation and shared helpers ----
CasNode* CasDSolvePresentSolutions(CasNode* tree, const CasNode* y);
CasNode* CasDSolvePresentSolution(CasNode* d, const CasNode* y);
CasNode* CasDSolveUnsolvedForms(CasNode* tree, const CasNode* y, int kind);
CasNode* CasDSolveUnsolvedForm(CasNode* d, const CasNode* y, int kind);
CasNode* CasDSolveAbsorbExpConsts(CasNode* list, int orderCode);
CasNode* CasDSolveAbsorbExpConst(CasNode* list, int k);
CasNode* CasDSolveCoefficientsIn(const CasNode* e, const CasNode* y, int kind);
CasNode* CasSplitExpSums(CasNode* tree);
CasNode* CasSplitExpSumsIn(CasNode* tree, std::uint8_t opcode);
