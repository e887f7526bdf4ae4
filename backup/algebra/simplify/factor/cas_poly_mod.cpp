/*
 * Polynomial arithmetic modulo an integer: reduction, products, division, gcds with and without
 * cofactors, and the derivative. Most operations unpack a coefficient list into a dense vector,
 * where the index is the exponent and a null entry stands for zero, work on that in place and
 * build a new list from the result. Scaling and the derivative edit the list's own terms instead,
 * and the plain gcd goes to machine words when it can. Apart from CasIntToDenseArray, which
 * borrows its list, the public functions take over their lists and modulus; the dense helpers only
 * borrow the modulus.
 */
#include "backup/algebra/simplify/factor/cas_poly_mod.h"

#include <cstdint>
#include <utility>

#include "backup/algebra/simplify/factor/cas_factor_dense.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;
using namespace cas::factor;

namespace {

// Dense residues of a list (consumed).
Dense TakeDense(CasNode* list) {
  Dense d = ToDense(list);
  CasFreeTree(list);
  return d;
}

// Trimming has to follow the residues, since a leading coefficient divisible by p vanishes and
// lowers the degree: 5x^2 + 3x modulo 5 becomes 3x.
void ReduceDense(Dense& d, const BigInt* p) {
  for (BigInt*& c : d)
    if (c != nullptr) c = BigResidue(c, p);
  TrimDense(d);
}

// The plain integer product, neither reduced nor trimmed; both operands are borrowed. The early
// return keeps a.size() + b.size() - 1 meaningful, and positions that receive no product stay
// null.
Dense MultiplyDense(const Dense& a, const Dense& b) {
  Dense out;
  if (a.empty() || b.empty()) return out;
  out.assign(a.size() + b.size() - 1, nullptr);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsZeroBig(a[i])) continue;
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (IsZeroBig(b[j])) continue;
      BigInt* product = BigMul(BigCopy(a[i]), BigCopy(b[j]));
      BigInt*& slot = out[i + j];
      slot = slot == nullptr ? product : BigAdd(slot, product);
    }
  }
  return out;
}

// In place: a = a mod b, the quotient returned; b's leading coefficient is
// invertible modulo p.
Dense DivideDense(Dense& a, const Dense& b, const BigInt* p) {
  TrimDense(a);
  const int db = DenseDegree(b);
  Need(db >= 0);
  const int da = DenseDegree(a);
  Dense q;
  if (da < db) return q;
  BigInt* inverse = BigInverseMod(BigCopy(b[static_cast<std::size_t>(db)]), p);
  q.assign(static_cast<std::size_t>(da - db) + 1, nullptr);
  // Works down from the highest quotient term. For x^2 + 2x + 3 by 2x + 1 modulo 5 the inverse of
  // 2 is 3: the first term is 3x and the middle coefficient becomes 2 - 3 = 4, then the next term
  // is 4*3 = 2 and the constant becomes 3 - 2 = 1. So the quotient is 3x + 2 and the remainder 1.
  for (int i = da - db; i >= 0; --i) {
    BigInt*& top = a[static_cast<std::size_t>(db + i)];
    if (IsZeroBig(top)) continue;
    BigInt* qi = BigMulMod(BigCopy(top), BigCopy(inverse), p);
    for (int j = db + i - 1; j >= i; --j) {
      const BigInt* bj = b[static_cast<std::size_t>(j - i)];
      if (IsZeroBig(bj)) continue;
      BigInt*& aj = a[static_cast<std::size_t>(j)];
      aj = BigSubMod(aj == nullptr ? BigFromByte(0) : aj, BigMulMod(BigCopy(qi), BigCopy(bj), p), p);
    }
    // The top entry cancels exactly by the choice of qi, so it is cleared without a subtraction.
    // The inner loop therefore stops one below it.
    BigFree(top);
    top = nullptr;
    q[static_cast<std::size_t>(i)] = qi;
  }
  BigFree(inverse);
  TrimDense(a);
  TrimDense(q);
  return q;
}

