/*
 * Factors a two-term polynomial a x^n + b with integer coefficients by writing it as X^d - Y^d or
 * X^d + Y^d and multiplying cyclotomic factors in homogeneous form. CasFactorBinomial takes the
 * roots of a and b with CasExactRoot, and RootPair turns them into X, Y and d. The two product
 * functions then pick the indices, and CasCyclotomicFactor builds the factor for an index from a
 * coefficient list in one variable, made homogeneous with Y before X is put in. It borrows X and
 * Y, while the product functions free them at the end.
 */
#include "backup/algebra/simplify/factor/cas_cyclotomic.h"

#include <vector>

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_dense.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;
using namespace cas::factor;

namespace {

// The distinct primes of e (small: e is a degree).
std::vector<int> DistinctPrimes(int e) {
  std::vector<int> primes;
  for (int q = 2; q * q <= e; ++q) {
    if (e % q != 0) continue;
    primes.push_back(q);
    while (e % q == 0) e /= q;
  }
  // What remains above 1 is prime, since the smaller primes are divided out: 12 records 2, shrinks
  // to 3, and 3 is added here.
  if (e > 1) primes.push_back(e);
  return primes;
}

// x^d - 1 as an integer-form list.
CasNode* XdMinusOne(int d) {
  // d must be at least 1; for 0 both assignments would hit the same entry.
  Dense v(static_cast<std::size_t>(d) + 1, nullptr);
  v[0] = BigFromInt32(-1);
  v[static_cast<std::size_t>(d)] = BigFromByte(1);
  return FromDense(v);
}

CasNode* Power(const CasNode* base, int e) {
  if (e == 0) return CasNewOne();
  if (e == 1) return CasCopyTree(base);
  return CasMakePower(CasCopyTree(base), CasNewIntegerFromInt(e));
}

bool IsNumberInteger(const CasNode* t) { return t != nullptr && t->opcode == kOpInteger; }

// X and Y for a root beta of code: (alpha x, beta) or ((alpha x)^k, gamma).
bool RootPair(CasNode* alphaX, CasNode* beta, int code, int n, CasNode** X, CasNode** Y, int* d) {
  if (code == 1) {
    *X = alphaX;
    *Y = beta;
    *d = n;
    return true;
  }
  // Here beta is gamma^(1/k) with k = n / code, so (alpha x)^n - beta^n equals ((alpha x)^k)^code
  // - gamma^code. For x^6 - 4 with beta = 2^(1/3) and code 2, this gives X = x^3, Y = 2 and d = 2.
  Need(beta->opcode == kOpPower && n % code == 0);
  CasNode* gamma = nullptr;
  CasNode* exponent = nullptr;
  CasSplitBinary(beta, &gamma, &exponent);
  CasFreeTree(exponent);
  const int k = n / code;
  *X = CasMakePower(alphaX, CasNewIntegerFromInt(k));
  *Y = gamma;
  *d = code;
  return true;
}

}  // namespace

// Takes over c and returns its n-th root, which the caller owns whatever the code. Code 1 means an
// integer root; a code above 1 means that c is an integer raised to that power; 0 means neither.
CasNode* CasExactRoot(CasNode* c, int n, int* code) {
  *code = 0;
  CasNode* root = CasMakePower(c, CasMakeQuotient(CasNewOne(), CasNewIntegerFromInt(n)));
  if (IsNumberInteger(root)) {
    *code = 1;
  } else if (root->opcode == kOpPower && root->count == 2) {
    const CasNode* base = root->u.links.first;
    const CasNode* e = CasSecondOperand(root);
    if (IsNumberInteger(base) && e->opcode == kOpFraction) {
      const CasNode* num = e->u.links.first;
      const CasNode* den = CasSecondOperand(e);
      // The bound on the denominator is checked before it is narrowed to a short.
      if (num->opcode == kOpInteger && den->opcode == kOpInteger && BigCompareShort(num->u.integer, 1) == 0 &&
          BigCompareAbsUShort(den->u.integer, 32767) != 1) {
        const int a = BigToShort(den->u.integer);
        // A denominator equal to n would give code 1, which is reserved for an integer root, so
        // such a root keeps code 0.
        if (a > 0 && n % a == 0 && n / a > 1) *code = n / a;
      }
    }
  }
  return root;
}

// Multiplies by x^d - 1 as a shifted copy minus the list itself, with no general multiplication.
CasNode* CasTimesXdMinusOne(CasNode* list, int d) {
  CasNode* shifted = CasCopyTree(list);
  for (CasNode* term : Operands(shifted)) {
    CasNode* e = TermExponent(term);
    CasSetIntegerLeaf(e, BigAdd(BigCopy(e->u.integer), BigFromInt32(d)));
  }
  return CasPolySubtract(shifted, list);
}

