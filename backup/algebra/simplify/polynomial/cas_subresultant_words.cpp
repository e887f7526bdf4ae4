#include "backup/algebra/simplify/polynomial/cas_subresultant_words.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/bigint/big_limbs.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_dense_poly.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

namespace cas::poly {

namespace {

// Off only for the tests that compare the words with the tree steps.
thread_local bool subresultantOnWords = true;

// Remainders grow past 64 bits long before their primitive parts do.
using SeqValue = __int128;
constexpr SeqValue kSeqValueMin = static_cast<SeqValue>(static_cast<unsigned __int128>(1) << 127);
using SeqCoeff = std::vector<SeqValue>;  // in the inner name, index = exponent, no trailing zeros; empty = 0
using SeqPoly = std::vector<SeqCoeff>;    // in the main name, index = exponent, no trailing zero entries

void SeqTrimCoeff(SeqCoeff& p) {
  while (!p.empty() && p.back() == 0) p.pop_back();
}

void SeqTrimPoly(SeqPoly& p) {
  while (!p.empty() && p.back().empty()) p.pop_back();
}

std::size_t SeqTermCount(const SeqPoly& p) {
  std::size_t terms = 0;
  for (const SeqCoeff& c : p) terms += c.empty() ? 0 : 1;
  return terms;
}

bool SeqMul(const SeqCoeff& a, const SeqCoeff& b, SeqCoeff& out) {
  out.assign(a.empty() || b.empty() ? 0 : a.size() + b.size() - 1, 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == 0) continue;
    for (std::size_t j = 0; j < b.size(); ++j) {
      SeqValue product = 0;
      if (__builtin_mul_overflow(a[i], b[j], &product) || __builtin_add_overflow(out[i + j], product, &out[i + j]))
        return false;
    }
  }
  SeqTrimCoeff(out);
  return true;
}

bool SeqPow(const SeqCoeff& a, long long n, SeqCoeff& out) {
  out.assign(1, 1);
  for (long long k = 0; k < n; ++k) {
    SeqCoeff next;
    if (!SeqMul(out, a, next)) return false;
    out = std::move(next);
  }
  return true;
}

// a = q * d with q in the integer polynomials, or false.
bool SeqExactDivide(SeqCoeff a, const SeqCoeff& d, SeqCoeff& q) {
  if (d.empty()) return false;
  q.clear();
  if (a.empty()) return true;
  if (a.size() < d.size()) return false;
  const std::size_t dd = d.size() - 1;
  const SeqValue lead = d.back();
  q.assign(a.size() - dd, 0);
  for (std::size_t k = a.size() - d.size() + 1; k-- > 0;) {
    const SeqValue top = a[k + dd];
    if (top == kSeqValueMin || top % lead != 0) return false;  // the one quotient past the range
    const SeqValue t = top / lead;
    q[k] = t;
    if (t == 0) continue;
    for (std::size_t i = 0; i <= dd; ++i) {
      SeqValue product = 0;
      if (__builtin_mul_overflow(t, d[i], &product) || __builtin_sub_overflow(a[k + i], product, &a[k + i]))
        return false;
    }
  }
  for (const SeqValue v : a)
    if (v != 0) return false;
  SeqTrimCoeff(q);
  return true;
}

// lc(b)^(deg a - deg b + 1) * a reduced modulo b, in place.
bool SeqPseudoRemainder(SeqPoly& a, const SeqPoly& b) {
  const std::size_t db = b.size() - 1;
  const SeqCoeff& c = b.back();
  SeqCoeff scaled;
  SeqCoeff sub;
  for (std::size_t k = a.size() - b.size() + 1; k-- > 0;) {
    const SeqCoeff e = a[k + db];
    for (std::size_t l = 0; l < k + db; ++l) {
      if (!SeqMul(c, a[l], scaled)) return false;
      if (l >= k && !e.empty()) {
        if (!SeqMul(e, b[l - k], sub)) return false;
        if (scaled.size() < sub.size()) scaled.resize(sub.size(), 0);
        for (std::size_t i = 0; i < sub.size(); ++i)
          if (__builtin_sub_overflow(scaled[i], sub[i], &scaled[i])) return false;
        SeqTrimCoeff(scaled);
      }
      a[l] = std::move(scaled);
      scaled = SeqCoeff();
    }
  }
  a.resize(db);
  SeqTrimPoly(a);
  return true;
}

bool SeqReadList(const CasNode* list, const CasNode** name, SeqPoly& out) {
  out.clear();
  long long previous = kDenseDegreeLimit + 1;
  std::vector<long long> read;
  for (const CasNode* term : Operands(list)) {
    long long e = 0;
    if (!IsTerm(term) || !DenseLeafValue(TermExponent(term), &e) || e < 0 || e >= previous) return false;
    previous = e;
    if (out.empty()) out.resize(static_cast<std::size_t>(e) + 1);
    const CasNode* c = TermCoefficient(term);
    if (!DenseLeavesFinished(c)) return false;
    if (c->opcode == kOpInteger) {
      long long v = 0;
      if (!DenseLeafValue(c, &v) || v == 0) return false;
      read.assign(1, v);
    } else if (!DenseRead(c, name, read)) {
      return false;
    }
    out[static_cast<std::size_t>(e)].assign(read.begin(), read.end());
  }
  return !out.empty();
}

// An integer leaf of the value, made as the tree steps make it.
CasNode* SeqLeaf(SeqValue v) {
  if (v < kDenseValueLimit && v > -kDenseValueLimit) return DenseLeaf(static_cast<long long>(v));
  const bool negative = v < 0;
  const unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  cas::big::Limbs limbs;
  limbs.w[0] = static_cast<std::uint64_t>(magnitude);
  limbs.w[1] = static_cast<std::uint64_t>(magnitude >> 64);
  limbs.n = limbs.w[1] != 0 ? 2 : 1;
  return CasNewIntegerLeafChecked(cas::big::StoreValue(BigFromByte(0), limbs, negative));
}

CasNode* SeqCoefficientTree(const SeqCoeff& c, const CasNode* name) {
  if (c.size() == 1) return SeqLeaf(c[0]);
  std::vector<CasNode*> terms;
  for (std::size_t k = c.size(); k-- > 0;)
    if (c[k] != 0) terms.push_back(NewTerm(DenseLeaf(static_cast<long long>(k)), SeqLeaf(c[k])));
  return CasFromCoefficientList(NewOver(kOpList, terms), CasCopyTree(name));
}

CasNode* SeqBuildList(const SeqPoly& p, const CasNode* name) {
  std::vector<CasNode*> terms;
  for (std::size_t k = p.size(); k-- > 0;)
    if (!p[k].empty())
      terms.push_back(NewTerm(DenseLeaf(static_cast<long long>(k)), SeqCoefficientTree(p[k], name)));
  return NewOver(kOpList, terms);
}

SeqValue SeqValueGcd(SeqValue a, SeqValue b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  while (b != 0) {
    const SeqValue r = a % b;
    a = b;
    b = r;
  }
  return a;
}

SeqValue SeqIntegerContent(const SeqCoeff& p) {
  SeqValue c = 0;
  for (const SeqValue v : p) c = SeqValueGcd(c, v);
  return c;
}

void SeqDivideValues(SeqCoeff& p, SeqValue c) {
  for (SeqValue& v : p) v /= c;
}

// a becomes the primitive part of its pseudo-remainder by b (both
// primitive, deg a >= deg b >= 1), or false past the range.
bool SeqPrimitiveRemainder(SeqCoeff& a, const SeqCoeff& b) {
  const SeqValue lb = b.back();
  while (a.size() >= b.size()) {
    const SeqValue la = a.back();
    const SeqValue g = SeqValueGcd(la, lb);
    const SeqValue ma = lb / g;
    const SeqValue mb = la / g;
    const std::size_t shift = a.size() - b.size();
    for (std::size_t k = 0; k < a.size(); ++k) {
      SeqValue left = 0;
      SeqValue right = 0;
      if (__builtin_mul_overflow(a[k], ma, &left)) return false;
      if (k >= shift && __builtin_mul_overflow(b[k - shift], mb, &right)) return false;
      if (__builtin_sub_overflow(left, right, &a[k]) || a[k] == kSeqValueMin) return false;
    }
    SeqTrimCoeff(a);
    if (a.empty()) return true;
    SeqDivideValues(a, SeqIntegerContent(a));
  }
  return true;
}

// The gcd of two non-zero polynomials in the inner name as the engine's
// gcd gives it: the gcd of their integer contents times their primitive
// gcd with a positive leading coefficient.
bool SeqCoeffGcd(SeqCoeff a, SeqCoeff b, SeqCoeff& gcd) {
  const SeqValue c = SeqValueGcd(SeqIntegerContent(a), SeqIntegerContent(b));
  if (a.size() == 1 || b.size() == 1) {
    gcd.assign(1, c);
    return true;
  }
  SeqDivideValues(a, SeqIntegerContent(a));
  SeqDivideValues(b, SeqIntegerContent(b));
  if (a.size() < b.size()) std::swap(a, b);
  while (b.size() >= 2) {
    if (!SeqPrimitiveRemainder(a, b)) return false;
    std::swap(a, b);
  }
  if (!b.empty()) a.assign(1, 1);
  const SeqValue sign = a.back() < 0 ? -1 : 1;
  for (SeqValue& v : a)
    if (__builtin_mul_overflow(v, sign * c, &v)) return false;
  gcd = std::move(a);
  return true;
}

// p divided by its content, the content being the engine's: the gcd of the
// coefficients as above (with at least two of them). False past the range.
bool SeqMakePrimitive(SeqPoly& p, SeqCoeff& content) {
  content.clear();
  for (const SeqCoeff& c : p) {
    if (c.empty()) continue;
    if (content.empty()) {
      content = c;
      continue;
    }
    SeqCoeff next;
    if (!SeqCoeffGcd(std::move(content), c, next)) return false;
    content = std::move(next);
  }
  for (SeqCoeff& c : p) {
    SeqCoeff q;
    if (!SeqExactDivide(std::move(c), content, q)) return false;
    c = std::move(q);
  }
  return true;
}

// The steps of CasSubresultantGcd's loop on a and b (deg a >= deg b >= 2),
// each value the same polynomial; AtB leaves b as it was, Constant and
// Primitive leave the last remainder in b (Primitive: its primitive part).
WordSequenceEnd SeqRunSequence(SeqPoly a, SeqPoly& b) {
  long long delta = static_cast<long long>(a.size() - b.size());
  SeqCoeff g(1, 1);
  SeqCoeff h(1, 1);
  bool atB = true;
  for (;;) {
    CasCheckBreak();
    SeqPoly r = std::move(a);
    if (!SeqPseudoRemainder(r, b)) return WordSequenceEnd::Refused;
    if (r.empty()) break;
    if (r.size() == 1) {
      b.assign(1, SeqCoeff(1, 1));
      return WordSequenceEnd::Constant;
    }
    SeqCoeff power;
    SeqCoeff divisor;
    if (!SeqPow(h, delta, power) || !SeqMul(power, g, divisor)) return WordSequenceEnd::Refused;
    for (SeqCoeff& c : r) {
      SeqCoeff q;
      if (!SeqExactDivide(std::move(c), divisor, q)) return WordSequenceEnd::Refused;
      c = std::move(q);
    }
    SeqTrimPoly(r);
    g = b.back();
    if (delta > 0) {
      SeqCoeff top;
      SeqCoeff bottom;
      if (!SeqPow(g, delta, top) || !SeqPow(h, delta - 1, bottom) || !SeqExactDivide(std::move(top), bottom, h))
        return WordSequenceEnd::Refused;
    }
    delta = static_cast<long long>(b.size() - r.size());
    a = std::move(b);
    b = std::move(r);
    atB = false;
  }
  if (atB) return WordSequenceEnd::AtB;
  // One term: the primitive part's coefficient is the engine's own 1.
  if (SeqTermCount(b) == 1) return WordSequenceEnd::Constant;
  SeqCoeff content;
  return SeqMakePrimitive(b, content) ? WordSequenceEnd::Primitive : WordSequenceEnd::Refused;
}

// A term whose coefficient is not an integer leaf (or a term of another
// shape).
bool SeqHasNonInteger(const CasNode* list) {
  if (list->count == 0 || list->u.links.first == nullptr) return false;
  const auto nonInteger = [](const CasNode* term) {
    return !IsTerm(term) || TermCoefficient(term)->opcode != kOpInteger;
  };
  if (nonInteger(list->u.links.first)) return true;
  for (const CasOperandCell* cell = list->u.links.cells; cell != nullptr; cell = cell->next)
    if (nonInteger(cell->operand)) return true;
  return false;
}

// Both lists read in one free name, the first of degree at least the
// second's, which is at least 2.
bool SeqReadPair(const CasNode* la, const CasNode* lb, const CasNode** name, SeqPoly& a, SeqPoly& b) {
  if (!subresultantOnWords || !DenseExactArithmetic()) return false;
  // Lists of integers alone name nothing: refused before they are read.
  if (!SeqHasNonInteger(la) && !SeqHasNonInteger(lb)) return false;
  if (!SeqReadList(la, name, a) || !SeqReadList(lb, name, b)) return false;
  return *name != nullptr && DenseNameIsFree(*name) && b.size() >= 3 && a.size() >= b.size();
}

bool SeqAllConstant(const SeqPoly& p) {
  for (const SeqCoeff& c : p)
    if (c.size() > 1) return false;
  return true;
}

}  // namespace

