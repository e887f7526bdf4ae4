#pragma once
// LU(A, l, u): A factored into a unit lower triangular L and an upper
// triangular U (Doolittle form, exact, no pivoting by size), stored in the
// two variables named. The rows are put in pivot order first; a zero pivot
// that blocks the work exchanges two rows and starts again, so L·U is A
// with its rows reordered (P·A).
//
// Both names are checked before anything is written: the name of a system
// variable gives 35, a locked item 47. Restarts poll the break key and are
// bounded.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of LU (162): the done node or an error node.
CasNode* CasEvalLU(CasNode* node);
// U of a square matrix (taken over), L through *lower.
CasNode* CasLuFactor(CasNode* matrix, CasNode** lower, std::uint32_t rows, std::uint32_t columns);

// Restarts allowed for an n × n matrix before the factorisation gives up
// with error node 16: each restart exchanges two rows, and more than n²
// exchanges means the order of rows is going round in a cycle.
std::uint32_t CasLuRestartLimit(std::uint32_t n);
