#pragma once
// Small helpers shared by the sum, product and power simplifiers: number
// kinds, operand lists taken out of a node and put back, and shells freed
// without their operands. Internal to the simplifiers.

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::canon {

inline bool IsNumber(const CasNode* x) {
  return x != nullptr && (x->opcode == kOpInteger || x->opcode == kOpFraction || x->opcode == kOpReal ||
                          x->opcode == kOpComplex);
}
inline bool IsRealNumber(const CasNode* x) {
  return x != nullptr && (x->opcode == kOpInteger || x->opcode == kOpFraction || x->opcode == kOpReal);
}
// Numbers, infinities and error nodes: folded together at the front.
inline bool IsNumberLike(const CasNode* x) {
  return IsNumber(x) || (x != nullptr && (x->opcode == kOpInfinity || x->opcode == kOpError));
}
// Of two numbers being added or multiplied, the one that decides: an error
// (b's when both are), else an infinity (likewise), else a.
CasNode* DominantNumber(CasNode* a, CasNode* b);
// The integer leaves 1, 0 and -1 (a real 1.0 is not the integer 1).
bool IsIntegerOne(const CasNode* x);
bool IsIntegerZero(const CasNode* x);
bool IsIntegerMinusOne(const CasNode* x);

// The operands of node in order (reading only).
std::vector<CasNode*> Operands(const CasNode* node);
// Takes the operands out of node and frees the node and its cells.
std::vector<CasNode*> TakeOperands(CasNode* node);
// A new node of the opcode over the operands (at least one), constant flag
// recomputed; flags otherwise 0.
CasNode* BuildNode(std::uint8_t opcode, const std::vector<CasNode*>& operands);
// The operands of a bare cell list, in order; the cells freed.
std::vector<CasNode*> TakeCells(CasOperandCell* cells);
// A new cell list over the trees, in order (null for none).
CasOperandCell* CellsOver(const std::vector<CasNode*>& trees);
// Frees the node and its cells, not its operands.
void FreeShell(CasNode* node);
// A two-operand node whose operands are exact rationals (integers or
// fractions, alike in flags, outside a decimal command): true, with them
// taken out and the node freed. Their exact sum or product is then the same
// in either order, so the caller may combine them without sorting them
// first. False, with nothing changed, otherwise.
bool TakeTwoExactRationals(CasNode* node, CasNode** a, CasNode** b);
// The operand pair TakeTwoExactRationals takes: both exact rationals, alike
// in flags, outside a decimal command.
bool IsExactRationalPair(const CasNode* x, const CasNode* y);
// Two exact numbers, at least one of them complex (its parts integers or
// fractions), outside a decimal command: a product of them passes none of
// the simplifier's checks (none reads flags) and is their number product,
// the two taken in term order.
bool IsExactComplexPair(const CasNode* x, const CasNode* y);
// An exact number (integer, fraction, or complex with such parts) other than
// 0, 1 and -1, outside a decimal command: raised to the integer -1 it passes
// every check and special case of the power simplifier and is its number
// power.
bool IsPlainExactDivisor(const CasNode* x);
// Frees every tree of the list.
void FreeAll(const std::vector<CasNode*>& trees);
// Operand 2 of a two-operand node; 156 otherwise.
CasNode* SecondOf(const CasNode* node);
// The integer leaf's value when it fits in an int (|v| < 2^31), else false.
bool SmallIntegerValue(const CasNode* x, long long* value);
// Parity of an integer leaf (true when odd).
bool IsOddInteger(const CasNode* x);

// The order CasSortOperands gives with CasCompareTerms (under the current
// product sort mode). A list that is sorted but for at most two operands at
// its end, the common case of CasMakeSum and CasMakeProduct, has those
// inserted by binary search instead of a full sort.
void SortInTermOrder(std::vector<CasNode*>& operands, std::uint8_t opcode);

}  // namespace cas::canon
