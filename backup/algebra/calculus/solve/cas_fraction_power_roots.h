#pragma once
// The numeric answer of the solve command for an equation d = 0 that the
// exact solver leaves unsolved and whose x-atoms are x and fraction powers
// x^(m/k): in Real mode, every real root, found as the real roots of the
// polynomial in t after x = t^L (t >= 0 for an even L), mapped back by
// x = t^L and kept only where the equation the person typed holds; in
// Complex mode every root of the polynomial in t (degree up to 30), mapped
// back and kept where the typed equation holds with principal powers. The
// general numeric solver would find one root near its start value.

#include "backup/algebra/kernel/nodes/cas_node.h"

// A list of x = v (decimal numbers; empty when there is no root), or null
// when d is not of this kind, a coefficient is not a real number, or the
// polynomial in t is of too high a degree. d and typed are kept; typed
// is the typed equation's difference, against which each root is checked.
// Errors raised by the services used (break, memory) pass through.
CasNode* CasFractionPowerRoots(const CasNode* d, const CasNode* x, const CasNode* typed);

// 1 when the typed difference at x = value is a number (a real one unless
// complex) within a small fraction of its size: sums add their parts'
// sizes and products multiply them, so rounding in a large term, or in a
// factor that scales the rest, is judged against that term. A never-zero
// factor that underflows to 0 leaves the point unjudged (0). Only reads.
int CasRootHoldsInTyped(const CasNode* typed, const CasNode* x, const CasNode* value, bool complex);
