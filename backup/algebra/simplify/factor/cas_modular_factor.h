#pragma once
// The modular stage of integer polynomial factorisation: Berlekamp's
// algorithm modulo a small prime, the choice of the prime that gives the
// fewest factors, and the degrees a true factor can have.
//
// Polynomials are integer-form coefficient lists; a modular factor list is
// a list node (opcode 7) of them. A subset mask selects factor i by bit i.
// A degree set is a list of integer leaves, increasing, without repeats.
// Raises 156 for a ModMatrix access out of range, a degree below 2 for the
// matrix, a prime of more than two bytes or a basis that runs out while
// splitting; 4 for more than 63 modular factors (masks are 64-bit words).

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// An n x n matrix of 16-bit residues, row by row.
class ModMatrix {
 public:
  explicit ModMatrix(int n);
  int Size() const { return n_; }
  std::uint16_t At(int i, int j) const;
  void Set(int i, int j, std::uint16_t value);
  void SetRow(int i, const std::vector<std::uint16_t>& row);

 private:
  int n_;
  std::vector<std::uint16_t> cells_;
};

// f (borrowed, square-free, degree >= 2): the chosen prime; its factor list
// (the first factor carrying lc(f) mod p) and the degree set through the
// out slots. N (consumed): primes dividing it are not used.
std::uint16_t CasChooseFactorPrime(const CasNode* f, CasNode** factors, CasNode** degreeSet, BigInt* N);
// 1 when p divides lc(f) or f mod p is not square-free.
int CasPrimeIsUnlucky(const CasNode* f, std::uint16_t p);
// The same through the coefficient-list routines mod p (the way for lists
// that are not read into machine words).
int CasPrimeIsUnluckyByLists(const CasNode* f, std::uint16_t p);
// Both consumed.
int CasNotSquareFreeModP(CasNode* fModP, BigInt* p);
// g monic and square-free mod p, degree >= 2 (consumed): its factors.
CasNode* CasBerlekampFactor(CasNode* g, BigInt* p);
// Q - I of g (borrowed).
ModMatrix CasBerlekampMatrix(const CasNode* g, std::uint16_t p);
// The basis of the null space (the matrix is used up); its size in *r.
CasNode* CasNullSpaceModP(int n, ModMatrix& matrix, int* r, std::uint16_t p);

// The degrees of all proper non-empty subsets (list borrowed).
CasNode* CasFactorDegreeSet(const CasNode* factors);
int CasSubsetDegree(const CasNode* factors, std::uint64_t mask);
int CasMinFactorDegree(const CasNode* factors);
int CasBetterPrimeChoice(int leastDegree, int count, int bestLeastDegree, int bestCount);
