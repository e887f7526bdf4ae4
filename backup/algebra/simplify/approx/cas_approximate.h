#pragma once
// Numeric approximation: every exact number of a tree becomes a decimal
// real (pi and e their decimal values), and the nodes whose operands
// changed are simplified again so that the arithmetic on the new reals is
// carried out. Symbolic parts stay: approx(pi*x^2+1/3) is 3.14159...*x^2 +
// 0.33333... One worker with three modes serves every use:
//   0  full numeric evaluation (CasApproximate): numeric tests, comparisons,
//      the approx command;
//   1  a finished command result in Decimal mode (CasApproximateResult):
//      names are not looked up again, integer exponents stay exact;
//   2  inside held forms, entered from mode 1 only.
// Nothing is simplified again while the display-done switch is on
// (CasDisplayDone), square-root powers apart.
//
// Every operation takes over its tree and returns the result; a number too
// large for a decimal real becomes an error node of the conversion's code;
// a break raises 1; errors of the re-evaluation raise through the frames.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr std::uint8_t kCasApproxFull = 0;
inline constexpr std::uint8_t kCasApproxResult = 1;
inline constexpr std::uint8_t kCasApproxHeld = 2;

// The worker: *changed is set to 1 when some number of the tree became a
// real (the only thing that makes a node be simplified again), else 0.
CasNode* CasApproximateTree(CasNode* tree, int* changed, std::uint8_t mode);
CasNode* CasApproximate(CasNode* tree);
CasNode* CasApproximateResult(CasNode* tree);
// Handler of approx (opcode 56): the approximation of its one operand.
CasNode* CasEvalApprox(CasNode* node);

// After numeric root finding: reals below 10^-6 in magnitude become the
// integer 0; a complex number is flushed part by part and evaluated again
// (so 3+0i becomes 3); other inner nodes are entered without re-evaluation.
CasNode* CasFlushRealZeros(CasNode* tree);
// Integers and fractions to reals, sums and products entered and evaluated
// again, nothing else touched (coefficients of a factored polynomial).
CasNode* CasApproximateTermNumbers(CasNode* tree);
// The list {1, cos(k*s)+i*sin(k*s) for k = 1..n-1} with s = 2*pi/n; n >= 1
// (0 raises 156).
CasNode* CasRootsOfUnity(std::uint16_t n);
