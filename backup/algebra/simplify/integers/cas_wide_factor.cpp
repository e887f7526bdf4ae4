#include "backup/algebra/simplify/integers/cas_wide_factor.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/integers/cas_word_factor.h"

namespace cas {

namespace {

using big::Limbs;

Limbs FromWord(std::uint64_t w) {
  Limbs v;
  v.w[0] = w;
  v.n = w != 0 ? 1 : 0;
  return v;
}

bool IsWord(const Limbs& v, std::uint64_t w) { return v.n <= 1 && (v.n == 0 ? 0 : v.w[0]) == w; }

Limbs MulMod(const Limbs& a, const Limbs& b, const Limbs& m) {
  Limbs product, q, r;
  big::MulMagnitude(a, b, product);
  big::DivModMagnitude(product, m, q, r);
  return r;
}

Limbs PowMod(const Limbs& a, const Limbs& e, const Limbs& m) {
  Limbs result = FromWord(1);
  for (int i = e.n - 1; i >= 0; --i)
    for (int bit = 63; bit >= 0; --bit) {
      result = MulMod(result, result, m);
      if ((e.w[i] >> bit & 1u) != 0) result = MulMod(result, a, m);
    }
  return result;
}

Limbs Gcd(Limbs a, Limbs b) {
  while (b.n != 0) {
    Limbs q, r;
    big::DivModMagnitude(a, b, q, r);
    a = b;
    b = r;
  }
  return a;
}

bool StrongProbablePrime(const Limbs& n, const Limbs& nMinusOne, const Limbs& d, int twos, std::uint64_t base) {
  Limbs x = PowMod(FromWord(base), d, n);
  if (IsWord(x, 1) || big::CompareMagnitude(x, nMinusOne) == 0) return true;
  for (int i = 1; i < twos; ++i) {
    x = MulMod(x, x, n);
    if (big::CompareMagnitude(x, nMinusOne) == 0) return true;
  }
  return false;
}

// Residues modulo an odd n of k limbs, multiplied the Montgomery way
// (a * b / 2^(64k) mod n): no division in rho's inner loop. The factor
// 2^(-64k) is the same modulo every prime of n, so x -> x*x/2^(64k) + c is
// as good a map for rho as x -> x*x + c.
// Residues are held in K words (K at least n's limbs), so that the short
// moduli rho meets most copy no more than they use.
template <int K>
struct ResidueWords {
  std::uint64_t w[K] = {};
};

template <int K>
class Montgomery {
 public:
  explicit Montgomery(const Limbs& n) : n_(n), k_(n.n) {
    std::uint64_t inverse = 1;  // of n modulo 2^64, by Newton's steps
    for (int i = 0; i < 6; ++i) inverse *= 2 - n.w[0] * inverse;
    negInverse_ = 0 - inverse;
  }

  using Residue = ResidueWords<K>;

  void Mul(const Residue& a, const Residue& b, Residue& out) const {
    using u128 = unsigned __int128;
    std::uint64_t t[K + 2] = {};
    for (int i = 0; i < k_; ++i) {
      std::uint64_t carry = 0;
      for (int j = 0; j < k_; ++j) {
        const u128 s = static_cast<u128>(a.w[j]) * b.w[i] + t[j] + carry;
        t[j] = static_cast<std::uint64_t>(s);
        carry = static_cast<std::uint64_t>(s >> 64);
      }
      u128 s = static_cast<u128>(t[k_]) + carry;
      t[k_] = static_cast<std::uint64_t>(s);
      t[k_ + 1] = static_cast<std::uint64_t>(s >> 64);
      const std::uint64_t m = t[0] * negInverse_;
      s = static_cast<u128>(m) * n_.w[0] + t[0];
      carry = static_cast<std::uint64_t>(s >> 64);
      for (int j = 1; j < k_; ++j) {
        s = static_cast<u128>(m) * n_.w[j] + t[j] + carry;
        t[j - 1] = static_cast<std::uint64_t>(s);
        carry = static_cast<std::uint64_t>(s >> 64);
      }
      s = static_cast<u128>(t[k_]) + carry;
      t[k_ - 1] = static_cast<std::uint64_t>(s);
      t[k_] = t[k_ + 1] + static_cast<std::uint64_t>(s >> 64);
    }
    for (int j = 0; j < k_; ++j) out.w[j] = t[j];
    if (t[k_] != 0 || !Below(out)) SubtractModulus(out);
  }