WordSequenceEnd SubresultantSequenceOnWords(const CasNode* la, const CasNode* lb, CasNode** last) {
  const CasNode* name = nullptr;
  SeqPoly a;
  SeqPoly b;
  if (!SeqReadPair(la, lb, &name, a, b)) return WordSequenceEnd::Refused;
  const WordSequenceEnd end = SeqRunSequence(std::move(a), b);
  if (end == WordSequenceEnd::Constant || end == WordSequenceEnd::Primitive) *last = SeqBuildList(b, name);
  return end;
}

CasNode* SubresultantGcdOnWords(const CasNode* la, const CasNode* lb) {
  const CasNode* name = nullptr;
  SeqPoly a;
  SeqPoly b;
  if (!SeqReadPair(la, lb, &name, a, b)) return nullptr;
  // A list of one term has its coefficient, sign and all, as content.
  if (SeqTermCount(a) == 1 || SeqTermCount(b) == 1) return nullptr;
  SeqCoeff ca;
  SeqCoeff cb;
  SeqCoeff c;
  if (!SeqMakePrimitive(a, ca) || !SeqMakePrimitive(b, cb)) return nullptr;
  // Integer primitive parts go to the modular images.
  if (SeqAllConstant(a) && SeqAllConstant(b)) return nullptr;
  if (!SeqCoeffGcd(ca, cb, c)) return nullptr;
  const WordSequenceEnd end = SeqRunSequence(std::move(a), b);
  if (end == WordSequenceEnd::Refused) return nullptr;
  CasNode* last = SeqBuildList(b, name);
  if (end == WordSequenceEnd::Constant) CasFreeTree(CasPrimitivePart(last));
  return CasScaleCoefficients(last, SeqCoefficientTree(c, name));
}

void SetSubresultantOnWords(bool on) { subresultantOnWords = on; }

}  // namespace cas::poly
