/*
 * Turns a coefficient list in the memory store into a list of distinct roots and a list of their
 * counts. The entry point checks the degree and hands a job record to the finder, which divides by
 * the leading coefficient, then in turn searches for a root, polishes it and divides it out, until
 * the degree is used up. The roots are then refined together against the undivided coefficients
 * and tested, with one retry by a simultaneous iteration, before sorting and merging. Two
 * coefficient orders are in play: the job holds the leading one first, the work list holds element
 * k for x^k. Helpers return early on a nonzero status and leave the deleting of items to the entry
 * point.
 */
#include "backup/algebra/kernel/numeric/num_roots.h"

#include <cstring>
#include <optional>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_elements.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_fraction.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/numeric/num_break.h"
#include "backup/algebra/kernel/numeric/num_complex.h"
#include "backup/algebra/kernel/numeric/num_root_refine.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

constexpr int kRootsStoreFailed = 4;
constexpr int kBadCoefficient = 8;
constexpr int kRootsNotFinite = 27;
// Running out of iterations is not an error: RootSearch then returns its best point with status 0,
// and the checks in FindRoots decide whether it is a root.
constexpr int kMaxIterations = 120;
constexpr int kComplexKind = 2;
constexpr int kCountKind = 6;

// Builds the fraction by a decimal division, so 75 gives 0.75 with no binary rounding. The
// argument must fit in 16 bits.
BcdReal SmallDecimal(int hundredths) {
  BcdReal x{};
  BcdFromInt16(static_cast<std::int16_t>(hundredths), x);
  BcdReal h{};
  BcdFromInt16(100, h);
  BcdDiv(x, h);
  return x;
}

// Step fractions of the restarts on every tenth iteration.
BcdReal StepFraction(int iteration) {
  // Indexed by iteration / 10 modulo 8: iteration 10 takes 50 and so half a step, iteration 20
  // takes 25 and so a quarter.
  static const int kHundredths[8] = {0, 50, 25, 75, 13, 38, 62, 88};
  return SmallDecimal(kHundredths[(iteration / 10) % 8]);
}

// The name pointers are borrowed from NumPolyRoots' caller and must stay valid for the whole run.
struct Job {
  const char* folder;
  const char* coefName;
  const char* resultName;
  const char* multName;
  int n;
  std::vector<BcdComplex> given;  // leading coefficient first
  // Handed to each num::AddCancelling call here, so scoring, searching and deflating all treat
  // cancelled sums alike.
  BcdComplex eps;
};

// Compares a copy of a, so the caller's value stays usable afterwards. The result can be
// BcdRelationError, which callers have to tell apart from an ordering where it matters.
BcdRelation RootsCompare(const BcdReal& a, const BcdReal& b) {
  BcdReal left = a;
  return BcdCompare(left, b);
}

// |p(c)| by Horner's rule on the given coefficients.
BcdStatus Score(const Job& job, const BcdComplex& c, BcdReal& score) {
  // For x^2 - 3x + 2 at c = 3 the running value goes 1, then 1*3 - 3 = 0, then 0*3 + 2 = 2. On
  // failure the score is only what the failed step left in p.re, so the status must be tested
  // first.
  BcdComplex p = job.given[0];
  for (int i = 1; i <= job.n; ++i) {
    if (const BcdStatus s = BcdComplexMul(p, c)) {
      score = p.re;
      return s;
    }
    if (const BcdStatus s = num::AddCancelling(p, job.given[i], job.eps)) {
      score = p.re;
      return s;
    }
  }
  return num::Modulus(p, score);
}

// Rounds the two parts independently and leaves z alone, since Polish still needs the unrounded
// value to compare against.
BcdComplex Rounded(const BcdComplex& z) {
  BcdComplex r = z;
  BcdRoundSignificant(r.re, 6);
  BcdRoundSignificant(r.im, 6);
  return r;
}