  // a + c below n (c below n).
  void AddSmall(Residue& a, std::uint64_t c) const {
    std::uint64_t carry = c;
    for (int j = 0; j < k_ && carry != 0; ++j) {
      a.w[j] += carry;
      carry = a.w[j] < carry ? 1 : 0;
    }
    if (carry != 0 || !Below(a)) SubtractModulus(a);
  }

  // |a - b|.
  Residue Distance(const Residue& a, const Residue& b) const {
    const bool aFirst = Compare(a, b) >= 0;
    const Residue& high = aFirst ? a : b;
    const Residue& low = aFirst ? b : a;
    Residue out;
    std::uint64_t borrow = 0;
    for (int j = 0; j < k_; ++j) {
      const std::uint64_t d = high.w[j] - low.w[j];
      out.w[j] = d - borrow;
      borrow = (high.w[j] < low.w[j] ? 1 : 0) | (d < borrow ? 1 : 0);
    }
    return out;
  }

  Limbs ToLimbs(const Residue& a) const {
    Limbs v;
    for (int j = 0; j < k_; ++j) v.w[j] = a.w[j];
    v.n = k_;
    big::Trim(v);
    return v;
  }

  Residue FromWord(std::uint64_t w) const {
    Residue r;
    r.w[0] = w;
    return r;
  }

 private:
  int Compare(const Residue& a, const Residue& b) const {
    for (int j = k_ - 1; j >= 0; --j)
      if (a.w[j] != b.w[j]) return a.w[j] < b.w[j] ? -1 : 1;
    return 0;
  }
  bool Below(const Residue& a) const {
    for (int j = k_ - 1; j >= 0; --j)
      if (a.w[j] != n_.w[j]) return a.w[j] < n_.w[j];
    return false;
  }
  void SubtractModulus(Residue& a) const {
    std::uint64_t borrow = 0;
    for (int j = 0; j < k_; ++j) {
      const std::uint64_t d = a.w[j] - n_.w[j];
      const std::uint64_t next = (a.w[j] < n_.w[j] ? 1 : 0) | (d < borrow ? 1 : 0);
      a.w[j] = d - borrow;
      borrow = next;
    }
  }

