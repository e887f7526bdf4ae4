#include "backup/algebra/simplify/polynomial/cas_modular_gcd.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "backup/algebra/kernel/bigint/big_limbs.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;

namespace {

using Word = std::uint64_t;
using ModPoly = std::vector<Word>;  // dense, index = exponent

constexpr int kMaxDegree = 4096;
constexpr int kMaxPrimes = 80;

// Dense BigInt coefficients (borrowed from the list), index = exponent;
// empty when the list is not in the integer form or too long.
std::vector<const BigInt*> Dense(const CasNode* list) {
  std::vector<const BigInt*> out;
  const std::vector<CasNode*> terms = Operands(list);
  if (terms.empty()) return out;
  for (const CasNode* term : terms) {
    if (!IsTerm(term) || TermExponent(term)->opcode != kOpInteger || TermCoefficient(term)->opcode != kOpInteger)
      return {};
  }
  const BigInt* top = TermExponent(terms[0])->u.integer;
  if (BigIsNegative(top) || BigCompareAbsUShort(top, kMaxDegree) == 1) return {};
  out.assign(static_cast<std::size_t>(BigToShort(top)) + 1, nullptr);
  for (const CasNode* term : terms) {
    const BigInt* e = TermExponent(term)->u.integer;
    if (BigIsNegative(e)) return {};
    out[static_cast<std::size_t>(BigToShort(e))] = TermCoefficient(term)->u.integer;
  }
  return out;
}

// The primes are below 2^31, so products fit one word.
Word MulMod(Word a, Word b, Word p) { return a * b % p; }

Word PowMod(Word a, Word e, Word p) {
  Word r = 1;
  for (; e != 0; e >>= 1, a = MulMod(a, a, p))
    if (e & 1) r = MulMod(r, a, p);
  return r;
}

Word InvMod(Word a, Word p) { return PowMod(a, p - 2, p); }

// x mod p in 0 .. p-1 (null counts as 0).
Word Residue(const BigInt* x, Word p) {
  if (x == nullptr) return 0;
  cas::big::Limbs v;
  cas::big::Load(v, x);
  const Word r = cas::big::DivSmall(v, p);
  return BigIsNegative(x) && r != 0 ? p - r : r;
}

// Miller-Rabin with the bases 2, 7 and 61, which is exact for every n
// below 4,759,123,141; the primes tried here are below 2^31.
bool IsPrime(Word n) {
  if (n < 2 || n % 2 == 0) return n == 2;
  for (const Word small : {Word{3}, Word{5}, Word{7}, Word{61}})
    if (n % small == 0) return n == small;
  Word d = n - 1;
  int twos = 0;
  for (; d % 2 == 0; d /= 2) ++twos;
  for (const Word base : {Word{2}, Word{7}, Word{61}}) {
    Word x = PowMod(base, d, n);
    if (x == 1 || x == n - 1) continue;
    bool composite = true;
    for (int i = 1; i < twos && composite; ++i) {
      x = MulMod(x, x, n);
      if (x == n - 1) composite = false;
    }
    if (composite) return false;
  }
  return true;
}

void Trim(ModPoly& f) {
  while (!f.empty() && f.back() == 0) f.pop_back();
}

// Monic gcd modulo p.
ModPoly GcdMod(ModPoly a, ModPoly b, Word p) {
  Trim(a);
  Trim(b);
  while (!b.empty()) {
    const Word inverse = InvMod(b.back(), p);
    while (a.size() >= b.size()) {
      const Word q = MulMod(a.back(), inverse, p);
      const std::size_t shift = a.size() - b.size();
      for (std::size_t i = 0; i < b.size(); ++i) a[shift + i] = (a[shift + i] + p - MulMod(q, b[i], p)) % p;
      Trim(a);
      if (a.empty()) break;
    }
    std::swap(a, b);
  }
  if (!a.empty()) {
    const Word inverse = InvMod(a.back(), p);
    for (Word& c : a) c = MulMod(c, inverse, p);
  }
  return a;
}

// The BigInt of a word.
BigInt* FromWord(Word w) {
  cas::big::Limbs v;
  v.w[0] = w;
  v.n = w != 0 ? 1 : 0;
  return cas::big::StoreValue(BigFromByte(0), v, false);
}

// Exact integer division of a by g (dense, g's leading coefficient at its
// back): true when the remainder vanishes; false also when a value grows
// past the integer size.
bool Divides(const std::vector<const BigInt*>& a, const std::vector<BigInt*>& g) {
  std::vector<BigInt*> rest;
  for (const BigInt* c : a) rest.push_back(c != nullptr ? BigCopy(c) : BigFromByte(0));
  const std::size_t dg = g.size() - 1;
  bool ok = true;
  for (std::size_t k = rest.size(); ok && k-- > dg;) {
    BigInt* remainder = nullptr;
    BigInt* q = BigDivMod(BigCopy(rest[k]), BigCopy(g[dg]), &remainder);
    ok = BigIsZeroValue(remainder) && !BigIsSpecial(q);
    BigFree(remainder);
    if (ok && !BigIsZeroValue(q)) {
      for (std::size_t i = 0; i <= dg; ++i) {
        rest[k - dg + i] = BigSub(rest[k - dg + i], BigMul(BigCopy(q), BigCopy(g[i])));
        if (BigIsSpecial(rest[k - dg + i])) ok = false;
      }
    }
    BigFree(q);
  }
  for (std::size_t i = 0; ok && i < rest.size(); ++i) ok = BigIsZeroValue(rest[i]);
  for (BigInt* r : rest) BigFree(r);
  return ok;
}

void FreeAll(std::vector<BigInt*>& v) {
  for (BigInt* x : v)
    if (x != nullptr) BigFree(x);
  v.clear();
}

}  // namespace