// Digits of an integer-valued real (zero has one).
int DigitCount(const BcdReal& v) { return BcdExponent(v) + 1; }

// signum(p) * (|I| + |N| / D) when I, N and D have at most five digits
// together.
std::optional<BcdReal> FractionPart(const BcdReal& p) {
  // Works on a copy because p is needed again for its sign. With p = -2.75 split into 2, 3 and 4,
  // the digit total is 3, the sum 2 + 0.75 is 2.75, and the sign of p makes it -2.75. A split such
  // as 12, 34 and 567 has 7 digits and is refused.
  BcdReal integer = p;
  BcdReal num{};
  BcdReal den{};
  if (BcdToFraction(integer, num, den) != 0) return std::nullopt;
  if (DigitCount(integer) + DigitCount(num) + DigitCount(den) > 5) return std::nullopt;
  // Magnitudes are added and the sign is put back at the end. A value like -0.5 has integer part
  // 0, so the integer part could not carry the sign.
  BcdAbs(integer);
  BcdAbs(num);
  if (BcdDiv(num, den) != 0) return std::nullopt;
  if (BcdAdd(integer, num) != 0) return std::nullopt;
  BcdReal sign = p;
  if (BcdSign(sign) == BcdLess) BcdNegate(integer);
  return integer;
}

// Both parts must have a short fraction; one refusal drops the whole candidate.
std::optional<BcdComplex> FractionForm(const BcdComplex& z) {
  const std::optional<BcdReal> re = FractionPart(z.re);
  const std::optional<BcdReal> im = FractionPart(z.im);
  if (!re || !im) return std::nullopt;
  return num::Complex(*re, *im);
}

// Replaces z by the simplest candidate that fits the polynomial at least as
// well. An error of a score or comparison leaves its error value in z.
void Polish(const Job& job, BcdComplex& z, bool acceptTies) {
  // Zero has no simpler form, and it would make the ratio below divide by zero. A value that is
  // not finite passes through for the caller to detect.
  if (num::IsZero(z) || !num::IsFinite(z)) return;
  BcdReal a = z.re;
  BcdReal b = z.im;
  BcdAbs(a);
  BcdAbs(b);
  // From here a is the larger magnitude and b the smaller, so a is not zero and b / a is at most
  // 1.
  if (RootsCompare(a, b) == BcdLess) std::swap(a, b);

  // Order matters when acceptTies is set: an equal score replaces the earlier choice, so the last
  // of several tied candidates wins.
  std::vector<BcdComplex> candidates;
  candidates.push_back(Rounded(z));
  if (auto q = FractionForm(z)) candidates.push_back(*q);
  BcdReal ratio = b;
  bool dropSmall = false;
  // A part that is already zero needs no dropping. For z = 2 + 0.0005i the ratio is 0.00025, below
  // the bound of 0.001, so the purely real 2 is tried as well.
  if (BcdKindOf(b) == BcdKind::Finite && BcdIsZero(ratio) != BcdEqual && BcdDiv(ratio, a) == 0) {
    BcdReal bound{};
    BcdFromInt16(1, bound);
    BcdScalePow10(bound, -3);
    dropSmall = (RootsCompare(ratio, bound) & (BcdLess | BcdEqual)) != 0;
  }
  if (dropSmall) {
    BcdComplex zs = z;
    BcdReal re = z.re;
    BcdReal im = z.im;
    BcdAbs(re);
    BcdAbs(im);
    if (RootsCompare(re, im) == BcdLess) {
      std::memset(&zs.re, 0, sizeof zs.re);
    } else {
      std::memset(&zs.im, 0, sizeof zs.im);
    }
    candidates.push_back(zs);
    candidates.push_back(Rounded(zs));
    if (auto q = FractionForm(zs)) candidates.push_back(*q);
  }

  BcdReal best{};
  // z itself sets the score to beat, so a candidate can never make |p| larger than it was at z.
  if (const BcdStatus s = Score(job, z, best)) {
    // The function returns nothing, so a failure travels inside z: after refinement, FindRoots
    // sees a value that is not finite and ends with kRootsNotFinite.
    BcdMakeError(s, z.re);
    std::memset(&z.im, 0, sizeof z.im);
    return;
  }
  BcdComplex choice = z;
  for (const BcdComplex& c : candidates) {
    BcdReal score{};
    if (const BcdStatus s = Score(job, c, score)) {
      BcdMakeError(s, z.re);
      std::memset(&z.im, 0, sizeof z.im);
      return;
    }
    const BcdRelation r = RootsCompare(score, best);
    if (r == BcdRelationError) {
      BcdMakeError(kRootsNotFinite, z.re);
      std::memset(&z.im, 0, sizeof z.im);
      return;
    }
    if (r == BcdLess || (acceptTies && r == BcdEqual)) {
      choice = c;
      best = score;
    }
  }
  z = choice;
}

