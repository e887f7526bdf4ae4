#pragma once
// Internal to the factoring files: integer-form coefficient lists as dense
// arrays of BigInt blocks (index = exponent, null = 0), which the modular
// and lifting loops read and write by exponent without walking the list.
// A Dense array owns its blocks; FromDense hands them to a new list.

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::factor {

using Dense = std::vector<BigInt*>;

// Copies of the coefficients of an integer-form list (borrowed).
Dense ToDense(const CasNode* list);
// A new integer-form list; the blocks are taken over (zeros freed) and the
// array is left empty.
CasNode* FromDense(Dense& d);
void FreeDense(Dense& d);
// Drops zero and null entries from the top.
void TrimDense(Dense& d);
// An empty integer-form list.
CasNode* NewEmptyList();
// The list of one constant (0 gives the empty list).
CasNode* ConstantList(BigInt* value);
int DenseDegree(const Dense& d);  // -1 for zero
// a*b and f - a*b over the integers as new lists (arguments borrowed): the
// dense loops, without the per-term search of the list setters.
CasNode* MultiplyLists(const CasNode* a, const CasNode* b);
CasNode* SubtractProductOfLists(const CasNode* f, const CasNode* a, const CasNode* b);
bool IsZeroBig(const BigInt* x);

}  // namespace cas::factor