  const Limbs& n_;
  int k_;
  std::uint64_t negInverse_ = 0;
};

// A non-trivial divisor of the odd composite n: Pollard's rho with Brent's
// cycle search, gcds over batches of products.
template <int K>
Limbs Divisor(const Limbs& n) {
  const Montgomery<K> m(n);
  using Residue = ResidueWords<K>;
  const auto one = FromWord(1);
  const auto isOne = [&](const Limbs& g) { return big::CompareMagnitude(g, one) == 0; };
  for (std::uint64_t c = 1;; ++c) {
    const auto f = [&](const Residue& y) {
      Residue next;
      m.Mul(y, y, next);
      m.AddSmall(next, c);
      return next;
    };
    Residue y = m.FromWord(2), x = y, saved = y, product = m.FromWord(1);
    Limbs g = one;
    for (std::uint64_t length = 1; isOne(g); length *= 2) {
      x = y;
      for (std::uint64_t i = 0; i < length; ++i) y = f(y);
      for (std::uint64_t done = 0; done < length && isOne(g); done += 64) {
        CasCheckBreak();
        saved = y;
        for (std::uint64_t i = 0; i < 64 && done + i < length; ++i) {
          y = f(y);
          Residue next;
          m.Mul(product, m.Distance(x, y), next);
          product = next;
        }
        g = Gcd(n, m.ToLimbs(product));
      }
    }
    if (big::CompareMagnitude(g, n) == 0) {
      // The batch overshot: step again one at a time from its start.
      y = saved;
      do {
        y = f(y);
        g = Gcd(n, m.ToLimbs(m.Distance(x, y)));
      } while (isOne(g));
    }
    if (big::CompareMagnitude(g, n) != 0) return g;
  }
}

// The divisor with residues no longer than n needs.
Limbs DivisorOf(const Limbs& n) {
  if (n.n <= 2) return Divisor<2>(n);
  if (n.n <= 4) return Divisor<4>(n);
  if (n.n <= 8) return Divisor<8>(n);
  return Divisor<big::kMaxLimbs / 2>(n);
}

int Bits(const Limbs& v) { return v.n == 0 ? 0 : 64 * (v.n - 1) + 64 - std::countl_zero(v.w[v.n - 1]); }

// r^e; r^e has at most as many bits as the callers' n plus e.
Limbs Power(const Limbs& r, int e) {
  Limbs out = FromWord(1);
  for (int i = 0; i < e; ++i) {
    Limbs next;
    big::MulMagnitude(out, r, next);
    out = next;
  }
  return out;
}

// floor(n^(1/k)) by Newton's steps down from a power of two above it.
Limbs Root(const Limbs& n, int k) {
  const int bits = (Bits(n) + k - 1) / k;
  Limbs r;
  r.n = bits / 64 + 1;
  for (int i = 0; i < r.n; ++i) r.w[i] = 0;
  r.w[bits / 64] = std::uint64_t{1} << (bits % 64);
  for (;;) {
    Limbs q, rest;
    big::DivModMagnitude(n, Power(r, k - 1), q, rest);
    Limbs next = r;
    big::MulSmallAdd(next, static_cast<std::uint64_t>(k - 1), 0);
    Limbs sum;
    big::AddMagnitude(next, q, sum);
    big::DivSmall(sum, static_cast<std::uint64_t>(k));
    big::Trim(sum);
    if (big::CompareMagnitude(sum, r) >= 0) return r;
    r = sum;
  }
}

// k > 1 with n = r^k for a prime k, else 0. Every prime of n is past
// 30029 (about 2^15), which bounds k.
int PerfectPower(const Limbs& n, Limbs* root) {
  const int most = Bits(n) / 14;
  for (int k = 2; k <= most; ++k) {
    bool prime = true;
    for (int q = 2; q * q <= k; ++q) prime = prime && k % q != 0;
    if (!prime) continue;
    *root = Root(n, k);
    if (big::CompareMagnitude(Power(*root, k), n) == 0) return k;
  }
  return 0;
}

void Collect(const Limbs& n, std::vector<Limbs>& out) {
  if (n.n <= 1) {
    for (const std::uint64_t p : WordPrimeFactors(n.w[0])) out.push_back(FromWord(p));
    return;
  }
  if ((n.w[0] & 1u) == 0) {
    Limbs half = n;
    big::DivSmall(half, 2);
    out.push_back(FromWord(2));
    Collect(half, out);
    return;
  }
  if (WideIsProbablePrime(n)) {
    out.push_back(n);
    return;
  }
  // Rho splits a prime power only as slowly as the square root of its
  // prime: roots first.
  Limbs root;
  if (const int k = PerfectPower(n, &root); k != 0) {
    for (int i = 0; i < k; ++i) Collect(root, out);
    return;
  }
  const Limbs d = DivisorOf(n);
  Limbs q, r;
  big::DivModMagnitude(n, d, q, r);
  Collect(d, out);
  Collect(q, out);
}

}  // namespace

bool WideIsProbablePrime(const Limbs& n) {
  if (n.n <= 1) return n.n == 1 && WordIsPrime(n.w[0]);
  if ((n.w[0] & 1u) == 0) return false;
  Limbs nMinusOne;
  big::SubMagnitude(n, FromWord(1), nMinusOne);
  Limbs d = nMinusOne;
  int twos = 0;
  while ((d.w[0] & 1u) == 0) {
    big::DivSmall(d, 2);
    ++twos;
  }
  for (const std::uint64_t base : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41})
    if (!StrongProbablePrime(n, nMinusOne, d, twos, base)) return false;
  // Bases drawn from n itself, so that no fixed list can be aimed at.
  std::uint64_t state = n.w[0] ^ (n.w[n.n - 1] << 1) ^ static_cast<std::uint64_t>(n.n);
  for (int round = 0; round < 8; ++round) {
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    if (!StrongProbablePrime(n, nMinusOne, d, twos, std::max<std::uint64_t>(z, 2))) return false;
  }
  return true;
}

std::vector<Limbs> WidePrimeFactors(const Limbs& n) {
  std::vector<Limbs> out;
  Collect(n, out);
  std::sort(out.begin(), out.end(), [](const Limbs& a, const Limbs& b) { return big::CompareMagnitude(a, b) < 0; });
  return out;
}

}  // namespace cas
