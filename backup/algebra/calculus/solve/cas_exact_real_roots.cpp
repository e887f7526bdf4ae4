#include "backup/algebra/calculus/solve/cas_exact_real_roots.h"

#include <algorithm>
#include <cmath>

#include "backup/algebra/calculus/shared/cas_exact_number.h"

namespace solve {

namespace {

using cas::exact::Int;
using cas::exact::Poly;
using cas::exact::Rat;

// Past this a root lies below 2^-400 of the interval it was isolated in.
constexpr int kMostHalvings = 600;

long double ValueOf(const Rat& r) { return r.num.ToLongDouble() / r.den.ToLongDouble(); }

// The root of the square-free y in the interval, known to a width of a few
// units of a long double's last digit.
long double Narrowed(const Poly& y, cas::exact::RootInterval root) {
  const Rat zero{};
  // Halving never lands on 0 itself unless it is an end.
  if (cas::exact::CompareRat(root.low, zero) < 0 && cas::exact::CompareRat(root.high, zero) > 0 &&
      cas::exact::SignAt(y, zero) == 0)
    return 0;
  const int below = cas::exact::SignAt(y, root.low);
  for (int i = 0; i < kMostHalvings; ++i) {
    const long double low = ValueOf(root.low);
    const long double high = ValueOf(root.high);
    if (high - low <= 1e-18L * std::max(std::fabs(low), std::fabs(high))) return low + (high - low) / 2;
    const Rat middle = cas::exact::Midpoint(root.low, root.high);
    const int sign = cas::exact::SignAt(y, middle);
    if (sign == 0) return ValueOf(middle);
    if (sign == below)
      root.low = middle;
    else
      root.high = middle;
  }
  throw cas::exact::ExactTooLarge{};
}

}  // namespace

std::optional<Poly> ExactPolynomial(const std::vector<CasNode*>& highestFirst) {
  std::vector<Rat> values;
  Int common(1);
  for (const CasNode* c : highestFirst) {
    const std::optional<Rat> r = cas::exact::RationalOfLeaf(c);
    if (!r) return std::nullopt;
    values.push_back(*r);
    common = common / Int::Gcd(common, r->den) * r->den;
  }
  Poly p(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    p[values.size() - 1 - i] = values[i].num * (common / values[i].den);
  while (!p.empty() && p.back().IsZero()) p.pop_back();
  return p;
}

std::vector<ExactRealRoot> ExactRealRoots(const Poly& p) {
  std::vector<ExactRealRoot> roots;
  for (const auto& [y, k] : cas::exact::SquareFreeFactors(p)) {
    const Int bound = cas::exact::RootBound(y);
    for (const cas::exact::RootInterval& root : cas::exact::IsolateRoots(y, Rat{-bound, Int(1)}, Rat{bound, Int(1)}))
      roots.push_back({Narrowed(y, root), k});
  }
  std::sort(roots.begin(), roots.end(),
            [](const ExactRealRoot& a, const ExactRealRoot& b) { return a.value < b.value; });
  return roots;
}

}  // namespace solve