void ScaleDense(Dense& d, const BigInt* factor, const BigInt* p) {
  for (BigInt*& c : d)
    if (c != nullptr) c = BigMulMod(c, BigCopy(factor), p);
  TrimDense(d);
}

// Monic in place; the inverse of the old leading coefficient returned.
BigInt* MonicDense(Dense& d, const BigInt* p) {
  TrimDense(d);
  Need(!d.empty());
  // The leading coefficient must be non-zero modulo p to have an inverse; trimming removes zero
  // entries, so d should already hold residues.
  BigInt* inverse = BigInverseMod(BigCopy(d.back()), p);
  ScaleDense(d, inverse, p);
  return inverse;
}

Dense OneDense() { return Dense{BigFromByte(1)}; }

// acc - q*x, all reduced.
void SubtractProductDense(Dense& acc, const Dense& q, const Dense& x, const BigInt* p) {
  Dense product = MultiplyDense(q, x);
  if (acc.size() < product.size()) acc.resize(product.size(), nullptr);
  for (std::size_t i = 0; i < product.size(); ++i) {
    if (product[i] == nullptr) continue;
    acc[i] = BigSubMod(acc[i] == nullptr ? BigFromByte(0) : acc[i], product[i], p);
    // BigSubMod has used up the entry. Once the loop ends the product owns nothing and needs no
    // FreeDense.
    product[i] = nullptr;
  }
  ReduceDense(acc, p);
}

}  // namespace

CasNode* CasIntReduceMod(CasNode* list, BigInt* p) {
  Dense d = TakeDense(list);
  ReduceDense(d, p);
  BigFree(p);
  return FromDense(d);
}

// Takes the ordinary residue first and then moves it to the range around zero: modulo 7, 12
// becomes 5 and then -2.
CasNode* CasIntSymmetricReduce(CasNode* list, BigInt* p) {
  Dense d = TakeDense(list);
  for (BigInt*& c : d)
    if (c != nullptr) c = BigSymmetricResidue(BigResidue(c, p), p);
  BigFree(p);
  return FromDense(d);
}

// Rewrites the coefficient leaves in place and keeps the terms as they are, so a product that is
// zero modulo the modulus stays in the list as a zero coefficient. The factor and modulus are
// integer leaves, both consumed.
CasNode* CasScaleCoefficientsMod(CasNode* list, CasNode* factor, CasNode* modulus) {
  Need(factor != nullptr && factor->opcode == kOpInteger && modulus != nullptr && modulus->opcode == kOpInteger);
  NeedList(list);
  for (CasNode* term : Operands(list)) {
    NeedTerm(term);
    CasNode* c = TermCoefficient(term);
    Need(c->opcode == kOpInteger);
    CasSetIntegerLeaf(c, BigMulMod(BigCopy(c->u.integer), BigCopy(factor->u.integer), modulus->u.integer));
  }
  CasFreeTree(factor);
  CasFreeTree(modulus);
  return list;
}

// The coefficients come back as full integer products, with p merely freed; CasLiftExtendedGcd
// passes the result through CasIntReduceMod.
CasNode* CasIntMultiplyMod(CasNode* a, CasNode* b, BigInt* p) {
  Dense da = TakeDense(a);
  Dense db = TakeDense(b);
  Dense out = MultiplyDense(da, db);
  FreeDense(da);
  FreeDense(db);
  BigFree(p);
  return FromDense(out);
}

CasNode* CasIntSubtractProductMod(CasNode* acc, CasNode* a, CasNode* b, BigInt* p) {
  Dense dacc = TakeDense(acc);
  Dense da = TakeDense(a);
  Dense db = TakeDense(b);
  SubtractProductDense(dacc, da, db, p);
  FreeDense(da);
  FreeDense(db);
  BigFree(p);
  return FromDense(dacc);
}

