#include "backup/algebra/simplify/factor/cas_factor_multivariate.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_dense.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/factor/cas_factor_scope.h"
#include "backup/algebra/simplify/factor/cas_factor_univariate.h"
#include "backup/algebra/simplify/factor/cas_hensel_lift.h"
#include "backup/algebra/simplify/factor/cas_linear_factors.h"
#include "backup/algebra/simplify/factor/cas_modular_factor.h"
#include "backup/algebra/simplify/factor/cas_multivariate_lift.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"

using namespace cas::poly;
using namespace cas::factor;

namespace {

constexpr std::uint16_t kLiftingPrimes[3] = {32717, 32719, 32749};

// The successor of a tuple within its sum; false when it was the last.
bool NextWithinSum(std::vector<int>& v, std::size_t length) {
  if (length <= 1) return false;
  int sum = 0;
  for (std::size_t i = 0; i + 1 < length; ++i) sum += v[i];
  if (NextWithinSum(v, length - 1)) return true;
  const int total = sum + v[length - 1];
  const int k = static_cast<int>(length);
  if (total - (v[length - 1] + 1) < k - 1) return false;
  ++v[length - 1];
  const int rest = total - v[length - 1];
  v[0] = rest - (k - 2);
  for (std::size_t i = 1; i + 1 < length; ++i) v[i] = 1;
  return true;
}

CasNode* Substitute(CasNode* t, const CasNode* v, CasNode* value) {
  if (CasReplaceInTerms(&t, v, value) != 0) t = CasReevaluateMarked(t);
  CasFreeTree(value);
  return CasExpand(t);
}

EvaluationPoint MakePoint(const std::vector<CasNode*>& variables, const std::vector<int>& values) {
  EvaluationPoint point;
  for (std::size_t i = 0; i < variables.size(); ++i) point.push_back({CasCopyTree(variables[i]), values[i]});
  return point;
}

// The image at the point when it keeps degree n in x and its primitive
// part is square-free; null otherwise. The integer content is left out of
// the test: its primes become constant pairs of the recombination, a
// repeated prime as often as it divides. Asking it to be square-free too
// can bar every point, as when a factor's image always takes the content
// 8 (7a^3(a - 1)y^2 + 8), and f would come back whole.
CasNode* GoodImage(const CasNode* f, int n, const EvaluationPoint& point, const CasNode* x) {
  CasNode* image = CasEvaluateAtPoint(CasCopyTree(f), point);
  if (CasDegree(image, x) == n) {
    CasNode* primitive = CasToCoefficientList(CasCopyTree(image), x);
    BigFree(CasIntPrimitivePart(primitive));
    primitive = CasFromCoefficientList(primitive, CasCopyTree(x));
    const bool squareFree = CasIsSquareFreeIn(primitive, x) != 0;
    CasFreeTree(primitive);
    if (squareFree) return image;
  }
  CasFreeTree(image);
  return nullptr;
}

// q unlucky for the factor list: it divides a leading coefficient or
// leaves the product not square-free.
bool PrimeUnluckyForAny(const CasNode* factors, std::uint16_t q) {
  CasNode* product = ConstantList(BigFromByte(1));
  for (const CasNode* u : Operands(factors)) product = CasIntMultiply(product, CasCopyTree(u));
  const bool unlucky = CasIntDegree(product) < 1 || CasPrimeIsUnlucky(product, q) != 0;
  CasFreeTree(product);
  return unlucky;
}

std::uint16_t LiftingPrime(const CasNode* factors, std::uint16_t fallback) {
  for (std::uint16_t q : kLiftingPrimes)
    if (!PrimeUnluckyForAny(factors, q)) return q;
  return fallback;
}

// The prime factors of c (kept) as held by the quick integer factoring,
// each as often as it divides c: every power becomes a constant image of
// its own.
std::vector<BigInt*> ContentPrimes(const BigInt* c) {
  std::vector<BigInt*> out;
  BigInt* magnitude = BigAbs(BigCopy(c));
  if (BigCompareByte(magnitude, 1) != 1) {
    BigFree(magnitude);
    return out;
  }
  CasNode* pairs = CasFactorBySmallPrimes(magnitude);
  for (const CasNode* pair : Operands(pairs)) {
    const int exponent = BigToShort(CasSecondOperand(pair)->u.integer);
    for (int i = 0; i < exponent; ++i) out.push_back(BigCopy(pair->u.links.first->u.integer));
  }
  CasFreeTree(pairs);
  return out;
}

struct Prepared {
  CasNode* f = nullptr;
  CasNode* image = nullptr;  // primitive integer-form list
  BigInt* content = nullptr;
  bool negated = false;
};

// Steps shared by both cases: a good point, the image, its sign and
// content. False when no point was found within the cap.
bool Prepare(CasNode* f, const CasNode* x, const std::vector<CasNode*>& others, int n, std::vector<int>& values,
             EvaluationPoint& point, Prepared& out,
             bool (*condition)(const EvaluationPoint&, const CasNode*, void*), void* data) {
  CasInitialPoint(values, others.size());
  for (int tries = 0;; ++tries) {
    if (tries >= kCasMaxEvaluationPoints) {
      CasFreeTree(f);
      return false;
    }
    CasPollBreak();
    point = MakePoint(others, values);
    if (CasNode* image = GoodImage(f, n, point, x); image != nullptr) {
      CasNode* list = CasToCoefficientList(image, x);
      if (condition == nullptr || condition(point, list, data)) {
        out.image = list;
        break;
      }
      CasFreeTree(list);
    }
    FreePoint(point);
    CasNextEvaluationPoint(values);
  }
  out.f = f;
  BigInt* lc = CasIntLeadingCoefficient(out.image);
  if (BigIsNegative(lc)) {
    Dense d = ToDense(out.image);
    CasFreeTree(out.image);
    for (BigInt*& c : d)
      if (c != nullptr) c = BigNegate(c);
    out.image = FromDense(d);
    out.f = CasExpand(CasMakeProduct(CasNewMinusOne(), out.f));
    out.negated = true;
  }
  BigFree(lc);
  out.content = CasIntPrimitivePart(out.image);
  return true;
}

// The product of the factors found, with the sign taken off the image.
CasNode* Finish(CasNode* factors, bool negated) {
  CasNode* product = CasNewOne();
  for (const CasNode* g : Operands(factors)) product = CasMakeProduct(product, CasCopyTree(g));
  CasFreeTree(factors);
  if (negated) product = CasMakeProduct(CasNewMinusOne(), product);
  return product;
}

// The lifting exponent (B consumed): the modulus passes twice the bound on
// the lifting's corrections (handed out), so that a true correction shows
// as itself in the symmetric residues and a larger one marks a false split.
// 0 when the product of two residues would not fit an integer: the lifting
// would then lose its products to the overflow kind and miss true splits.
int LiftingExponent(const CasNode* f, const EvaluationPoint& point, std::uint16_t prime, BigInt* B, BigInt** bound) {
  *bound = CasLiftedCoefficientBound(f, point, B);
  BigFree(B);
  BigInt* twice = BigMul(BigCopy(*bound), BigFromByte(2));
  int k = CasLiftingExponent(prime, twice);
  BigFree(twice);
  BigInt* modulus = BigPow(BigFromInt32(prime), BigFromInt32(k < 32000 ? k : 1));
  if (k >= 32000 || BigIsSpecial(modulus) || 2 * BigLength(modulus) > kBigMaxLength) k = 0;
  BigFree(modulus);
  return k;
}

// Lifts the pairs (used up) to the factors of f and frees the point and B.
// f is consumed unless the lifting modulus would overflow: then null, the
// pairs freed and f left to the caller, who answers Overflow.
CasNode* LiftAndRecombine(CasNode* f, std::vector<FactorPair>& pairs, EvaluationPoint& point, const CasNode* x,
                          std::uint16_t prime, BigInt* B) {
  BigInt* bound = nullptr;
  const int kLift = LiftingExponent(f, point, prime, B, &bound);
  CasNode* factors = nullptr;
  if (kLift == 0)
    FreePairs(pairs);
  else
    factors = CasRecombineMultivariate(f, pairs, point, x, prime, kLift, bound);
  BigFree(bound);
  FreePoint(point);
  return factors;
}

CasNode* OverflowNode(CasNode* f, CasNode* x, std::vector<CasNode*>& others) {
  CasFreeTree(f);
  CasFreeTree(x);
  for (CasNode* v : others) CasFreeTree(v);
  return CasNewErrorNode(kCasErrOverflow);
}

CasNode* FactorIntegerLc(CasNode* f, CasNode* x, std::vector<CasNode*>& others, bool* exhausted) {
  const int n = CasDegree(f, x);
  CasNode* V = NewOver(kOpList, {});
  for (CasNode* v : others) V = CasAppendOperand(V, CasCopyTree(v));
  CasErrorCode error = kCasOk;
  BigInt* B = n < 2 ? nullptr : CasMultivariateFactorBound(f, x, V, &error);
  CasFreeTree(V);
  if (n < 2) {
    CasFreeTree(x);
    for (CasNode* v : others) CasFreeTree(v);
    return f;
  }
  if (B == nullptr) return OverflowNode(f, x, others);
  std::vector<int> values;
  EvaluationPoint point;
  Prepared prepared;
  if (!Prepare(CasCopyTree(f), x, others, n, values, point, prepared, nullptr, nullptr)) {
    BigFree(B);
    CasFreeTree(x);
    for (CasNode* v : others) CasFreeTree(v);
    *exhausted = true;
    return f;
  }
  CasFreeTree(f);
  std::uint16_t prime = 0;
  int exponent = 0;
  CasNode* L = CasFactorPrimitiveModular(prepared.image, &prime, &exponent, BigCopy(prepared.content));
  if (L->opcode == kOpError) {
    CasFreeTree(L);
    BigFree(B);
    BigFree(prepared.content);
    FreePoint(point);
    return OverflowNode(prepared.f, x, others);
  }
  prime = LiftingPrime(L, prime);
  std::vector<FactorPair> pairs;
  for (const CasNode* u : Operands(L))
    pairs.push_back({CasCopyTree(u), CasNewIntegerLeafChecked(CasIntLeadingCoefficient(u))});
  CasFreeTree(L);
  for (BigInt* q : ContentPrimes(prepared.content)) pairs.push_back({ConstantList(BigCopy(q)), CasNewIntegerLeafChecked(q)});
  BigFree(prepared.content);
  CasNode* R = LiftAndRecombine(prepared.f, pairs, point, x, prime, B);
  if (R == nullptr) return OverflowNode(prepared.f, x, others);
  CasFreeTree(x);
  for (CasNode* v : others) CasFreeTree(v);
  return Finish(R, prepared.negated);
}

// ---- polynomial leading coefficient ----

struct Distinguishing {
  BigInt* prime = nullptr;
  int exponent = 0;
  BigInt* cofactor = nullptr;
};

struct WangData {
  std::vector<CasNode*> bases;  // A[1..s-1] (index 0 unused)
  BigInt* numeric = nullptr;    // A[0]
  std::vector<Distinguishing> marks;
};

void FreeMarks(std::vector<Distinguishing>& marks) {
  for (Distinguishing& d : marks) {
    if (d.prime != nullptr) BigFree(d.prime);
    if (d.cofactor != nullptr) BigFree(d.cofactor);
  }
  marks.clear();
}

bool Divides(const BigInt* q, const BigInt* v) {
  if (BigCompareByte(v, 0) == 0) return true;
  BigInt* r = nullptr;
  BigFree(BigDivMod(BigCopy(v), BigCopy(q), &r));
  const bool zero = BigCompareByte(r, 0) == 0;
  BigFree(r);
  return zero;
}

// A prime of the image's content is no distinguishing prime either: the
// univariate factors are primitive, so the power of that prime a factor's
// leading coefficient carries would not show in it, and the candidates
// would take the wrong powers of the leading-coefficient factors.
bool WangCondition(const EvaluationPoint& point, const CasNode* image, void* raw) {
  auto& data = *static_cast<WangData*>(raw);
  FreeMarks(data.marks);
  std::vector<BigInt*> values{BigCopy(data.numeric)};
  const std::size_t s = data.bases.size();
  for (std::size_t i = 1; i < s; ++i) {
    CasNode* value = CasEvaluateAtPoint(CasCopyTree(data.bases[i]), point);
    Need(value->opcode == kOpInteger);
    values.push_back(BigAbs(CasTakeBigInt(value)));
  }
  CasNode* primitive = CasCopyTree(image);
  values.push_back(BigAbs(CasIntPrimitivePart(primitive)));
  CasFreeTree(primitive);
  bool ok = true;
  data.marks.assign(s, Distinguishing{});
  for (std::size_t i = 1; i < s && ok; ++i) {
    BigInt* rest = nullptr;
    CasNode* primes = CasFactorByTablePrimes(BigCopy(values[i]), &rest);
    BigFree(rest);
    bool found = false;
    for (const CasNode* pair : Operands(primes)) {
      const BigInt* q = pair->u.links.first->u.integer;
      bool alone = true;
      for (std::size_t j = 0; j < values.size() && alone; ++j)
        if (j != i && Divides(q, values[j])) alone = false;
      if (!alone) continue;
      const int e = BigToShort(CasSecondOperand(pair)->u.integer);
      BigInt* qe = BigPow(BigCopy(q), BigFromInt32(e));
      BigInt* r = nullptr;
      data.marks[i] = {BigCopy(q), e, BigDivMod(BigCopy(values[i]), qe, &r)};
      BigFree(r);
      found = true;
      break;
    }
    CasFreeTree(primes);
    ok = found;
  }
  for (BigInt* v : values) BigFree(v);
  return ok;
}

// The leading-coefficient candidate of an image factor u.
CasNode* Candidate(const CasNode* u, const WangData& data) {
  BigInt* v = CasIntLeadingCoefficient(u);
  CasNode* candidate = CasNewOne();
  CasNode* divisor = CasNewOne();
  for (std::size_t i = 1; i < data.bases.size(); ++i) {
    const Distinguishing& mark = data.marks[i];
    int count = 0;
    while (BigCompareByte(v, 0) != 0 && Divides(mark.prime, v)) {
      BigInt* r = nullptr;
      v = BigDivMod(v, BigCopy(mark.prime), &r);
      BigFree(r);
      ++count;
    }
    if (count == 0) continue;
    CasNode* e = CasMakeQuotient(CasNewIntegerFromInt(count), CasNewIntegerFromInt(mark.exponent));
    candidate = CasMakeProduct(candidate, CasMakePower(CasCopyTree(data.bases[i]), CasCopyTree(e)));
    divisor = CasMakeProduct(divisor, CasMakePower(CasNewIntegerLeafChecked(BigCopy(mark.cofactor)), e));
  }
  candidate = CasMakeProduct(candidate, CasMakeQuotient(CasNewIntegerLeafChecked(v), divisor));
  return CasExpand(candidate);
}

CasNode* FactorWang(CasNode* f, CasNode* x, std::vector<CasNode*>& others, CasNode* lead, bool* exhausted) {
  const int n = CasDegree(f, x);
  if (n < 2) {
    CasFreeTree(lead);
    CasFreeTree(x);
    for (CasNode* v : others) CasFreeTree(v);
    return f;
  }
  CasNode* V = NewOver(kOpList, {});
  for (CasNode* v : others) V = CasAppendOperand(V, CasCopyTree(v));
  CasErrorCode error = kCasOk;
  BigInt* B = CasMultivariateFactorBound(f, x, V, &error);
  CasFreeTree(V);
  if (B == nullptr) {
    CasFreeTree(lead);
    return OverflowNode(f, x, others);
  }
  CasNode* factored = nullptr;
  {
    cas::FactorActiveScope inactive(0);
    factored = CasFactorTree(lead);
  }
  WangData data;
  data.bases.push_back(nullptr);
  CasNode* bases = CasFactorBaseList(factored);
  CasFreeTree(factored);
  data.numeric = BigFromByte(1);
  for (const CasNode* b : Operands(bases)) {
    if (b->opcode == kOpInteger) {
      data.numeric = BigMul(data.numeric, BigAbs(BigCopy(b->u.integer)));
      continue;
    }
    bool seen = false;
    for (std::size_t i = 1; i < data.bases.size(); ++i) seen = seen || CasTreesEqual(data.bases[i], b) != 0;
    if (!seen) data.bases.push_back(CasCopyTree(b));
  }
  CasFreeTree(bases);
  std::vector<int> values;
  EvaluationPoint point;
  Prepared prepared;
  const bool good = Prepare(CasCopyTree(f), x, others, n, values, point, prepared, WangCondition, &data);
  auto release = [&] {
    FreeMarks(data.marks);
    for (CasNode* b : data.bases) CasFreeTree(b);
    BigFree(data.numeric);
    CasFreeTree(x);
    for (CasNode* v : others) CasFreeTree(v);
  };
  if (!good) {
    BigFree(B);
    release();
    *exhausted = true;
    return f;
  }
  CasFreeTree(f);
  std::uint16_t prime = 0;
  int exponent = 0;
  CasNode* L = CasFactorPrimitiveModular(prepared.image, &prime, &exponent, BigCopy(prepared.content));
  if (L->opcode == kOpError) {
    CasFreeTree(L);
    BigFree(B);
    BigFree(prepared.content);
    FreePoint(point);
    CasNode* shell = CasNewErrorNode(kCasErrOverflow);
    CasFreeTree(prepared.f);
    release();
    return shell;
  }
  prime = LiftingPrime(L, prime);
  std::vector<CasNode*> images;
  for (const CasNode* u : Operands(L)) images.push_back(CasCopyTree(u));
  CasFreeTree(L);
  for (BigInt* q : ContentPrimes(prepared.content)) images.push_back(ConstantList(q));
  BigFree(prepared.content);
  std::vector<FactorPair> pairs;
  for (CasNode* u : images) pairs.push_back({u, Candidate(u, data)});
  CasNode* R = LiftAndRecombine(prepared.f, pairs, point, x, prime, B);
  if (R == nullptr) {
    CasFreeTree(prepared.f);
    release();
    return CasNewErrorNode(kCasErrOverflow);
  }
  release();
  return Finish(R, prepared.negated);
}

}  // namespace