// Returns from the enclosing function on a nonzero status, so it fits only functions that return
// BcdStatus.
#define NUM_TRY(expr)                 \
  do {                                \
    if (const BcdStatus s_ = (expr)) { \
      return s_;                      \
    }                                 \
  } while (0)

// Laguerre's method on a (element k the coefficient of x^k) of degree m.
BcdStatus RootSearch(const std::vector<BcdComplex>& a, int m, const BcdComplex& eps, BcdComplex& z) {
  // A linear polynomial is solved directly as -a[0] / a[1]: 6 + 2x gives -3. The starting z is
  // ignored.
  if (m == 1) {
    z = a[0];
    NUM_TRY(BcdComplexNegate(z));
    return BcdComplexDiv(z, a[1]);
  }
  const BcdComplex degree = num::ComplexInt(m);
  const BcdComplex degreeLess = num::ComplexInt(m - 1);
  const BcdComplex two = num::ComplexInt(2);
  BcdReal bound{};
  BcdFromInt16(1, bound);
  BcdScalePow10(bound, -10);
  BcdReal best{};
  BcdComplex bestZ = z;
  for (int iteration = 1; iteration <= kMaxIterations; ++iteration) {
    // One Horner pass leaves b = p(z), d = p'(z) and f = p''(z) / 2. The order f, d, b inside the
    // loop is essential, because each update needs the previous value of the next one. For x^2 -
    // 3x + 2 at z = 0 the result is b = 2, d = -3, f = 1.
    BcdComplex b = a[m];
    BcdComplex d{};
    BcdComplex f{};
    for (int j = m - 1; j >= 0; --j) {
      NUM_TRY(BcdComplexMul(f, z));
      NUM_TRY(num::AddCancelling(f, d, eps));
      NUM_TRY(BcdComplexMul(d, z));
      NUM_TRY(num::AddCancelling(d, b, eps));
      NUM_TRY(BcdComplexMul(b, z));
      NUM_TRY(num::AddCancelling(b, a[j], eps));
    }
    // An exact root ends the search here, which also keeps b nonzero for the divisions below.
    if (num::IsZero(b)) return 0;
    BcdReal absB{};
    NUM_TRY(num::Modulus(b, absB));
    // Steps may make |p| worse, so the best point is kept for the exits below. The first iteration
    // has to fill it, as best starts at zero.
    if (iteration == 1 || RootsCompare(absB, best) == BcdLess) {
      best = absB;
      bestZ = z;
    }
    if (const std::uint16_t brk = NumPollBreak()) {
      BcdMakeError(brk, z.re);
      std::memset(&z.im, 0, sizeof z.im);
      return brk;
    }
    // The radicand is (m-1)(m(d^2 - 2fb) - d^2), kept free of divisions by b until the end.
    // Continuing with b = 2, d = -3, f = 1 and m = 2: 9 - 4 = 5, times 2 is 10, less 9 is 1, and
    // its root is 1. Then g1 = -1 and g2 = -2; the larger gives dx = 2 / -2 = -1, and z moves from
    // 0 to the root 1.
    BcdComplex d2 = d;
    NUM_TRY(BcdComplexSquare(d2));
    BcdComplex h = f;
    NUM_TRY(BcdComplexMul(h, b));
    NUM_TRY(BcdComplexMul(h, two));
    BcdComplex diff = d2;
    NUM_TRY(BcdComplexSub(diff, h));
    NUM_TRY(BcdComplexMul(diff, degree));
    NUM_TRY(BcdComplexSub(diff, d2));
    NUM_TRY(BcdComplexMul(diff, degreeLess));
    NUM_TRY(BcdComplexSqrt(diff, 0));
    BcdComplex g1 = d;
    NUM_TRY(BcdComplexAdd(g1, diff));
    NUM_TRY(BcdComplexDiv(g1, b));
    BcdComplex g2 = d;
    NUM_TRY(BcdComplexSub(g2, diff));
    NUM_TRY(BcdComplexDiv(g2, b));
    BcdComplex probe = g1;
    // The candidate of larger magnitude becomes the divisor, which gives the smaller step and
    // avoids the one where d and the square root cancel.
    const BcdRelation larger = BcdComplexCompareAbs(probe, g2);
    if (larger == BcdRelationError) {
      const std::uint16_t code = BcdErrorCode(probe.re);
      return code != 0 ? code : static_cast<BcdStatus>(kRootsNotFinite);
    }
    const BcdComplex& g = larger == BcdLess ? g2 : g1;
    BcdReal absG{};
    NUM_TRY(num::Modulus(g, absG));
    BcdComplex dx{};
    if (BcdKindOf(absG) == BcdKind::Finite && BcdIsZero(absG) != BcdEqual) {
      dx = degree;
      NUM_TRY(BcdComplexDiv(dx, g));
    } else {
      // A flat spot: step off in a direction that turns with the iteration.
      BcdReal radius{};
      // The step has length 1 + |z| and an angle of iteration radians. x^3 - 1 at z = 0 comes
      // here, since both derivatives vanish there; the step also leaves the real axis, which real
      // coefficients alone might not bring about.
      NUM_TRY(num::Modulus(z, radius));
      BcdReal one{};
      BcdFromInt16(1, one);
      NUM_TRY(BcdAdd(radius, one));
      BcdReal c{};
      BcdFromInt16(static_cast<std::int16_t>(iteration), c);
      BcdReal s = c;
      NUM_TRY(BcdCos(c, BcdRadians));
      NUM_TRY(BcdSin(s, BcdRadians));
      dx = num::Complex(c, s);
      NUM_TRY(BcdComplexMul(dx, num::Complex(radius)));
    }
    BcdComplex z1 = z;
    BcdComplex minusDx = dx;
    NUM_TRY(BcdComplexNegate(minusDx));
    NUM_TRY(num::AddCancelling(z1, minusDx, eps));
    // Converged when |dx| is at most 1E-10 of |z|. At z = 0 the ratio does not exist, so the test
    // is skipped. The last small step is not applied: the result is z, or bestZ if that had a
    // smaller |p|.
    if (iteration != 1 && !num::IsZero(z)) {
      BcdComplex relative = dx;
      NUM_TRY(BcdComplexDiv(relative, z));
      BcdReal size{};
      NUM_TRY(num::Modulus(relative, size));
      if (RootsCompare(size, bound) & (BcdLess | BcdEqual)) {
        if (RootsCompare(absB, best) == BcdGreater) z = bestZ;
        return 0;
      }
    }
    if (iteration % 10 != 0) {
      z = z1;
    } else {
      // Every tenth step is shortened by a varying fraction to break a
      // limit cycle. The step stays on the search's side of the plane:
      // negating z here instead would throw a slowly converging search
      // (a multiple root) to the mirror point each time and leave it with
      // a root far off and its multiplicity split.
      BcdComplex step = dx;
      NUM_TRY(BcdComplexMul(step, num::Complex(StepFraction(iteration))));
      NUM_TRY(BcdComplexSub(z, step));
    }
  }
  z = bestZ;
  return 0;
}

