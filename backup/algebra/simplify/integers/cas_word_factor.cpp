/*
 * Splits a number of up to 64 bits into primes by recursion. Collect stops at 1 or at a prime,
 * divides out 2, 3, 5 and 7, and gives what is left to Divisor; both cofactors then go through
 * Collect again. The pieces arrive in no fixed order, so WordPrimeFactors sorts them last.
 */
#include "backup/algebra/simplify/integers/cas_word_factor.h"

#include <algorithm>
#include <initializer_list>
#include <numeric>

namespace cas {

namespace {

using Word = std::uint64_t;

// The product is formed in 128 bits, since a * b can exceed one word long before the remainder is
// taken.
Word MulMod(Word a, Word b, Word m) { return static_cast<Word>(static_cast<unsigned __int128>(a) * b % m); }

Word PowMod(Word a, Word e, Word m) {
  Word r = 1 % m;
  for (a %= m; e != 0; e >>= 1, a = MulMod(a, a, m))
    if (e & 1) r = MulMod(r, a, m);
  return r;
}

// A non-trivial divisor of the odd composite n (Pollard's rho, Brent's
// cycle search, gcds taken over batches of products).
Word Divisor(Word n) {
  for (Word c = 1;; ++c) {
    const auto f = [&](Word x) { return (MulMod(x, x, n) + c) % n; };
    Word y = 2, x = 2, g = 1, product = 1, saved = 2;
    for (Word length = 1; g == 1; length *= 2) {
      x = y;
      for (Word i = 0; i < length; ++i) y = f(y);
      for (Word done = 0; done < length && g == 1; done += 64) {
        // Remembers where this batch of 64 steps begins, so that a batch whose product collapses
        // to 0 can be replayed.
        saved = y;
        for (Word i = 0; i < 64 && done + i < length; ++i) {
          y = f(y);
          product = MulMod(product, x > y ? x - y : y - x, n);
        }
        g = std::gcd(product, n);
      }
    }
    if (g == n) {
      // The batch overshot: step again one at a time from its start.
      y = saved;
      do {
        y = f(y);
        g = std::gcd(x > y ? x - y : y - x, n);
      } while (g == 1);
    }
    // Even single steps may reach n itself; the next c then gives a different sequence.
    if (g != n) return g;
  }
}

void Collect(Word n, std::vector<Word>& out) {
  if (n == 1) return;
  if (WordIsPrime(n)) {
    out.push_back(n);
    return;
  }
  for (const Word p : {Word{2}, Word{3}, Word{5}, Word{7}}) {
    if (n % p == 0) {
      out.push_back(p);
      Collect(n / p, out);
      return;
    }
  }
  const Word d = Divisor(n);
  Collect(d, out);
  Collect(n / d, out);
}

}  // namespace

bool WordIsPrime(std::uint64_t n) {
  if (n < 2) return false;
  for (const Word p : {Word{2}, Word{3}, Word{5}, Word{7}, Word{11}, Word{13}, Word{17}, Word{19}, Word{23},
                       Word{29}, Word{31}, Word{37}})
    if (n % p == 0) return n == p;
  Word d = n - 1;
  int twos = 0;
  for (; d % 2 == 0; d /= 2) ++twos;
  // These seven bases decide every n below 2^64.
  for (const Word base : {Word{2}, Word{325}, Word{9375}, Word{28178}, Word{450775}, Word{9780504},
                          Word{1795265022}}) {
    const Word a = base % n;
    // A base that n divides says nothing about n: 28178 = 73 * 386, so it is skipped for n = 73.
    if (a == 0) continue;
    Word x = PowMod(a, d, n);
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

std::vector<std::uint64_t> WordPrimeFactors(std::uint64_t n) {
  std::vector<Word> out;
  Collect(n, out);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace cas