CasNode* CasIntMakeMonicMod(CasNode* list, BigInt* p, BigInt** inverse) {
  Dense d = TakeDense(list);
  BigInt* inv = MonicDense(d, p);
  BigFree(p);
  if (inverse != nullptr)
    *inverse = inv;
  else
    BigFree(inv);
  return FromDense(d);
}

CasNode* CasIntMonicMod(CasNode* list, BigInt* p) { return CasIntMakeMonicMod(list, p, nullptr); }

// DivideDense turns the dividend into the remainder, so da is either handed out or freed.
// Coefficients the division does not touch stay as they came in, so a and b should already be
// reduced.
CasNode* CasIntDivideMod(CasNode* a, CasNode* b, BigInt* p, CasNode** remainder) {
  Dense da = TakeDense(a);
  Dense db = TakeDense(b);
  Dense q = DivideDense(da, db, p);
  FreeDense(db);
  BigFree(p);
  if (remainder != nullptr)
    *remainder = FromDense(da);
  else
    FreeDense(da);
  return FromDense(q);
}

CasNode* CasIntRemainderMod(CasNode* a, CasNode* b, BigInt* p) {
  CasNode* r = nullptr;
  CasFreeTree(CasIntDivideMod(a, b, p, &r));
  return r;
}

CasNode* CasIntQuotientMod(CasNode* a, CasNode* b, BigInt* p) { return CasIntDivideMod(a, b, p, nullptr); }

CasNode* CasIntGcdMod(CasNode* a, CasNode* b, BigInt* p) {
  // Residues modulo a 16-bit prime: the same steps on machine words.
  const std::uint32_t prime = SmallPrimeOf(p);
  ModWords wa;
  ModWords wb;
  // The lists are only read here, so if either cannot be read into words both are still whole for
  // the dense route.
  if (prime != 0 && ReadModWords(a, prime, true, wa) && ReadModWords(b, prime, true, wb)) {
    CasFreeTree(a);
    CasFreeTree(b);
    BigFree(p);
    if (wa.size() < wb.size()) std::swap(wa, wb);
    while (!wb.empty()) {
      // A non-zero constant is a unit modulo a prime, so the gcd is 1 and the last division can be
      // skipped.
      if (wb.size() == 1) {
        wa.assign(1, 1);
        break;
      }
      RemainderModWords(wa, wb, prime);
      std::swap(wa, wb);
    }
    if (!wa.empty()) {
      const std::uint32_t inverse = InverseModWord(wa.back(), prime);
      for (std::uint32_t& c : wa) c = static_cast<std::uint32_t>(std::uint64_t{c} * inverse % prime);
    }
    return FromModWords(wa);
  }
  return CasIntGcdModByDense(a, b, p);
}

CasNode* CasIntGcdModByDense(CasNode* a, CasNode* b, BigInt* p) {
  Dense da = TakeDense(a);
  Dense db = TakeDense(b);
  TrimDense(da);
  TrimDense(db);
  if (DenseDegree(da) < DenseDegree(db)) std::swap(da, db);
  // With one operand zero the loop does not run and the other is returned made monic; with both
  // zero the result is the empty list.
  while (!db.empty()) {
    if (DenseDegree(db) == 0) {
      FreeDense(da);
      FreeDense(db);
      da = OneDense();
      break;
    }
    Dense q = DivideDense(da, db, p);  // da becomes the remainder
    FreeDense(q);
    std::swap(da, db);
  }
  if (!da.empty()) BigFree(MonicDense(da, p));
  BigFree(p);
  return FromDense(da);
}

