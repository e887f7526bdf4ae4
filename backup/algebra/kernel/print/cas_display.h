#pragma once
// The display form: an evaluated tree in the engine's canonical form (sums
// with factors of -1, products with negative powers, complex pairs) turned
// into the shape a person reads (x-y, a/b, 3+2*i, 1<x<3) before printing.
//
// The passes take over the tree they are given and return its display
// form. Consistency failures raise 156, pool exhaustion 4. A node with the
// keep-shape flag, and everything while the display-done switch is on, is
// left in its arrangement by the passes that rearrange.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 while the pipeline works in its Assistant form.
int CasDisplayAssist();
void CasSetDisplayAssist(int on);
// Set when a result already has its display form.
int CasDisplayDone();
void CasSetDisplayDone(int on);

// The main pipeline; full adds the display sort and the sign extraction.
CasNode* CasDisplayForm(CasNode* tree, int full);

// The pipeline of the applications' evaluate-text bridge: switches the
// Assistant form on, writes square roots and subtractions as such and puts
// explicit parenthesis nodes (125) where the text needs them.
CasNode* CasDisplayVerbatim(CasNode* tree);

// The pipeline's single passes, usable on their own.
// Products and sums in display order, subtractions as sums; numbers by
// signed value while it runs.
CasNode* CasDisplaySort(CasNode* tree);
// Negative-reading factors, bases and function arguments give their sign to
// the whole product, power or function.
CasNode* CasDisplayExtractSigns(CasNode* tree);
// A purely imaginary product b*i shows its unit as the last factor.
CasNode* CasDisplayImaginaryFactor(CasNode* tree);
// x<y and y<z as x<y<z (bottom-up over "and" nodes of two inequalities).
CasNode* CasDisplayChainInequalities(CasNode* tree);
// Complex pairs as sums and products with the imaginary unit name leaf.
CasNode* CasDisplayComplexForms(CasNode* tree);
// Negative numbers, minus infinity and products led by -1 as negations.
CasNode* CasDisplayNegatives(CasNode* tree);
// The same pass for a tree the verbatim reading wrote, where every typed
// minus sign is a factor -1 (in either mode): -1*b shows as -b, x*-1*y as
// x*(-y), -1*-1*x as --x, and the sum term 1*y that x-(-y) reads as, as y.
CasNode* CasDisplayNegativesAsWritten(CasNode* tree);
// Negated exponents as divisions, and products as numerator / denominator.
CasNode* CasDisplayQuotients(CasNode* tree);
// Bare e as the power e^1.
CasNode* CasDisplayEForms(CasNode* tree);
// Inert, InertFixed, Protect, Unprotect and Heavy by their first operand;
// InertTimes as a product.
CasNode* CasDisplayStripHeld(CasNode* tree);
// The imaginary unit leaf of the display form.
CasNode* CasNewDisplayImagUnit();

// Output order of the "arrange" command: later factors b^(-1) divide the
// factor before them, then products and sums sorted for output.
CasNode* CasArrangeOrder(CasNode* tree);

// ---- display orders ----
// 1 when factor a goes after b in a shown product (numbers first, then
// infinities and errors, powers by their bases, names with x, y, z last).
int CasCompareDisplayFactors(const CasNode* a, const CasNode* b);
// -1 when term a goes after b in a shown sum (Heavy terms first, then the
// output term order).
int CasCompareDisplayTerms(const CasNode* a, const CasNode* b);
// Stable insertion sort of the operands: one goes after its neighbour when
// compare(it, neighbour) gives `after`.
void CasSortOperandsStable(CasNode* node, int after, int (*compare)(const CasNode*, const CasNode*));

// ---- operand accessors (156 for an index not below the count) ----
CasNode* CasOperandAt(const CasNode* node, int i);
// The old operand is not freed.
void CasSetOperandAt(CasNode* node, int i, CasNode* tree);
// Frees the node, not its operands; 156 for a leaf.
void CasFreeNodeShell(CasNode* node);
// Frees operand 1 and moves the others up; returns the new cell list.
CasOperandCell* CasDeleteFirstOperand(CasNode* node);
// Unlinks cell (operand 2 or later) and frees it and its operand; returns
// the next cell. A cell that is not in the node raises 156.
CasOperandCell* CasDeleteOperandCell(CasNode* node, CasOperandCell* cell);
// Greatest common divisor of two bytes (gcd(a, 0) = a).
std::uint8_t CasByteGcd(std::uint8_t a, std::uint8_t b);