// Reads only elements 0 to m. The store list keeps its full length, and the elements above m are
// leftovers from earlier degrees.
BcdStatus ReadPoly(const char* folder, int m, std::vector<BcdComplex>& a) {
  a.assign(static_cast<std::size_t>(m) + 1, BcdComplex{});
  for (int k = 0; k <= m; ++k) {
    if (BcdComplexGetListElement(folder, kNumRootsWorkPoly, static_cast<std::uint32_t>(k), a[k]) != 0) {
      return kRootsStoreFailed;
    }
  }
  return 0;
}

// Both parts equal.
bool SameRoot(const BcdComplex& a, const BcdComplex& b) {
  // There is no tolerance here: roots merge only when polishing has brought them to equal values.
  BcdReal re = a.re;
  BcdReal im = a.im;
  return BcdCompareEqual(re, b.re) == BcdEqual && BcdCompareEqual(im, b.im) == BcdEqual;
}

// Sorts by rank: a root's slot is the number of roots that go before it, so each is written once,
// straight to its place.
BcdStatus SortAndMerge(const Job& job) {
  const int n = job.n;
  std::vector<BcdComplex> roots(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (BcdComplexGetListElement(job.folder, job.resultName, static_cast<std::uint32_t>(i), roots[i]) != 0) {
      return kRootsStoreFailed;
    }
  }
  if (McsCreateList(job.folder, kNumRootsSortBuffer, sizeof(BcdComplex), static_cast<std::uint32_t>(n),
                    kComplexKind) != 0) {
    return kRootsStoreFailed;
  }
  std::vector<bool> real(static_cast<std::size_t>(n));
  int realCount = 0;
  for (int i = 0; i < n; ++i) {
    BcdReal im = roots[i].im;
    real[i] = BcdIsZero(im) == BcdEqual;
    if (real[i]) ++realCount;
  }
  for (int i = 0; i < n; ++i) {
    int position = 0;
    for (int j = 0; j < n; ++j) {
      // Real and complex roots are ranked separately; the complex ones are then shifted past all
      // the real ones by realCount.
      if (j == i || real[j] != real[i]) continue;
      BcdRelation r = RootsCompare(roots[j].re, roots[i].re);
      if (!real[i] && r == BcdEqual) r = RootsCompare(roots[j].im, roots[i].im);
      if (r == BcdRelationError) return kRootsNotFinite;
      // Equal roots need the index as a tie-break, or two would claim one slot and another would
      // stay unwritten. Real roots 3, 1, 1 get slots 2, 1, 0.
      const bool before = real[i] ? (r == BcdLess || (r == BcdEqual && j > i)) : (r == BcdLess || (r == BcdEqual && j < i));
      if (before) ++position;
    }
    if (!real[i]) position += realCount;
    if (BcdComplexSetListElement(job.folder, kNumRootsSortBuffer, static_cast<std::uint32_t>(position), roots[i]) !=
        0) {
      return kRootsStoreFailed;
    }
  }
  std::vector<BcdComplex> sorted(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (BcdComplexGetListElement(job.folder, kNumRootsSortBuffer, static_cast<std::uint32_t>(i), sorted[i]) != 0) {
      return kRootsStoreFailed;
    }
  }
  int written = 0;
  // Equal roots are adjacent after sorting, so counting runs is enough. Sorted 1, 1, 3 becomes
  // roots 1, 3 with counts 2, 1.
  for (int i = 0; i < n;) {
    int run = 1;
    while (i + run < n && SameRoot(sorted[i], sorted[i + run])) ++run;
    const std::int32_t count = run;
    if (BcdComplexSetListElement(job.folder, job.resultName, static_cast<std::uint32_t>(written), sorted[i]) != 0 ||
        McsSetListElement(job.folder, job.multName, 4, static_cast<std::uint32_t>(written), kCountKind, &count) !=
            0) {
      return kRootsStoreFailed;
    }
    ++written;
    i += run;
  }
  // Clears what the unmerged roots left behind. A count of 0 is what tells this padding from a
  // genuine root at 0.
  for (int j = written; j < n; ++j) {
    const BcdComplex zero{};
    const std::int32_t none = 0;
    if (BcdComplexSetListElement(job.folder, job.resultName, static_cast<std::uint32_t>(j), zero) != 0 ||
        McsSetListElement(job.folder, job.multName, 4, static_cast<std::uint32_t>(j), kCountKind, &none) != 0) {
      return kRootsStoreFailed;
    }
  }
  McsDeleteItem(job.folder, kNumRootsSortBuffer);
  return 0;
}

