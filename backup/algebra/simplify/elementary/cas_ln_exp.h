#pragma once
// ln (opcode 19), exp (18) and log (20, base 10 or a given base), and the
// numeric logarithms and exponential of number nodes. Logarithms of
// integers and fractions stay exact by factoring (ln 12 is 2 ln 2 + ln 3);
// logarithms of negative values give error 17 in Real mode and a
// logarithm plus an imaginary multiple of pi in Complex mode.
//
// All take over their arguments; 156 for misuse.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalExp(CasNode* node);
CasNode* CasEvalLn(CasNode* node);
CasNode* CasEvalLog(CasNode* node);
// The exact rules shared by ln (op 19) and log (op 20) on op(x).
CasNode* CasLogExactRules(CasNode* node, std::uint8_t op);
// op (ln or log) of power (borrowed) where it is a rational b to a complex
// w = u + v i of rational parts, in Complex mode: ln|b^w| + i arg(b^w)
// (over ln 10 for log), exact, its angle reduced to (-pi, pi]. Null for
// any other power or where arg stays standing. Made here, not consumed.
CasNode* CasLogOfRationalComplexPower(const CasNode* power, std::uint8_t op);

// Numeric logarithms of a real leaf; a negative value gives error 17 in
// Real mode and the complex logarithm otherwise.
CasNode* CasLnOfRealNumber(CasNode* x);
CasNode* CasLogOfRealNumber(CasNode* x);
// Numeric logarithms of a complex literal (a real number taken as x + 0i).
CasNode* CasComplexLnNumber(CasNode* z);
CasNode* CasComplexLogNumber(CasNode* z);
// e^z of a real or complex number; error nodes pass.
CasNode* CasComplexExpNumber(CasNode* z);