CasNode* CasIntExtendedGcdMod(CasNode* a, CasNode* b, BigInt* p, CasNode** s, CasNode** t) {
  Dense da = TakeDense(a);
  Dense db = TakeDense(b);
  TrimDense(da);
  TrimDense(db);
  const bool swapped = DenseDegree(da) < DenseDegree(db);
  if (swapped) std::swap(da, db);
  Need(!da.empty() && !db.empty());
  BigInt* ia = MonicDense(da, p);
  BigInt* ib = MonicDense(db, p);
  Dense s0 = OneDense(), t0, s1, t1 = OneDense();
  // With a and b the monic operands, s0*a + t0*b = da and s1*a + t1*b = db hold modulo p before
  // each round. The cofactors are moved rather than copied, so each number keeps one owner.
  while (!db.empty()) {
    Dense q = DivideDense(da, db, p);  // da becomes the remainder
    Dense s2 = std::move(s0);
    SubtractProductDense(s2, q, s1, p);
    Dense t2 = std::move(t0);
    SubtractProductDense(t2, q, t1, p);
    FreeDense(q);
    std::swap(da, db);  // (A, B) = (B, r)
    s0 = std::move(s1);
    s1 = std::move(s2);
    t0 = std::move(t1);
    t1 = std::move(t2);
  }
  FreeDense(s1);
  FreeDense(t1);
  BigInt* ig = MonicDense(da, p);
  // The cofactors so far belong to the monic operands and a gcd not yet monic. Multiplying in ia
  // or ib, and ig, makes them fit the operands as given. For x and x + 1 modulo 5 the loop ends
  // with gcd 4, s0 = 1, t0 = 4; ig = 4 gives s = 4, t = 1, and 4x + (x + 1) = 1.
  BigInt* fs = BigMulMod(ia, BigCopy(ig), p);
  BigInt* ft = BigMulMod(ib, ig, p);
  ScaleDense(s0, fs, p);
  ScaleDense(t0, ft, p);
  BigFree(fs);
  BigFree(ft);
  BigFree(p);
  CasNode* sa = FromDense(s0);
  CasNode* tb = FromDense(t0);
  // Undoes the exchange made by degree, so that s goes with a and t with b.
  if (swapped) std::swap(sa, tb);
  *s = sa;
  *t = tb;
  return FromDense(da);
}

CasNode* CasIntDerivativeMod(CasNode* list, BigInt* p) {
  NeedList(list);
  const std::vector<CasNode*> terms = Operands(list);
  std::vector<CasNode*> kept;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    CasNode* term = terms[i];
    const BigInt* e = IntegerExponent(term);
    if (BigIsZeroValue(e)) {
      // Exponents fall along the list, so a constant term can only be the last one.
      Need(i + 1 == terms.size());
      CasFreeTree(term);
      continue;
    }
    CasNode* c = TermCoefficient(term);
    Need(c->opcode == kOpInteger);
    BigInt* value = BigMulMod(BigCopy(c->u.integer), BigCopy(e), p);
    // The exponent itself can be divisible by p: modulo 5, 3x^5 + 2x^2 + 1 gives just 4x.
    if (BigIsZeroValue(value)) {
      BigFree(value);
      CasFreeTree(term);
      continue;
    }
    CasSetIntegerLeaf(c, value);
    // e points into the exponent leaf being replaced, so the new value is computed from a copy and
    // e is not used after this.
    CasSetIntegerLeaf(TermExponent(term), BigSub(BigCopy(e), BigFromByte(1)));
    kept.push_back(term);
  }
  SetOperands(list, kept);
  BigFree(p);
  return list;
}

// The array needs room for degree + 1 entries. Entry d is not zeroed because the leading term
// writes it; for an empty list the array is left untouched.
void CasIntToDenseArray(const CasNode* list, std::int16_t* array) {
  NeedList(list);
  if (list->count == 0) return;
  const int d = CasIntDegree(list);
  for (int i = 0; i < d; ++i) array[i] = 0;
  for (const CasNode* term : Operands(list)) {
    const int e = BigToShort(IntegerExponent(term));
    const CasNode* c = TermCoefficient(term);
    Need(c->opcode == kOpInteger && e >= 0 && e <= d);
    array[e] = BigToShort(c->u.integer);
  }
}