// Turns c x^e into c Y^(m(D-e)) x^(me), where D is the degree before inflation. With m = 2, x^2 -
// x + 1 becomes x^4 - Y^2 x^2 + Y^4.
CasNode* CasHomogeniseInflated(CasNode* list, const CasNode* Y, int m) {
  const int D = CasCoefficientListDegree(list);
  for (CasNode* term : Operands(list)) {
    CasNode* e = TermExponent(term);
    const int exponent = BigToShort(e->u.integer);
    CasNode* c = TermCoefficient(term);
    // The coefficient is detached first, because the product takes it over.
    SetTermCoefficient(term, nullptr);
    SetTermCoefficient(term, CasMakeProduct(c, Power(Y, m * (D - exponent))));
    CasSetIntegerLeaf(e, BigFromInt32(m * exponent));
  }
  return list;
}

CasNode* CasCyclotomicFactor(int e, const CasNode* X, const CasNode* Y) {
  Need(e >= 1);
  if (e == 1) return CasMakeDifference(CasCopyTree(X), CasCopyTree(Y));
  const std::vector<int> primes = DistinctPrimes(e);
  int r = 1;
  for (int q : primes) r *= q;
  // The list is built for the product r of the distinct primes and then inflated by m: for e = 12,
  // r is 6 and m is 2.
  const int m = e / r;
  // For a power of one prime the factor is a plain sum: e = 9 gives X^6 + X^3 Y^3 + Y^6.
  if (primes.size() == 1) {
    const int q = primes[0];
    CasNode* sum = CasNewZero();
    for (int i = 0; i < q; ++i)
      sum = CasMakeSum(sum, CasExpand(CasMakeProduct(Power(X, (q - 1 - i) * m), Power(Y, i * m))));
    return sum;
  }
  CasNode* phi = nullptr;
  if (primes.size() == 2) {
    // For primes p and q this is (x^pq - 1)(x - 1) / ((x^p - 1)(x^q - 1)); 2 and 3 give x^2 - x +
    // 1.
    CasNode* numerator = CasTimesXdMinusOne(XdMinusOne(r), 1);
    CasNode* denominator = CasTimesXdMinusOne(XdMinusOne(primes[0]), primes[1]);
    phi = CasCoefficientListDivide(numerator, denominator);
  } else {
    const std::size_t s = primes.size();
    phi = CasCoefficientListOne();
    // The first pass multiplies and the second divides, so that every division is exact. For 30, D
    // = 30, 2, 3 and 5 multiply, while 6, 10, 15 and 1 divide.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t subset = 0; subset < (std::size_t{1} << s); ++subset) {
        int D = 1;
        std::size_t outside = 0;
        for (std::size_t i = 0; i < s; ++i) {
          if ((subset >> i & 1u) != 0)
            D *= primes[i];
          else
            ++outside;
        }
        const bool plus = outside % 2 == 0;
        if (pass == 0 && plus) phi = CasTimesXdMinusOne(phi, D);
        if (pass == 1 && !plus) phi = CasCoefficientListDivide(phi, XdMinusOne(D));
      }
    }
  }
  Need(phi->opcode == kOpList);
  phi = CasHomogeniseInflated(phi, Y, m);
  // A placeholder name stands for the variable, so that the substitution of X does not touch names
  // inside Y.
  CasNode* variable = CasNewNameLeaf("\x01");
  CasNode* tree = CasFromCoefficientList(phi, CasCopyTree(variable));
  CasReplaceSubtree(&tree, variable, X);
  CasFreeTree(variable);
  return CasExpand(CasReevaluateMarked(tree));
}

// X^n - Y^n as the product over the divisors of n. The index n comes first, and the loop covers
// the proper divisors, which are at most n/2. n must be at least 2, or X - Y would be counted
// twice.
CasNode* CasCyclotomicProduct(int n, CasNode* X, CasNode* Y) {
  CasNode* product = CasCyclotomicFactor(n, X, Y);
  for (int e = 1; e <= (n + 1) / 2; ++e)
    if (n % e == 0) product = CasMakeProduct(product, CasCyclotomicFactor(e, X, Y));
  CasFreeTree(X);
  CasFreeTree(Y);
  return product;
}

// For n = 6 the indices are 4 and 12, giving (X^2 + Y^2)(X^4 - X^2 Y^2 + Y^4).
CasNode* CasCyclotomicSumProduct(int n, CasNode* X, CasNode* Y) {
  // X^n + Y^n = (X^2n - Y^2n) / (X^n - Y^n): the factors of the first whose
  // index does not divide n.
  CasNode* product = CasNewOne();
  for (int e = 1; e <= 2 * n; ++e)
    if ((2 * n) % e == 0 && n % e != 0) product = CasMakeProduct(product, CasCyclotomicFactor(e, X, Y));
  CasFreeTree(X);
  CasFreeTree(Y);
  return product;
}

