#pragma once
// One step of a product or a quotient in a decimal command, rounded once:
// the operand walk of cas_decimal_operands.cpp takes the factors in the
// order written and combines them here. An operand is a real, a whole
// number a real holds exactly, a fraction p/q of two such (carried as the
// double p/q, so that it is rounded only with the step it takes part in),
// or a complex number whose parts are such numbers. Reals are multiplied
// and divided by the double kernel; a complex number times or over a real
// takes one step per part; over a complex number it is the kernel's complex
// division (the numerator times the conjugate over the squared modulus,
// each part divided once), never a product with a rounded reciprocal.
// Nothing here changes a node.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// Named apart: the unity build joins the evaluator's files with others that
// have helpers of the same names.
namespace decimal_walk {

struct Operand {
  BcdReal real{};  // the value, or its real part
  BcdReal imag{};  // the imaginary part when complex
  double ratio = 0.0;
  bool isRatio = false;
  bool isComplex = false;
};

// The value of a node as an operand; a complex number only when complex is
// set. False for anything else (a name, an infinity, a whole number past
// what a real holds exactly), with *value unspecified.
bool OperandOf(const CasNode* node, Operand* value, bool complex = false);

// A complex number whose parts are numbers OperandOf takes, one of them a
// finite real (exact parts keep the exact arithmetic).
bool IsDecimalComplex(const CasNode* node);

// x times or over y, one rounding per part; false past the range, by zero,
// or where a part comes out no finite number.
bool Combine(Operand& x, const Operand& y, bool divide);

// The operand as a new node: a real leaf, or a complex node of two real
// leaves; a zero imaginary part leaves the real. A value below the normal
// range is 0, as the engine's reals have it.
CasNode* NodeOf(Operand value);

}  // namespace decimal_walk
