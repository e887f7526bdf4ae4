/*
 * Converts integer coefficient lists to arrays indexed by exponent and back, and does the
 * arithmetic that is quicker there. Big integer work goes through ToDense, Accumulate and
 * FromDense, with each array owning its blocks until FromDense moves them into a list. Work modulo
 * a small prime uses plain words instead: SmallPrimeOf qualifies the modulus, ReadModWords loads
 * the residues, RemainderModWords reduces them and FromModWords builds the list. The word routines
 * rely on p being a prime below 2^16 and on arrays without zeros at the top.
 */
#include "backup/algebra/simplify/factor/cas_factor_dense.h"

#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_dense_poly.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;

namespace cas::factor {

bool IsZeroBig(const BigInt* x) { return x == nullptr || BigIsZeroValue(x); }

// 3x^2 - 1 becomes [-1, null, 3], and an empty list an empty array. Need rejects negative
// exponents, non-integer coefficients and two terms with the same exponent.
Dense ToDense(const CasNode* list) {
  NeedList(list);
  Dense d;
  const std::vector<CasNode*> terms = Operands(list);
  if (terms.empty()) return d;
  const int top = CasIntDegree(list);
  Need(top >= 0);
  d.assign(static_cast<std::size_t>(top) + 1, nullptr);
  for (const CasNode* term : terms) {
    const BigInt* e = IntegerExponent(term);
    Need(!BigIsNegative(e) && TermCoefficient(term)->opcode == kOpInteger);
    const int k = BigToShort(e);
    Need(k <= top && d[static_cast<std::size_t>(k)] == nullptr);
    d[static_cast<std::size_t>(k)] = BigCopy(TermCoefficient(term)->u.integer);
  }
  return d;
}

CasNode* NewEmptyList() { return NewOver(kOpList, {}); }

CasNode* FromDense(Dense& d) {
  std::vector<CasNode*> terms;
  // Running from the top gives terms in descending exponent order, which ReadModWords insists on.
  // Entries are nulled as their blocks move to the list. Exponents pass through int16_t, so
  // indices must not exceed 32767.
  for (std::size_t k = d.size(); k-- > 0;) {
    BigInt* c = d[k];
    d[k] = nullptr;
    if (c == nullptr) continue;
    if (BigIsZeroValue(c)) {
      BigFree(c);
      continue;
    }
    terms.push_back(NewTerm(CasNewIntegerFromShort(static_cast<std::int16_t>(k)), CasNewIntegerLeafChecked(c)));
  }
  d.clear();
  return NewOver(kOpList, terms);
}

void FreeDense(Dense& d) {
  for (BigInt* c : d)
    if (c != nullptr) BigFree(c);
  d.clear();
}

void TrimDense(Dense& d) {
  while (!d.empty() && IsZeroBig(d.back())) {
    if (d.back() != nullptr) BigFree(d.back());
    d.pop_back();
  }
}

// Takes value over; the block now belongs to the list or, if zero, is freed.
CasNode* ConstantList(BigInt* value) {
  Dense d{value};
  return FromDense(d);
}

int DenseDegree(const Dense& d) {
  for (std::size_t k = d.size(); k-- > 0;)
    if (!IsZeroBig(d[k])) return static_cast<int>(k);
  return -1;
}

std::uint32_t SmallPrimeOf(const BigInt* p) {
  if (p == nullptr || BigIsSpecial(p) || BigIsNegative(p) || BigLength(p) > 2) return 0;
  std::uint32_t value = 0;
  // Magnitude bytes are stored lowest first, so reading starts at the highest: bytes 1, 1 give
  // 257. Two bytes at most keep the trial divisors below 256.
  for (int i = BigLength(p) - 1; i >= 0; --i) value = (value << 8) | BigMagnitude(p)[i];
  if (value < 2) return 0;
  for (std::uint32_t d = 2; d * d <= value; ++d)
    if (value % d == 0) return 0;
  return value;
}

// When this returns false, out may hold part of the list and must not be used. An empty list
// succeeds with out empty.
bool ReadModWords(const CasNode* list, std::uint32_t p, bool residuesOnly, ModWords& out) {
  constexpr long long kMostExponent = 4096;
  out.clear();
  if (list == nullptr || list->opcode != kOpList) return false;
  // Starting one above the limit lets the single test e >= previous enforce both the bound of 4096
  // and the strict descent.
  long long previous = kMostExponent + 1;
  for (const CasNode* term : Operands(list)) {
    long long e = 0;
    if (!IsTerm(term) || !DenseLeafValue(TermExponent(term), &e) || e < 0 || e >= previous) return false;
    const CasNode* c = TermCoefficient(term);
    if (c == nullptr || c->opcode != kOpInteger || BigIsSpecial(c->u.integer)) return false;
    const BigInt* big = c->u.integer;
    if (residuesOnly && (BigIsNegative(big) || BigLength(big) > 2)) return false;
    std::uint32_t r = 0;
    for (int i = BigLength(big) - 1; i >= 0; --i) {
      if (residuesOnly) {
        r = (r << 8) | BigMagnitude(big)[i];
      } else {
        // Reducing at each byte keeps r * 256 + 255 within 32 bits for p below 2^16. For 1000 mod
        // 7 the bytes 3 and 232 give r = 3, then 1000 % 7 = 6; for -1000 the result becomes 7 - 6
        // = 1.
        r = (r * 256 + BigMagnitude(big)[i]) % p;
      }
    }
    if (residuesOnly && r >= p) return false;
    if (!residuesOnly && BigIsNegative(big) && r != 0) r = p - r;
    // Exponents descend, so the first term fixes the size. Its residue may be 0 when p divides the
    // leading coefficient, which is why the array is trimmed at the end.
    if (out.empty()) out.assign(static_cast<std::size_t>(e) + 1, 0);
    out[static_cast<std::size_t>(e)] = r;
    previous = e;
  }
  TrimModWords(out);
  return true;
}

std::uint32_t InverseModWord(std::uint32_t a, std::uint32_t p) {
  // a^(p-2) mod p: p is prime and a is not 0 mod p.
  std::uint64_t result = 1;
  std::uint64_t base = a % p;
  // Square and multiply over the bits of p - 2. For a = 3, p = 7 the exponent 5 gives 3 * 4 = 12,
  // so 5, and 3 * 5 = 15 is 1 mod 7.
  for (std::uint32_t e = p - 2; e != 0; e >>= 1) {
    if ((e & 1) != 0) result = result * base % p;
    base = base * base % p;
  }
  return static_cast<std::uint32_t>(result);
}

void TrimModWords(ModWords& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

// Long division that keeps only the remainder; b must be trimmed, since its top entry is inverted.
// With p = 5, [1, 0, 1] by [2, 1] goes to [1, 3] and then to the empty array, a zero remainder.
void RemainderModWords(ModWords& a, const ModWords& b, std::uint32_t p) {
  Need(!b.empty());
  const std::uint32_t inverse = InverseModWord(b.back(), p);
  const std::size_t nb = b.size();
  TrimModWords(a);
  while (a.size() >= nb) {
    const std::uint32_t q = static_cast<std::uint32_t>(std::uint64_t{a.back()} * inverse % p);
    const std::size_t shift = a.size() - nb;
    // Adding p - b[k] times q subtracts without going below zero. The top entry becomes 0, so the
    // trim shortens a and the loop ends.
    for (std::size_t k = 0; k < nb; ++k)
      a[shift + k] = static_cast<std::uint32_t>((a[shift + k] + std::uint64_t{p - b[k]} * q) % p);
    TrimModWords(a);
  }
}

CasNode* FromModWords(const ModWords& a) {
  Dense d(a.size(), nullptr);
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != 0) d[k] = BigFromInt32(static_cast<std::int32_t>(a[k]));
  return FromDense(d);
}

namespace {

// acc += sign * a * b, dense.
void Accumulate(Dense& acc, const Dense& a, const Dense& b, bool subtract) {
  // Besides saving work, this keeps the size a + b - 1 from wrapping round when both are empty.
  if (a.empty() || b.empty()) return;
  if (acc.size() < a.size() + b.size() - 1) acc.resize(a.size() + b.size() - 1, nullptr);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsZeroBig(a[i])) continue;
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (IsZeroBig(b[j])) continue;
      // Copies go into the product because a and b keep their blocks, which the callers free
      // afterwards.
      BigInt* product = BigMul(BigCopy(a[i]), BigCopy(b[j]));
      BigInt*& slot = acc[i + j];
      if (slot == nullptr)
        slot = subtract ? BigNegate(product) : product;
      else
        slot = subtract ? BigSub(slot, product) : BigAdd(slot, product);
    }
  }
}

}  // namespace

CasNode* MultiplyLists(const CasNode* a, const CasNode* b) {
  Dense da = ToDense(a);
  Dense db = ToDense(b);
  Dense out;
  Accumulate(out, da, db, false);
  FreeDense(da);
  FreeDense(db);
  return FromDense(out);
}

// The copy of f is the starting accumulator. Terms that cancel remain as zero blocks until
// FromDense drops them, so x^2 - 1 minus (x - 1)*(x + 1) gives the empty list.
CasNode* SubtractProductOfLists(const CasNode* f, const CasNode* a, const CasNode* b) {
  Dense out = ToDense(f);
  Dense da = ToDense(a);
  Dense db = ToDense(b);
  Accumulate(out, da, db, true);
  FreeDense(da);
  FreeDense(db);
  return FromDense(out);
}

}  // namespace cas::factor