CasNode* CasModularGcd(const CasNode* a, const CasNode* b) {
  const std::vector<const BigInt*> da = Dense(a), db = Dense(b);
  if (da.size() < 2 || db.size() < 2) return nullptr;
  BigInt* gamma = BigGcd(BigCopy(da.back()), BigCopy(db.back()));
  std::vector<BigInt*> h;  // the image so far, symmetric residues modulo m
  BigInt* m = nullptr;
  std::size_t bestDegree = db.size() < da.size() ? db.size() : da.size();
  CasNode* result = nullptr;
  Word p = (Word{1} << 31) - 1;
  for (int used = 0; used < kMaxPrimes && result == nullptr; p -= 2) {
    CasCheckBreak();
    if (!IsPrime(p) || Residue(da.back(), p) == 0 || Residue(db.back(), p) == 0) continue;
    ++used;
    ModPoly fa(da.size()), fb(db.size());
    for (std::size_t i = 0; i < da.size(); ++i) fa[i] = Residue(da[i], p);
    for (std::size_t i = 0; i < db.size(); ++i) fb[i] = Residue(db[i], p);
    ModPoly g = GcdMod(fa, fb, p);
    if (g.size() == 1) {
      // Coprime images with the leading coefficients kept: the gcd is 1.
      result = CasCoefficientListOne();
      break;
    }
    if (g.size() > bestDegree) continue;  // an unlucky prime
    if (g.size() < bestDegree) {
      bestDegree = g.size();
      FreeAll(h);
      if (m != nullptr) BigFree(m);
      m = nullptr;
    }
    const Word scale = Residue(gamma, p);
    for (Word& c : g) c = MulMod(c, scale, p);
    bool changed = false;
    if (m == nullptr) {
      // The residue only reads its modulus: the one prime serves every
      // coefficient and then becomes the running modulus.
      m = FromWord(p);
      for (Word c : g) h.push_back(BigSymmetricResidue(FromWord(c), m));
      changed = true;
    } else {
      // h + m * ((g - h) / m mod p), symmetric modulo m * p.
      const Word mInverse = InvMod(Residue(m, p), p);
      BigInt* mp = BigMul(BigCopy(m), FromWord(p));
      if (BigIsSpecial(mp) || BigLength(mp) > 250) {
        BigFree(mp);
        break;
      }
      for (std::size_t i = 0; i < g.size(); ++i) {
        const Word hp = Residue(h[i], p);
        const Word t = MulMod((g[i] + p - hp) % p, mInverse, p);
        if (t == 0) continue;
        changed = true;
        BigInt* value = BigAdd(h[i], BigMul(BigCopy(m), FromWord(t)));
        value = BigResidue(value, mp);
        h[i] = BigSymmetricResidue(value, mp);
      }
      BigFree(m);
      m = mp;
    }
    if (changed) continue;
    // Stable over one more prime: the primitive part is the candidate.
    std::vector<BigInt*> candidate;
    BigInt* content = BigFromByte(0);
    for (BigInt* c : h) content = BigGcd(content, BigCopy(c));
    for (BigInt* c : h) {
      BigInt* remainder = nullptr;
      candidate.push_back(BigDivMod(BigCopy(c), BigCopy(content), &remainder));
      BigFree(remainder);
    }
    BigFree(content);
    if (BigIsNegative(candidate.back()))
      for (BigInt*& c : candidate) c = BigNegate(c);
    if (Divides(da, candidate) && Divides(db, candidate)) {
      result = CasNewNode(kOpList, 0);
      result->u.links.first = nullptr;
      result->u.links.cells = nullptr;
      for (std::size_t i = candidate.size(); i-- > 0;) {
        if (BigIsZeroValue(candidate[i])) continue;
        CasIntSetCoefficientOfDegree(result, static_cast<std::int16_t>(i), BigCopy(candidate[i]));
      }
    }
    FreeAll(candidate);
  }
  FreeAll(h);
  if (m != nullptr) BigFree(m);
  BigFree(gamma);
  return result;
}
