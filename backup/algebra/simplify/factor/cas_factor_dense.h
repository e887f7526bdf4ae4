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

// ---- residues modulo a 16-bit prime in machine words ----
// Residues by exponent (index = exponent, no zero at the top).
using ModWords = std::vector<std::uint32_t>;
// The prime value of p when it is one below 2^16, else 0.
std::uint32_t SmallPrimeOf(const BigInt* p);
// The residues of an integer-form list (borrowed) whose exponents are
// strictly descending and at most 4096; with `residuesOnly`, every
// coefficient must already be one (0 .. p-1). False for any other list,
// which the list routines then take (errors included).
bool ReadModWords(const CasNode* list, std::uint32_t p, bool residuesOnly, ModWords& out);
std::uint32_t InverseModWord(std::uint32_t a, std::uint32_t p);
void TrimModWords(ModWords& a);
// In place: a becomes a mod b (b not zero).
void RemainderModWords(ModWords& a, const ModWords& b, std::uint32_t p);
// A new integer-form list of the residues (as FromDense makes it).
CasNode* FromModWords(const ModWords& a);

}  // namespace cas::factor
