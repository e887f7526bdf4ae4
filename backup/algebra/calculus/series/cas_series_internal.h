#pragma once
// Internal to the series and limit code: operand vectors and relinking,
// reading and replacing one operand of a node, and small number helpers.

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"

namespace cas::series {

// Raises 156 unless ok.
void Need(bool ok);

// The operands in order (borrowed).
std::vector<CasNode*> Operands(const CasNode* node);
using cas::SetOperands;
// A new node of the opcode over the operands (taken over), flags 0.
CasNode* NewOver(std::uint8_t opcode, const std::vector<CasNode*>& operands);
// An empty list node.
CasNode* NewEmptyList();

// Operand i (0-based), borrowed; 156 when missing.
CasNode* OperandAt(const CasNode* node, std::size_t i);
// Operand i replaced by tree (taken over); the old operand is freed.
void ReplaceOperandAt(CasNode* node, std::size_t i, CasNode* tree);
// Operand i handed out; a null stands in its place until replaced.
CasNode* TakeOperandAt(CasNode* node, std::size_t i);

// The value of an integer leaf as an int; 156 outside -32767..32767 or for
// another node.
int SmallIntOf(const CasNode* leaf);
// The value of an integer leaf in -32767..32767; false (value untouched)
// for any other node or value.
bool SmallIntValue(const CasNode* leaf, int* value);
// Integer or fraction leaf.
bool IsRational(const CasNode* node);
// Each coefficient of a term list multiplied out, in place; returns the
// list.
CasNode* ExpandTermCoefficients(CasNode* list);
// Every coefficient of the term list is a number or a polynomial in values
// such as sin 1, cos 1 and e^(-1/3) (no name, no negative power of a
// function's value), and some coefficient is not a number.
bool HoldsValuePolynomials(const CasNode* list);
// The order of two exponents: numbers by value, anything else by the
// structural order; -1, 0 or 1.
int CompareExponents(const CasNode* a, const CasNode* b);
// The floor of a real number as an int (156 for other nodes).
int FloorOf(const CasNode* number);
// The failed leaf: opcode 88 without operands.
CasNode* NewFailed();
bool IsFailed(const CasNode* node);
// A simplified sum, product and quotient of copies / of taken-over trees.
CasNode* SeriesAdd(CasNode* a, CasNode* b);
CasNode* SeriesMul(CasNode* a, CasNode* b);
CasNode* SeriesDiv(CasNode* a, CasNode* b);
CasNode* SeriesPow(CasNode* a, CasNode* b);
CasNode* Int(int value);

// (-1)^e as its principal value e^(i pi e), in Real mode too, where a power
// of -1 with an odd denominator is otherwise its real root.
CasNode* PrincipalPowerOfMinusOne(const CasNode* exponent);

// While one is open, a series from below (side mark -1) writes each
// fractional power of x - a < 0 as the principal one, (-1)^e |x - a|^e with
// (-1)^e = e^(i pi e), whatever its denominator: only in that reading do
// the terms of a product add their exponents. With the real root for odd
// denominators (Real mode) beside the principal root for even ones,
// (-x)^(8/3) (-x)^(-11/6) came out non-real from below. The coefficient
// still carries the power's real value, so (x^3)^(1/3) stays x. The limit
// engine opens one around its series in Real mode and reads the lowest term
// the same way; the taylor command, which prints its terms, does not.
class PrincipalPowersFromBelow {
 public:
  PrincipalPowersFromBelow() { ++depth_; }
  ~PrincipalPowersFromBelow() { --depth_; }
  PrincipalPowersFromBelow(const PrincipalPowersFromBelow&) = delete;
  PrincipalPowersFromBelow& operator=(const PrincipalPowersFromBelow&) = delete;
  static bool Open() { return depth_ != 0; }

 private:
  static inline int depth_ = 0;
};

}  // namespace cas::series