void CasInitialPoint(std::vector<int>& values, std::size_t k) { values.assign(k, 1); }

void CasNextEvaluationPoint(std::vector<int>& values) {
  if (values.empty()) return;
  if (NextWithinSum(values, values.size())) return;
  int sum = 0;
  for (int v : values) sum += v;
  const int k = static_cast<int>(values.size());
  values.assign(values.size(), 1);
  values[0] = sum + 1 - (k - 1);
}

BigInt* CasMultivariateFactorBound(const CasNode* f, const CasNode* x, const CasNode* others, CasErrorCode* error) {
  const std::vector<CasNode*> ys = Operands(others);
  const int a = CasDegree(f, x);
  CasNode* t = CasCopyTree(f);
  int c = 1;
  for (std::size_t j = 0; j < ys.size(); ++j) {
    const int e = CasDegree(t, ys[j]);
    if (j == 0) {
      t = Substitute(t, ys[j], CasMakePower(CasCopyTree(x), CasNewIntegerFromInt(a + 1)));
      c = (a + 1) * (e + 1);
    } else {
      t = Substitute(t, ys[j], CasMakePower(CasCopyTree(x), CasNewIntegerFromInt(c)));
      c = c * (e + 1);
    }
  }
  CasNode* list = CasToCoefficientList(t, x);
  BigInt* bound = CasFactorBound(list, error);
  CasFreeTree(list);
  return bound;
}