// Returns f itself with done 0 when no form fits; otherwise f is freed and the product returned.
// done is 1 when the roots work at the full degree n, and 2 when X is a higher power of alpha x.
CasNode* CasFactorBinomial(CasNode* f, const CasNode* x, int* done) {
  *done = 0;
  CasNode* L = CasToCoefficientList(CasCopyTree(f), x);
  const std::vector<CasNode*> terms = Operands(L);
  if (terms.size() != 2 || CasCoefficientListDegree(L) <= 1) {
    CasFreeTree(L);
    return f;
  }
  const int n = CasCoefficientListDegree(L);
  CasNode* a = CasLeadingCoefficient(L);
  CasNode* b = CasCoefficientOfDegree(L, 0);
  // This must be read before L is freed, since terms points into it.
  const bool constantSecond = !IsBigIntegerZero(TermExponent(terms[1])) ? false : true;
  CasFreeTree(L);
  if (!constantSecond || a->opcode != kOpInteger || b->opcode != kOpInteger) {
    CasFreeTree(a);
    CasFreeTree(b);
    return f;
  }
  bool sign = false;
  // Makes the leading coefficient positive before its root is taken; sign restores the factor -1
  // in the result.
  if (BigIsNegative(a->u.integer)) {
    a = CasMakeProduct(CasNewMinusOne(), a);
    b = CasMakeProduct(CasNewMinusOne(), b);
    sign = true;
  }
  int codeA = 0;
  CasNode* alpha = CasExactRoot(a, n, &codeA);
  if (codeA != 1) {
    CasFreeTree(alpha);
    CasFreeTree(b);
    return f;
  }
  CasNode* alphaX = CasMakeProduct(alpha, CasCopyTree(x));
  int codeB = 0;
  // a x^n + b is (alpha x)^n - (-b), so the root of -b is tried first. b is copied because the
  // later branches still need it.
  CasNode* beta = CasExactRoot(CasMakeProduct(CasNewMinusOne(), CasCopyTree(b)), n, &codeB);
  CasNode* X = nullptr;
  CasNode* Y = nullptr;
  int d = 0;
  if (codeB != 0) {
    CasFreeTree(b);
    RootPair(alphaX, beta, codeB, n, &X, &Y, &d);
    CasNode* result = CasCyclotomicProduct(d, X, Y);
    if (sign) result = CasMakeProduct(CasNewMinusOne(), result);
    CasFreeTree(f);
    *done = d == n ? 1 : 2;
    return result;
  }
  CasFreeTree(beta);
  if (n % 2 == 1) {
    int code = 0;
    beta = CasExactRoot(b, n, &code);
    if (code != 0) {
      RootPair(alphaX, beta, code, n, &X, &Y, &d);
      // For odd n, x^n + b is -g(-x) with g = x^n - b. For x^3 + 8, (x - 2)(x^2 + 2x + 4) becomes
      // (-x - 2)(x^2 - 2x + 4) and is then negated. If sign is set, the two negations cancel.
      CasNode* R = CasCyclotomicProduct(d, X, Y);
      CasNode* minusX = CasMakeProduct(CasNewMinusOne(), CasCopyTree(x));
      if (CasReplaceSubtree(&R, x, minusX) != 0) R = CasReevaluateMarked(R);
      CasFreeTree(minusX);
      if (!sign) R = CasMakeProduct(CasNewMinusOne(), R);
      CasFreeTree(f);
      *done = d == n ? 1 : 2;
      return R;
    }
    CasFreeTree(beta);
  } else {
    // a x^n + b with b > 0 and n even: a sum of two n-th powers where b has
    // a rational root, else the general method (which takes minutes past
    // degree 100 through its many modular factors).
    int code = 0;
    beta = BigIsNegative(b->u.integer) ? nullptr : CasExactRoot(b, n, &code);
    if (beta == nullptr) CasFreeTree(b);
    // Where d is a power of two the sum is one factor Phi_2d(X, Y), which
    // the general method settles at once: it keeps that road.
    const int rootDegree = code == 1 ? n : code;
    if (code != 0 && (rootDegree & (rootDegree - 1)) == 0) {
      CasFreeTree(beta);
      CasFreeTree(alphaX);
      return f;
    }
    if (code != 0) {
      // For x^6 + 8 with beta = 2^(1/2), code is 3, so X = x^2 and Y = 2, giving (x^2 + 2)(x^4 -
      // 2x^2 + 4).
      RootPair(alphaX, beta, code, n, &X, &Y, &d);
      CasNode* result = CasCyclotomicSumProduct(d, X, Y);
      if (sign) result = CasMakeProduct(CasNewMinusOne(), result);
      CasFreeTree(f);
      *done = d == n ? 1 : 2;
      return result;
    }
    if (beta != nullptr) CasFreeTree(beta);
  }
  CasFreeTree(alphaX);
  return f;
}