// Two roots equal in every digit where the polynomial's derivative is not
// 0: one simple root found twice.
bool FoundTwice(const Job& job, const std::vector<BcdComplex>& roots) {
  // A true double root passes: for (x - 1)^2 the derivative at 1 is 0, so the pair is not taken
  // for a repeat.
  for (std::size_t i = 0; i < roots.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (SameRoot(roots[i], roots[j]) && NumIsSimpleRoot(job.given, roots[i])) return true;
  return false;
}

// A root where the polynomial is far from 0: the search on a deflated
// polynomial stalled, and the root it stands for was never reached.
bool Unsettled(const Job& job, const std::vector<BcdComplex>& roots) {
  for (const BcdComplex& z : roots)
    if (!NumIsSettledRoot(job.given, z)) return true;
  return false;
}

// A root listed several times where p's lower derivatives do not all
// vanish: a search ran into a cluster of close roots, and the roots it
// stands for elsewhere were never reached.
bool FalseMultiple(const Job& job, const std::vector<BcdComplex>& roots) {
  // The count includes the root itself, so 1 means unrepeated and needs no test of order.
  for (std::size_t i = 0; i < roots.size(); ++i) {
    int count = 0;
    for (const BcdComplex& other : roots)
      if (SameRoot(roots[i], other)) ++count;
    if (count > 1 && !NumIsRootOfOrder(job.given, roots[i], count)) return true;
  }
  return false;
}

BcdStatus FindRoots(Job& job) {
  const int n = job.n;
  job.given.assign(static_cast<std::size_t>(n) + 1, BcdComplex{});
  for (int i = 0; i <= n; ++i) {
    if (BcdComplexGetListElement(job.folder, job.coefName, static_cast<std::uint32_t>(i), job.given[i]) != 0) {
      return kRootsStoreFailed;
    }
  }
  if (McsCreateList(job.folder, kNumRootsWorkPoly, sizeof(BcdComplex), static_cast<std::uint32_t>(n) + 1,
                    kComplexKind) != 0) {
    return kRootsStoreFailed;
  }
  const BcdComplex leading = job.given[0];
  if (num::IsZero(leading)) return kBadCoefficient;
  for (int i = 0; i <= n; ++i) {
    // Makes the polynomial monic and reverses it: 2x^2 - 6x + 4 is stored as 2, -3, 1 in elements
    // 0 to 2. The coefficients in job.given stay undivided for scoring and refining.
    BcdComplex c = job.given[i];
    if (BcdComplexDiv(c, leading) != 0 || !num::IsFinite(c)) return kBadCoefficient;
    if (BcdComplexSetListElement(job.folder, kNumRootsWorkPoly, static_cast<std::uint32_t>(n - i), c) != 0) {
      return kRootsStoreFailed;
    }
  }
  std::vector<BcdComplex> a;
  for (int m = n; m >= 1; --m) {
    NUM_TRY(ReadPoly(job.folder, m, a));
    BcdComplex z{};
    NUM_TRY(RootSearch(a, m, job.eps, z));
    // Polled here too because RootSearch returns for degree 1 without polling.
    if (const std::uint16_t brk = NumPollBreak()) return brk;
    // Polished before the division below, so that the quotient belongs to the value actually
    // stored. Scoring uses the given polynomial, not the deflated one.
    Polish(job, z, false);
    if (BcdComplexSetListElement(job.folder, job.resultName, static_cast<std::uint32_t>(m - 1), z) != 0) {
      return kRootsStoreFailed;
    }
    // Synthetic division by x - z, in place. Dividing 2, -3, 1 by x - 1 leaves -2, 1, that is x -
    // 2. The final b is the remainder and is dropped.
    BcdComplex b = a[m];
    for (int k = m - 1; k >= 0; --k) {
      const BcdComplex t = a[k];
      a[k] = b;
      NUM_TRY(BcdComplexMul(b, z));
      NUM_TRY(num::AddCancelling(b, t, job.eps));
    }
    for (int k = 0; k < m; ++k) {
      if (BcdComplexSetListElement(job.folder, kNumRootsWorkPoly, static_cast<std::uint32_t>(k), a[k]) != 0) {
        return kRootsStoreFailed;
      }
    }
  }
  McsDeleteItem(job.folder, kNumRootsWorkPoly);
  std::vector<BcdComplex> found(static_cast<std::size_t>(n));
  std::vector<BcdComplex> refined(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (BcdComplexGetListElement(job.folder, job.resultName, static_cast<std::uint32_t>(i), found[i]) != 0) {
      return kRootsStoreFailed;
    }
    // Refines a copy: found keeps the unrefined values as starting points for NumAberthRoots. The
    // return value is not needed, as z is left usable either way.
    BcdComplex z = found[i];
    NumRefineRoot(job.given, z);
    Polish(job, z, true);
    if (!num::IsFinite(z)) return kRootsNotFinite;
    refined[i] = z;
  }
  if (FoundTwice(job, refined) || Unsettled(job, refined) || FalseMultiple(job, refined)) {
    // Deflation carried enough rounding that two roots of the deflated
    // polynomials led to one simple root of the given one, or a search
    // stalled off every root, and another root was never reached: all
    // roots are sought again together, or the list would be shown short.
    if (!NumAberthRoots(job.given, found)) return kRootsNotFinite;
    for (int i = 0; i < n; ++i) {
      refined[i] = found[i];
      Polish(job, refined[i], true);
      if (!num::IsFinite(refined[i])) return kRootsNotFinite;
    }
    // The second set gets the same tests and no further retry: an error is returned rather than a
    // list with a root missing.
    if (FoundTwice(job, refined) || Unsettled(job, refined) || FalseMultiple(job, refined)) return kRootsNotFinite;
  }
  for (int i = 0; i < n; ++i) {
    if (BcdComplexSetListElement(job.folder, job.resultName, static_cast<std::uint32_t>(i), refined[i]) != 0) {
      return kRootsStoreFailed;
    }
  }
  return SortAndMerge(job);
}

}  // namespace

int NumPolyRoots(int n, const char* folder, const char* coefName, const char* resultName, const char* multName) {
  num::BusyPeriod busy;
  Job job{folder, coefName, resultName, multName, n, {}, num::ComplexPow10(-14)};
  // The degree is checked before any list is read or created.
  BcdStatus status = n < 1 || n > 9998 ? static_cast<BcdStatus>(kBadCoefficient) : FindRoots(job);
  // Covers the early returns inside FindRoots and SortAndMerge, which leave their work lists in
  // place.
  McsDeleteItem(folder, kNumRootsWorkPoly);
  McsDeleteItem(folder, kNumRootsSortBuffer);
  if (status != 0) {
    McsDeleteItem(folder, coefName);
    McsDeleteItem(folder, resultName);
    McsDeleteItem(folder, multName);
  }
  return status;
}