CasNode* CasFactorBaseList(const CasNode* t) {
  std::vector<CasNode*> bases;
  auto base = [](const CasNode* g) -> CasNode* {
    if (g->opcode == kOpPower && g->count == 2) return CasCopyTree(g->u.links.first);
    return CasCopyTree(g);
  };
  if (t->opcode == kOpProduct) {
    for (const CasNode* g : Operands(t)) bases.push_back(base(g));
  } else {
    bases.push_back(base(t));
  }
  return NewOver(kOpList, bases);
}

namespace {

CasNode* FactorMultivariate(CasNode* f, CasNode* variables) {
  // The main names in the order tried: least degree first. A name whose
  // search for a point runs out hands f on to the next one (the Wang
  // condition can fail at every small point for one leading coefficient,
  // as 12x^2y^4z^2(x - z) does, and hold at once for another); only when
  // every name has run out does f come back whole.
  std::vector<CasNode*> names = Operands(variables);
  CasNode* pending = CasCopyTree(variables);
  std::vector<CasNode*> mains;
  while (pending->count > 0) mains.push_back(CasLeastDegreeVariable(f, pending));
  CasFreeTree(pending);
  for (std::size_t i = 0; i < mains.size(); ++i) {
    CasNode* x = mains[i];
    std::vector<CasNode*> others;
    for (const CasNode* v : names)
      if (CasTreesEqual(v, x) == 0) others.push_back(CasCopyTree(v));
    bool exhausted = false;
    CasNode* lead = CasLeadingCoefficientIn(f, x);
    if (lead->opcode == kOpInteger) {
      CasFreeTree(lead);
      f = FactorIntegerLc(f, x, others, &exhausted);
    } else {
      f = FactorWang(f, x, others, lead, &exhausted);
    }
    if (!exhausted) {
      for (std::size_t j = i + 1; j < mains.size(); ++j) CasFreeTree(mains[j]);
      break;
    }
  }
  CasFreeTree(variables);
  return f;
}

}  // namespace

CasNode* CasFactorMultivariate(CasNode* f, CasNode* variables) {
  if (!CasFactorKeepsWholeOnOverflow()) return FactorMultivariate(f, variables);
  // For the solver: a lift past the integers' range (a parameter beside
  // 9/10^236) leaves f whole, which it can still solve.
  CasNode* whole = CasCopyTree(f);
  CasNode* factored = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { factored = FactorMultivariate(f, variables); });
  if (code != kCasOk && code != kCasErrOverflow) CasRaiseError(code);
  if (code == kCasOk && !CasErrorNodeHasCode(factored, kCasErrOverflow)) {
    CasFreeTree(whole);
    return factored;
  }
  if (code == kCasOk) CasFreeTree(factored);
  return whole;
}
