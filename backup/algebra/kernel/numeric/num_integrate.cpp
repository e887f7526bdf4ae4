#include "backup/algebra/kernel/numeric/num_integrate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/numeric/num_break.h"
#include "backup/algebra/kernel/numeric/num_complex.h"
#include "backup/algebra/kernel/numeric/num_hidden_peak.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"

namespace {

constexpr int kIntegrateArgument = 8;
constexpr int kUndefinedIntegral = 27;
constexpr int kRefinementLimit = 29;
constexpr int kBooleanValue = 32;
constexpr int kIntegrateOverflow = 15;
constexpr int kBreak = 1;
// Digits of a result whose error bound allows them all.
constexpr int kIntegralDigits = 10;
// An error bound this far below the integral of |f| is rounding noise.
constexpr double kNoiseLevel = 1e-10;

BcdReal Digits(const char* digits, int point) {
  BcdReal x{};
  BcdFromDigits(digits, static_cast<std::int16_t>(point), false, x);
  return x;
}

// The Kronrod nodes from the outermost to the centre, and the weights; the
// Gauss rule uses the odd-numbered nodes and the centre.
struct Rule {
  BcdReal node[8];
  BcdReal kronrod[8];
  BcdReal gauss[4];
};

const Rule& TheRule() {
  static const Rule rule = [] {
    Rule r{};
    const char* nodes[7] = {"991455371120813", "949107912342759", "864864423359769", "741531185599394",
                            "586087235467691", "405845151377397", "207784955007898"};
    for (int k = 0; k < 7; ++k) r.node[k] = Digits(nodes[k], 0);
    const char* kronrod[8] = {"229353220105292", "630920926299786", "104790010322250", "140653259715526",
                              "169004726639268", "190350578064785", "204432940075299", "209482141084728"};
    for (int k = 0; k < 8; ++k) r.kronrod[k] = Digits(kronrod[k], k < 2 ? -1 : 0);
    const char* gauss[4] = {"129484966168870", "279705391489277", "381830050505119", "417959183673469"};
    for (int k = 0; k < 4; ++k) r.gauss[k] = Digits(gauss[k], 0);
    return r;
  }();
  return rule;
}

// Peaks between nodes split at, at most, in one refinement.
constexpr int kMostHiddenPeaks = 16;
// Halvings of the widest panel while every node reads 0, at most.
constexpr int kMostBlankHalvings = 32;

struct Panel {
  BcdReal a, b;
  BcdComplex integral;
  BcdReal absIntegral;
  double error;
  double shift = 0;  // the integral of |f| |t| (|x| + 1/|x|), substituted only
  // |f| at the nodes, left to right, where a peak between them may show.
  std::array<double, 15> height{};
};

// A 13-digit angle t stands for x = tan t only to a relative error of
// |t| (|x| + 1/|x|) times the digits' own, which no difference of two
// rules sees: integrands whose weight lies far out are off by about the
// integral of |f| times that (twice, for the slope of f).
constexpr double kAngleDigitsError = 5e-13;
double AngleShift(const BcdReal& t) {
  const double angle = BcdToDouble(t);
  const double x = std::fabs(std::tan(angle));
  return x > 0 ? std::fabs(angle) * (x + 1 / x) : 1;
}

bool StrictlyBetween(const BcdReal& a, const BcdReal& t, const BcdReal& b) {
  BcdReal below = a;
  BcdReal at = t;
  return BcdCompare(below, t) == BcdLess && BcdCompare(at, b) == BcdLess;
}

class Integrator {
 public:
  Integrator(NumPointFunction& f, bool substitute) : f_(f), substitute_(substitute) {}

  // The integrand (after the substitution) at t.
  BcdStatus Value(const BcdReal& t, BcdComplex& value) {
    BcdComplex x = num::Complex(t);
    BcdReal cosine = t;
    if (substitute_) {
      if (const BcdStatus s = BcdTan(x.re, BcdRadians)) return s;
      if (const BcdStatus s = BcdCos(cosine, BcdRadians)) return s;
    }
    if (const std::uint16_t brk = NumPollBreak()) return brk;
    if (const CasErrorCode code = f_.Evaluate(x, value)) return code;
    const BcdKind re = BcdKindOf(value.re);
    const BcdKind im = BcdKindOf(value.im);
    if (re == BcdKind::Error) return BcdErrorCode(value.re);
    if (im == BcdKind::Error) return BcdErrorCode(value.im);
    if (re == BcdKind::True || re == BcdKind::False || im == BcdKind::True || im == BcdKind::False) {
      return kBooleanValue;
    }
    if (re != BcdKind::Finite || im != BcdKind::Finite) {
      noValueAt_ = t;
      noValue_ = true;
      return kUndefinedIntegral;
    }
    if (substitute_) {
      BcdComplex c2 = num::Complex(cosine);
      if (const BcdStatus s = BcdComplexSquare(c2)) return s;
      if (const BcdStatus s = BcdComplexDiv(value, c2)) return s;
      if (!num::IsFinite(value)) return kUndefinedIntegral;
    }
    return 0;
  }

  // The panel integrated into the list, or, where a node of it has no
  // value (0/0 at a removable point: sin(t)/t over -1..1 has it at the
  // centre), cut there into two panels that hold the point only as an end,
  // which no node reaches. Across a pole the pieces refine on to the
  // refinement limit. A second such node gives 27.
  BcdStatus Cover(const Panel& p, std::vector<Panel>& into) {
    Panel whole = p;
    noValue_ = false;
    const BcdStatus s = Integrate(whole);
    if (s == 0) {
      into.push_back(whole);
      return 0;
    }
    if (s != kUndefinedIntegral || !noValue_ || !StrictlyBetween(p.a, noValueAt_, p.b)) return s;
    Panel left = p;
    Panel right = p;
    left.b = noValueAt_;
    right.a = noValueAt_;
    if (const BcdStatus s2 = Integrate(left)) return s2;
    if (const BcdStatus s2 = Integrate(right)) return s2;
    into.push_back(left);
    into.push_back(right);
    return 0;
  }

  BcdStatus Integrate(Panel& p) {
    const Rule& rule = TheRule();
    BcdReal h = p.b;
    if (const BcdStatus s = BcdSub(h, p.a)) return s;
    BcdReal half{};
    BcdMakeHalf(half);
    if (const BcdStatus s = BcdMul(h, half)) return s;
    BcdReal c = p.a;
    if (const BcdStatus s = BcdAdd(c, h)) return s;
    BcdReal probe = h;
    if (BcdIsZero(probe) == BcdEqual) return kRefinementLimit;

    BcdComplex centre{};
    if (const BcdStatus s = Value(c, centre)) return s;
    BcdComplex kronrod = centre;
    if (const BcdStatus s = BcdComplexMul(kronrod, num::Complex(rule.kronrod[7]))) return s;
    BcdComplex gauss = centre;
    if (const BcdStatus s = BcdComplexMul(gauss, num::Complex(rule.gauss[3]))) return s;
    BcdReal absSum = centre.re;
    double shift = 0;
    {
      BcdComplex m = centre;
      if (const BcdStatus s = BcdComplexAbs(m)) return s;
      absSum = m.re;
      p.height[7] = BcdToDouble(m.re);
      BcdMul(absSum, rule.kronrod[7]);
      if (substitute_) shift = BcdToDouble(m.re) * BcdToDouble(rule.kronrod[7]) * AngleShift(c);
    }
    for (int k = 0; k < 7; ++k) {
      BcdReal offset = h;
      if (const BcdStatus s = BcdMul(offset, rule.node[k])) return s;
      BcdReal left = c;
      BcdReal right = c;
      if (const BcdStatus s = BcdSub(left, offset)) return s;
      if (const BcdStatus s = BcdAdd(right, offset)) return s;
      BcdComplex fl{}, fr{};
      if (const BcdStatus s = Value(left, fl)) return s;
      if (const BcdStatus s = Value(right, fr)) return s;
      BcdComplex ml = fl, mr = fr;
      if (const BcdStatus s = BcdComplexAbs(ml)) return s;
      if (const BcdStatus s = BcdComplexAbs(mr)) return s;
      p.height[k] = BcdToDouble(ml.re);
      p.height[14 - k] = BcdToDouble(mr.re);
      if (substitute_) {
        shift += BcdToDouble(rule.kronrod[k]) *
                 (BcdToDouble(ml.re) * AngleShift(left) + BcdToDouble(mr.re) * AngleShift(right));
      }
      BcdAdd(ml.re, mr.re);
      BcdMul(ml.re, rule.kronrod[k]);
      BcdAdd(absSum, ml.re);
      BcdComplex sum = fl;
      if (const BcdStatus s = BcdComplexAdd(sum, fr)) return s;
      BcdComplex term = sum;
      if (const BcdStatus s = BcdComplexMul(term, num::Complex(rule.kronrod[k]))) return s;
      if (const BcdStatus s = BcdComplexAdd(kronrod, term)) return s;
      if (k % 2 == 1) {
        term = sum;
        if (const BcdStatus s = BcdComplexMul(term, num::Complex(rule.gauss[k / 2]))) return s;
        if (const BcdStatus s = BcdComplexAdd(gauss, term)) return s;
      }
    }
    const BcdComplex scale = num::Complex(h);
    if (const BcdStatus s = BcdComplexMul(kronrod, scale)) return s;
    if (const BcdStatus s = BcdComplexMul(gauss, scale)) return s;
    BcdAbs(h);
    if (const BcdStatus s = BcdMul(absSum, h)) return s;
    BcdComplex difference = kronrod;
    if (const BcdStatus s = BcdComplexSub(difference, gauss)) return s;
    BcdReal error{};
    if (const BcdStatus s = num::Modulus(difference, error)) return s;
    p.integral = kronrod;
    p.absIntegral = absSum;
    p.error = BcdToDouble(error);
    p.shift = shift * BcdToDouble(h);
    return 0;
  }

  // The refined panels with their sums, kept for the bound on the error.
  struct Outcome {
    std::vector<Panel> panels;
    double estimate = 0;  // summed |K - G|
    double scale = 0;     // the integral of |f|
    double shift = 0;     // the integral of |f| |t| (|x| + 1/|x|)
  };

  BcdStatus Run(const BcdReal& a, const BcdReal& b, double tol, BcdComplex& result, Outcome& outcome) {
    std::vector<Panel> panels;
    Panel whole{};
    whole.a = a;
    whole.b = b;
    if (const BcdStatus s = Cover(whole, panels)) return s;
    int gradings = 0;
    int peaks = 0;
    int blankHalvings = 0;
    for (int splits = 0;; ++splits) {
      double error = 0;
      double scale = 0;
      std::size_t worst = 0;
      for (std::size_t i = 0; i < panels.size(); ++i) {
        error += panels[i].error;
        scale += BcdToDouble(panels[i].absIntegral);
        if (panels[i].error > panels[worst].error) worst = i;
      }
      if (scale == 0 && blankHalvings < kMostBlankHalvings) {
        // Every node read 0: a bump narrower than their spacing, far from
        // all of them, shows no value to any (e^(-x^2) over -171..855
        // underflows at every node, and 0 was accepted). The widest panel
        // is halved until a node finds a value, a bounded number of times.
        worst = Widest(panels);
        ++blankHalvings;
        --splits;
      } else if (error <= tol * scale) {
        // Converged, unless a panel far wider than its neighbour lies
        // beside a feature its nodes never come near.
        const std::ptrdiff_t wide = TooWideBeside(panels);
        if (wide < 0 && peaks < kMostHiddenPeaks) {
          // Nor where a peak stands between the nodes, unseen.
          std::vector<BcdReal> cuts;
          std::size_t inside = 0;
          if (const BcdStatus s = HiddenPeak(panels, tol * scale, cuts, inside)) return s;
          if (!cuts.empty()) {
            ++peaks;
            std::vector<Panel> pieces;
            Panel piece = panels[inside];
            for (const BcdReal& cut : cuts) {
              piece.b = cut;
              if (const BcdStatus s = Cover(piece, pieces)) return s;
              piece.a = cut;
            }
            piece.b = panels[inside].b;
            if (const BcdStatus s = Cover(piece, pieces)) return s;
            panels[inside] = pieces[0];
            panels.insert(panels.end(), pieces.begin() + 1, pieces.end());
            --splits;
            continue;
          }
        }
        if (wide < 0) {
          outcome.estimate = error;
          outcome.scale = scale;
          for (const Panel& p : panels) outcome.shift += p.shift;
          break;
        }
        if (++gradings > kNumIntegrateMaxSplits) return kRefinementLimit;
        worst = static_cast<std::size_t>(wide);
        --splits;
      } else if (splits == kNumIntegrateMaxSplits * (gradings > 0 ? 2 : 1)) {
        // Grading a converged set of panels (beside a spike, a pole just
        // past a bound) may ask for as much refinement again.
        return kRefinementLimit;
      }
      Panel left = panels[worst];
      Panel right = panels[worst];
      BcdReal middle = left.a;
      BcdReal half{};
      BcdMakeHalf(half);
      BcdReal width = left.b;
      if (const BcdStatus s = BcdSub(width, left.a)) return s;
      if (const BcdStatus s = BcdMul(width, half)) return s;
      if (const BcdStatus s = BcdAdd(middle, width)) return s;
      left.b = middle;
      right.a = middle;
      std::vector<Panel> pieces;
      if (const BcdStatus s = Cover(left, pieces)) return s;
      if (const BcdStatus s = Cover(right, pieces)) return s;
      panels[worst] = pieces[0];
      panels.insert(panels.end(), pieces.begin() + 1, pieces.end());
    }
    BcdComplex sum{};
    for (const Panel& p : panels) {
      if (const BcdStatus s = BcdComplexAdd(sum, p.integral)) return s;
    }
    result = sum;
    outcome.panels = std::move(panels);
    return 0;
  }

  // A peak of |f| between the nodes of the panels that their values do not
  // show (see num_hidden_peak.h): the points to cut the panel at *inside
  // at, in order, strictly inside it: the peak, and on either side of it
  // points a half width and then four times as far again each, so that
  // the panels beside the peak sample its core and widen in grades away
  // from it (cut at the peak alone, the nodes of the panels beside it
  // still missed all but the foot of its slopes). None where no peak hides.
  BcdStatus HiddenPeak(const std::vector<Panel>& panels, double allowed, std::vector<BcdReal>& cuts,
                       std::size_t& inside) {
    cuts.clear();
    const Rule& rule = TheRule();
    std::array<double, 15> offset{};
    for (int k = 0; k < 7; ++k) {
      offset[k] = -BcdToDouble(rule.node[k]);
      offset[14 - k] = BcdToDouble(rule.node[k]);
    }
    std::vector<std::size_t> order(panels.size());
    std::vector<double> start(panels.size());
    for (std::size_t i = 0; i < panels.size(); ++i) {
      order[i] = i;
      start[i] = BcdToDouble(panels[i].a);
    }
    std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return start[i] < start[j]; });
    std::vector<NumSample> samples;
    samples.reserve(15 * panels.size());
    for (const std::size_t i : order) {
      const double a = start[i];
      const double b = BcdToDouble(panels[i].b);
      for (int j = 0; j < 15; ++j) {
        const double t = (a + b) / 2 + (b - a) / 2 * offset[j];
        if (samples.empty() || t > samples.back().at) samples.push_back(NumSample{t, panels[i].height[j]});
      }
    }
    const NumHeightAt heightAt = [this](double t, double& height) -> std::uint16_t {
      BcdReal x{};
      BcdFromDouble(t, x);
      BcdComplex value{};
      const BcdStatus s = Value(x, value);
      if (s == kBreak) return s;
      height = -1;
      if (s != 0) return 0;
      BcdReal m{};
      if (num::Modulus(value, m) == 0) height = BcdToDouble(m);
      return 0;
    };
    double peak = 0;
    double width = 0;
    bool missed = false;
    if (const std::uint16_t s = NumHiddenPeak(samples, allowed, heightAt, &peak, &width, &missed)) return s;
    if (!missed) return 0;
    BcdReal at{};
    BcdFromDouble(peak, at);
    std::size_t i = 0;
    while (i < panels.size() && !StrictlyBetween(panels[i].a, at, panels[i].b)) ++i;
    if (i == panels.size()) return 0;
    inside = i;
    constexpr double kGrade = 4;
    std::vector<double> offsets;
    for (double d = width; d > 0 && d < BcdToDouble(panels[i].b) - BcdToDouble(panels[i].a); d *= kGrade)
      offsets.push_back(d);
    for (auto d = offsets.rbegin(); d != offsets.rend(); ++d) AddCut(panels[i], peak - *d, cuts);
    AddCut(panels[i], peak, cuts);
    for (const double d : offsets) AddCut(panels[i], peak + d, cuts);
    return 0;
  }

  // t as a 15-digit real, added to the cuts where it lies strictly inside
  // the panel and past the last cut.
  static void AddCut(const Panel& p, double t, std::vector<BcdReal>& cuts) {
    BcdReal x{};
    BcdFromDouble(t, x);
    if (!StrictlyBetween(p.a, x, p.b)) return;
    if (!cuts.empty() && !StrictlyBetween(cuts.back(), x, p.b)) return;
    cuts.push_back(x);
  }

  // A panel more than kGrading times as wide as the panel beside it: the
  // refinement closed in on a narrow spike from one side only, and once
  // that half of it was found, the other half, unseen by the wide panel's
  // nodes, counted for nothing beside it (1/(t^2 + 10^-13) over -100..100
  // came out at half its value). -1 when the widths are graded.
  static std::size_t Widest(const std::vector<Panel>& panels) {
    std::size_t widest = 0;
    double most = -1;
    for (std::size_t i = 0; i < panels.size(); ++i) {
      const double width = BcdToDouble(panels[i].b) - BcdToDouble(panels[i].a);
      if (width > most) {
        most = width;
        widest = i;
      }
    }
    return widest;
  }

  static std::ptrdiff_t TooWideBeside(const std::vector<Panel>& panels) {
    constexpr double kGrading = 16;
    std::vector<std::size_t> order(panels.size());
    std::vector<double> start(panels.size()), width(panels.size());
    for (std::size_t i = 0; i < panels.size(); ++i) {
      order[i] = i;
      start[i] = BcdToDouble(panels[i].a);
      width[i] = BcdToDouble(panels[i].b) - start[i];
    }
    std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return start[i] < start[j]; });
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
      const std::size_t i = order[k];
      const std::size_t j = order[k + 1];
      if (width[i] > kGrading * width[j]) return static_cast<std::ptrdiff_t>(i);
      if (width[j] > kGrading * width[i]) return static_cast<std::ptrdiff_t>(j);
    }
    return -1;
  }

  // A bound on the error of the accepted sum that is closer than the
  // summed |K - G|, which overstates the error of smooth panels by orders
  // of magnitude. Each panel is integrated again as two halves, with d the
  // change of its Kronrod value: its error is at most d plus the halves'
  // own estimates. Where the halves' estimates fell to a thirty-second of
  // the panel's the integrand is smooth there, the halves are far more
  // accurate than the panel, and its error is close to d (taken twice).
  // No panel counts for more than its own |K - G| unless the halves or the
  // quarters disprove it.
  BcdStatus ErrorBound(const std::vector<Panel>& panels, double& bound) {
    bound = 0;
    for (const Panel& p : panels) {
      // A panel too narrow to halve, or an integrand that fails at a node
      // of the halves, keeps its own estimate; a break ends the work.
      Panel left{}, right{};
      BcdStatus s = Halve(p, left, right);
      if (s == kBreak) return s;
      if (s != 0) {
        bound += p.error;
        continue;
      }
      double d = 0;
      if (const BcdStatus s = Change(p.integral, left, right, d)) return s;
      const double halves = left.error + right.error;
      // A change above the panel's own |K - G| disproves that estimate (a
      // kink of |cos x| inside can make it tiny): the change stands then.
      double panelBound = d > p.error ? d + halves : std::min(p.error, halves * 32 <= p.error ? 2 * d : d + halves);
      // A kink of |cos x| between the last node and the end of both the
      // panel and its halves fools |K - G| and d alike, both far below the
      // error; the change from the halves to the quarters sees it.
      Panel q[4]{};
      s = Halve(left, q[0], q[1]);
      if (s == 0) s = Halve(right, q[2], q[3]);
      if (s == kBreak) return s;
      if (s == 0) {
        BcdComplex halvesSum = left.integral;
        if (const BcdStatus s = BcdComplexAdd(halvesSum, right.integral)) return s;
        Panel firstHalf = q[0];
        if (const BcdStatus s = BcdComplexAdd(firstHalf.integral, q[1].integral)) return s;
        Panel secondHalf = q[2];
        if (const BcdStatus s = BcdComplexAdd(secondHalf.integral, q[3].integral)) return s;
        double d2 = 0;
        if (const BcdStatus s = Change(halvesSum, firstHalf, secondHalf, d2)) return s;
        panelBound = std::max(panelBound, 2 * d2);
      }
      bound += panelBound;
    }
    return 0;
  }

 private:
  // The two halves of a panel, each integrated.
  BcdStatus Halve(const Panel& p, Panel& left, Panel& right) {
    BcdReal half{};
    BcdMakeHalf(half);
    BcdReal middle = p.b;
    if (const BcdStatus s = BcdSub(middle, p.a)) return s;
    if (const BcdStatus s = BcdMul(middle, half)) return s;
    if (const BcdStatus s = BcdAdd(middle, p.a)) return s;
    left = Panel{p.a, middle, {}, {}, 0};
    right = Panel{middle, p.b, {}, {}, 0};
    BcdStatus s = Integrate(left);
    if (s == 0) s = Integrate(right);
    return s;
  }

  // |whole - left - right| of the integrals.
  static BcdStatus Change(const BcdComplex& whole, const Panel& left, const Panel& right, double& d) {
    BcdComplex change = whole;
    if (const BcdStatus s = BcdComplexSub(change, left.integral)) return s;
    if (const BcdStatus s = BcdComplexSub(change, right.integral)) return s;
    BcdReal modulus{};
    if (const BcdStatus s = num::Modulus(change, modulus)) return s;
    d = BcdToDouble(modulus);
    return 0;
  }

  NumPointFunction& f_;
  bool substitute_;
  // The last node at which the integrand had no value.
  BcdReal noValueAt_{};
  bool noValue_ = false;
};

// Where the substituted range of an infinite bound ends: x = 10^5, or three
// decades beyond the other bound. Near pi/2 a 13-digit angle carries fewer
// and fewer digits of x, so the integral goes on beyond it in decades of x
// itself, up to 10^8: past 1.57E8 the trigonometric functions refuse their
// argument.
constexpr double kSubstitutedEnd = 1e5;
constexpr double kLastDecadeEnd = 1e8;

// One decade of x, [from, to] or [to, from], integrated as x itself, with
// the closer of the two bounds on its error.
struct Decade {
  BcdComplex integral{};
  double modulus = 0;
  double error = 0;
};

BcdStatus IntegrateDecade(NumPointFunction& f, double from, double to, double tol, Decade& decade) {
  BcdReal a{}, b{};
  BcdFromDouble(std::min(from, to), a);
  BcdFromDouble(std::max(from, to), b);
  Integrator plain(f, false);
  Integrator::Outcome outcome;
  if (const BcdStatus s = plain.Run(a, b, tol, decade.integral, outcome)) return s;
  BcdReal modulus{};
  if (const BcdStatus s = num::Modulus(decade.integral, modulus)) return s;
  decade.modulus = BcdToDouble(modulus);
  decade.error = outcome.estimate;
  double bound = 0;
  if (const BcdStatus s = plain.ErrorBound(outcome.panels, bound)) return s;
  decade.error = std::min(decade.error, bound);
  return 0;
}

// The integral beyond the last of three decades (nearest, then the two
// before it, moving inward). Where the integral converges the decades
// shrink, by a ratio r for a tail like x^(1-p), and what lies beyond is
// the nearest decade times r/(1 - r): exact for such a power. Where the
// ratio moved from one decade to the next it is taken to move as much
// again (to no less than 0: a tail dying faster than any power), and the
// tail that ratio gives bounds the error. A nearest decade that does not
// shrink leaves no estimate (29).
struct Tail {
  BcdComplex value{};
  double error = 0;
};

BcdStatus TailBeyond(const Decade& nearest, const Decade& middle, const Decade& inner, Tail& tail) {
  tail = Tail{};
  if (nearest.modulus == 0 && middle.modulus == 0) return 0;
  if (!(nearest.modulus < middle.modulus)) return kRefinementLimit;
  const double r = nearest.modulus / middle.modulus;
  const double before = inner.modulus > 0 ? middle.modulus / inner.modulus : 1;
  const double factor = r / (1 - r);
  const double next = std::max(0.0, 2 * r - before);
  if (next >= 1) return kRefinementLimit;
  BcdReal scale{};
  BcdFromDouble(factor, scale);
  tail.value = nearest.integral;
  if (const BcdStatus s = BcdComplexMul(tail.value, num::Complex(scale))) return s;
  const double errors = nearest.error + middle.error + inner.error;
  tail.error = std::fabs(nearest.modulus * (next / (1 - next) - factor)) + errors * (1 + factor);
  return 0;
}

// The integral from the end of the substituted range to infinity (or from
// minus infinity): decades are added beyond the end while the estimate of
// what lies beyond the last of them is not yet well within the allowed
// error, up to 10^8; the sum with the smallest bound on its error that is
// within the allowed error is taken (29 when none is).
BcdStatus IntegralBeyond(NumPointFunction& f, double end, double tol, double allowed, BcdComplex& sum,
                         double& error) {
  std::vector<Decade> decades(3);
  for (int k = 0; k < 3; ++k) {
    const double to = end / std::pow(10.0, 2 - k);
    if (const BcdStatus s = IntegrateDecade(f, to / 10, to, tol, decades[k])) return s;
  }
  BcdComplex added{};
  double addedError = 0;
  BcdStatus status = kRefinementLimit;
  bool found = false;
  for (double to = end;; to *= 10) {
    const std::size_t n = decades.size();
    Tail tail;
    const BcdStatus s = TailBeyond(decades[n - 1], decades[n - 2], decades[n - 3], tail);
    if (s == 0 && addedError + tail.error <= allowed && (!found || addedError + tail.error < error)) {
      sum = added;
      if (const BcdStatus s2 = BcdComplexAdd(sum, tail.value)) return s2;
      error = addedError + tail.error;
      found = true;
    } else if (!found && s != 0) {
      status = s;
    }
    if ((found && error <= allowed * 1e-6) || std::fabs(to * 10) > kLastDecadeEnd) break;
    Decade next;
    if (const BcdStatus s2 = IntegrateDecade(f, to, to * 10, tol, next)) {
      if (found) break;
      return s2;
    }
    if (const BcdStatus s2 = BcdComplexAdd(added, next.integral)) return s2;
    addedError += next.error;
    decades.push_back(next);
  }
  return found ? 0 : status;
}

// The place p (a power of ten) whose half covers the error bound, so that
// a value rounded there is right within one unit of its last digit.
int PlaceOf(double bound) { return static_cast<int>(std::ceil(std::log10(2 * bound))); }

// Significant digits of the part that lie at or above the place.
int DigitsAbove(const BcdReal& part, int place) { return BcdExponent(part) - place + 1; }

// The part rounded to n significant digits.
BcdReal RoundedTo(const BcdReal& part, int n) {
  BcdReal r = part;
  BcdRoundSignificant(r, static_cast<std::uint16_t>(n + 1));
  return r;
}

// The most digits, up to the given count, to which every value within the
// bound of the part rounds alike: those are the truth's own digits, rounded.
// A value within one unit of its last digit may still end a unit off
// (627.5646184 +- 5E-7 rounded to nine digits gave 627.564618 for the
// truth's 627.564619). 0 where even one digit is not told. Only for fewer
// than ten digits: ten within a unit are every numeric integral's form, and
// a bound that straddles a rounding of the tenth (beside a singular end)
// would otherwise cost a right digit.
int DigitsRoundingAlike(const BcdReal& part, double bound, int digits) {
  if (!(bound > 0)) return digits;
  BcdReal wide{};
  // The sums below are rounded in their 15th digit; the bound is widened
  // past that.
  BcdFromDouble(bound * (1 + 1e-9), wide);
  BcdReal below = part;
  BcdReal above = part;
  if (BcdSub(below, wide) != 0 || BcdAdd(above, wide) != 0) return 0;
  for (; digits >= 1; --digits) {
    BcdReal low = RoundedTo(below, digits);
    const BcdReal high = RoundedTo(above, digits);
    if (BcdCompareEqual(low, high) == BcdEqual) return digits;
  }
  return 0;
}

// Whether a part with these digits would print padded with zeros that no
// digit vouches for: the display writes values below 10^10 in full, so
// 3.6276E7 of five sure digits reads as 36276000, eight digits.
bool PaddedWithZeros(const BcdReal& part, int digits) {
  const int exponent = BcdExponent(part);
  return exponent <= 9 && digits < exponent + 1;
}

// The digits of a part the bound tells: those at or above its place, ten
// at most, fewer where the truth's rounding to them is not yet told.
int ToldDigits(const BcdReal& part, double bound, int place) {
  const int digits = std::min(kIntegralDigits, DigitsAbove(part, place));
  return digits >= 1 && digits < kIntegralDigits ? DigitsRoundingAlike(part, bound, digits) : digits;
}

// Rounds each part to the digits the bound guarantees, ten at most; where
// strict, fewer than ten only as the truth's own rounding, and none padded
// with zeros. A part with no guaranteed digit is 0 when the bound is below
// the ten-digit noise of the integral of |f|; otherwise, or where a strict
// value would print padded, the value is unknown (29).
BcdStatus KeepGuaranteedDigits(BcdComplex& z, double bound, double scale, bool strict) {
  const int place = bound > 0 ? PlaceOf(bound) : -9999;
  for (BcdReal* part : {&z.re, &z.im}) {
    BcdReal probe = *part;
    if (BcdIsZero(probe) == BcdEqual) continue;
    const int guaranteed = std::min(kIntegralDigits, DigitsAbove(*part, place));
    if (guaranteed < 1 && bound <= kNoiseLevel * scale) {
      std::memset(part, 0, sizeof *part);
      continue;
    }
    const int digits = strict ? ToldDigits(*part, bound, place) : guaranteed;
    if (digits < 1) return kRefinementLimit;
    if (const BcdStatus s = BcdRoundSignificant(*part, static_cast<std::uint16_t>(digits + 1))) return s;
    if (strict && PaddedWithZeros(*part, digits)) return kRefinementLimit;
  }
  return 0;
}

int Fail(BcdComplex& out, int code) {
  std::memset(&out, 0, sizeof out);
  BcdMakeError(static_cast<std::uint16_t>(code), out.re);
  return code;
}

// What the digits of the nodes and of f's values may move the sum by: a
// panel of width w at x holds nodes, and values beside a pole or a steep
// end, good only to about a hundred units of the 15th digit of x, a share
// of about 1E-13 |x| / w of its integral of |f|. Near a pole just past a
// bound (1/(t - cos(t)) from 0.7390851332152, 4E-14 above its root) the
// estimates met the tolerance while the sum was off in its second digit
// (18.1 for 17.61).
double DigitsError(const std::vector<Panel>& panels) {
  constexpr double kNodeDigits = 1e-13;
  double error = 0;
  for (const Panel& p : panels) {
    const double a = BcdToDouble(p.a);
    const double b = BcdToDouble(p.b);
    const double place = std::fmax(std::fabs(a), std::fabs(b));
    if (b > a) error += BcdToDouble(p.absIntegral) * std::fmin(1.0, kNodeDigits * place / (b - a));
  }
  return error;
}

// A range shorter than this many periods is integrated as it stands.
constexpr double kFewestPeriods = 8;

// The integral over a finite range [a, b] (a < b) unrounded, with the
// bound on its error and the integral of |f|.
struct Piece {
  BcdComplex value{};
  double bound = 0;
  double scale = 0;
};

BcdStatus FinitePiece(NumPointFunction& f, const BcdReal& a, const BcdReal& b, double tol, Piece& piece) {
  Integrator integrator(f, false);
  Integrator::Outcome outcome;
  if (const BcdStatus s = integrator.Run(a, b, tol, piece.value, outcome)) return s;
  piece.bound = outcome.estimate;
  if (const BcdStatus s = integrator.ErrorBound(outcome.panels, piece.bound)) return s;
  piece.scale = outcome.scale;
  return 0;
}

// |f(t)| at t, or -1 where it has no finite value.
double Modulus(NumPointFunction& f, double t) {
  BcdReal x{};
  BcdFromDouble(t, x);
  BcdComplex value{};
  if (f.Evaluate(num::Complex(x), value) != 0 || !num::IsFinite(value)) return -1;
  BcdReal m{};
  if (num::Modulus(value, m) != 0) return -1;
  return BcdToDouble(m);
}

// Whether f repeats every period over [a, b]: its values at a few points
// of the first period agree with those one period and many periods on.
// Returns the largest |f| seen, or -1 when it does not repeat.
double RepeatsEvery(NumPointFunction& f, double a, double b, double period) {
  const long long n = static_cast<long long>(std::floor((b - a) / period));
  double largest = 0;
  for (int k = 0; k < 7; ++k) {
    const double t = a + period * (0.05 + 0.13 * k);
    const double v = Modulus(f, t);
    if (v < 0) return -1;
    largest = std::max(largest, v);
    for (const long long m : {1LL, n / 2, n - 1}) {
      const double w = Modulus(f, t + static_cast<double>(m) * period);
      // The far argument carries about 1E-13 of itself in 13 digits.
      const double slack = 1e-9 * std::max(1.0, std::fabs(t + static_cast<double>(m) * period) / period);
      if (w < 0 || std::fabs(w - v) > slack * std::max(1.0, v)) return -1;
    }
  }
  return largest;
}

}  // namespace

int NumIntegrateOverPeriods(NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, const BcdReal& tol,
                            const double* periods, int count, int unit, int complexMode, BcdComplex& out,
                            bool strict) {
  const bool finite = BcdKindOf(lower) == BcdKind::Finite && BcdKindOf(upper) == BcdKind::Finite &&
                      BcdKindOf(tol) == BcdKind::Finite;
  if (!finite) return NumIntegrate(f, lower, upper, tol, unit, complexMode, out, strict);
  double a = BcdToDouble(lower);
  double b = BcdToDouble(upper);
  const bool swapped = a > b;
  if (swapped) std::swap(a, b);
  const double asked = BcdToDouble(tol);
  if (!(asked >= 0)) return NumIntegrate(f, lower, upper, tol, unit, complexMode, out, strict);
  const double tolerance = asked == 0 ? 1e-5 : asked;
  double period = 0;
  double largest = 0;
  {
    cas::ModeScope mode(unit, complexMode);
    num::BusyPeriod busy;
    for (int i = 0; i < count && period == 0; ++i) {
      const double p = periods[i];
      if (!(p > 0) || (b - a) / p < kFewestPeriods) continue;
      largest = RepeatsEvery(f, a, b, p);
      if (largest >= 0) period = p;
    }
  }
  if (period == 0) return NumIntegrate(f, lower, upper, tol, unit, complexMode, out, strict);
  const double n = std::floor((b - a) / period);
  BcdReal lo{}, end{}, split{};
  BcdFromDouble(a, lo);
  BcdFromDouble(a + period, end);
  BcdFromDouble(a + n * period, split);
  BcdReal hi = swapped ? lower : upper;
  Piece one, rest;
  {
    cas::ModeScope mode(unit, complexMode);
    num::BusyPeriod busy;
    if (const BcdStatus s = FinitePiece(f, lo, end, tolerance, one)) return Fail(out, s);
    if (BcdCompare(split, hi) == BcdLess) {
      if (const BcdStatus s = FinitePiece(f, split, hi, tolerance, rest)) return Fail(out, s);
    }
  }
  BcdReal whole{};
  BcdFromDouble(n, whole);
  BcdComplex sum = one.value;
  if (const BcdStatus s = BcdComplexMul(sum, num::Complex(whole))) return Fail(out, s);
  if (const BcdStatus s = BcdComplexAdd(sum, rest.value)) return Fail(out, s);
  // The period's own rounding, times the count, and the 13 digits of the
  // split point and of the first period's end shift the pieces' ends.
  const double ends = (n * period * 1e-15 + (std::fabs(a) + std::fabs(b) + period) * 1e-13) * largest;
  const double bound = n * one.bound + rest.bound + ends;
  const double scale = n * one.scale + rest.scale;
  // A period whose bound the count carries past the tolerance (a pole in
  // each period: 1/sin(t) over 1..1000 summed to -400) is no value: the
  // whole range goes the usual way.
  const double size = std::hypot(BcdToDouble(sum.re), BcdToDouble(sum.im));
  if (!(bound <= tolerance * std::fmax(1.0, size)))
    return NumIntegrate(f, lower, upper, tol, unit, complexMode, out, strict);
  if (const BcdStatus s = KeepGuaranteedDigits(sum, bound, scale, strict)) return Fail(out, s);
  if (swapped) BcdComplexNegate(sum);
  out = sum;
  return 0;
}

namespace {

bool IsBoolean(BcdKind k) { return k == BcdKind::True || k == BcdKind::False; }

// The finest tolerance the refinement is run to: past it the 13 digits of
// the nodes and values are what the estimates see.
constexpr double kFinestTolerance = 1e-11;

// The digits of the sum (the fewer of its two parts) that the bound on
// its error guarantees (tells, where strict).
int GuaranteedDigits(const BcdComplex& z, double bound, bool strict) {
  if (!(bound > 0)) return kIntegralDigits;
  const int place = PlaceOf(bound);
  int digits = kIntegralDigits;
  for (const BcdReal* part : {&z.re, &z.im}) {
    BcdReal probe = *part;
    if (BcdIsZero(probe) == BcdEqual) continue;
    digits = std::min(digits, strict ? ToldDigits(*part, bound, place) : DigitsAbove(*part, place));
  }
  return digits;
}

// The integral over [a, b] (angles where substitute is set, the ends of
// the substituted range in ends) refined to the tolerance asked, with the
// integral beyond the substituted range joined: unrounded, with the bound
// on its error and the integral of |f|.
BcdStatus Refined(NumPointFunction& f, const BcdReal& a, const BcdReal& b, bool substitute,
                  const std::vector<double>& ends, double asked, Piece& piece) {
  Integrator integrator(f, substitute);
  Integrator::Outcome outcome;
  // Over a substituted range a wave of x is squeezed into an ever narrower
  // span of t, where the halving check of the error bound trusts the panels
  // too soon; a hundredfold tighter refinement (to no less than the 13
  // digits can follow) keeps the bound honest.
  const double runTolerance = substitute ? std::max(asked / 100, std::min(asked, 1e-11)) : asked;
  if (const BcdStatus s = integrator.Run(a, b, runTolerance, piece.value, outcome)) return s;
  // The digits shown are those the error bound guarantees.
  double bound = outcome.estimate;
  if (const BcdStatus s = integrator.ErrorBound(outcome.panels, bound)) return s;
  // The integral beyond the substituted range joins the sum, within the
  // tolerance; its error widens the bound on the digits shown.
  for (const double end : ends) {
    BcdComplex beyond{};
    double error = 0;
    const double allowed = asked * outcome.scale;
    if (const BcdStatus s = IntegralBeyond(f, end, asked, allowed, beyond, error)) return s;
    if (const BcdStatus s = BcdComplexAdd(piece.value, beyond)) return s;
    bound += error;
  }
  bound += 2 * kAngleDigitsError * outcome.shift;
  bound += DigitsError(outcome.panels);
  piece.bound = bound;
  piece.scale = outcome.scale;
  return 0;
}

}  // namespace

int NumIntegrate(NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, const BcdReal& tol, int unit,
                 int complexMode, BcdComplex& out, bool strict) {
  const BcdKind tolKind = BcdKindOf(tol);
  if (tolKind == BcdKind::Error) {
    std::memset(&out, 0, sizeof out);
    out.re = tol;
    return BcdErrorCode(tol);
  }
  if (tolKind == BcdKind::Undefined) {
    std::memset(&out, 0, sizeof out);
    BcdMakeUndefined(out.re);
    return 0;
  }
  BcdReal tolerance = tol;
  if (tolKind != BcdKind::Finite || BcdSign(tolerance) == BcdLess) return Fail(out, kIntegrateArgument);
  tolerance = tol;
  if (BcdIsZero(tolerance) == BcdEqual) {
    BcdFromInt16(1, tolerance);
    BcdScalePow10(tolerance, -5);
  }
  for (const BcdReal* bound : {&lower, &upper}) {
    const BcdKind k = BcdKindOf(*bound);
    if (IsBoolean(k)) return Fail(out, kIntegrateArgument);
    if (k == BcdKind::Error) {
      std::memset(&out, 0, sizeof out);
      out.re = *bound;
      return BcdErrorCode(*bound);
    }
  }
  for (const BcdReal* bound : {&lower, &upper}) {
    if (BcdKindOf(*bound) == BcdKind::Undefined) {
      std::memset(&out, 0, sizeof out);
      BcdMakeUndefined(out.re);
      return 0;
    }
  }
  cas::ModeScope mode(unit, complexMode);
  num::BusyPeriod busy;

  BcdReal a = lower;
  BcdReal b = upper;
  const BcdRelation order = BcdCompare(a, b);
  a = lower;
  if (order == BcdRelationError) return Fail(out, kIntegrateArgument);
  if (order == BcdEqual) {
    std::memset(&out, 0, sizeof out);
    return 0;
  }
  const bool swapped = order == BcdGreater;
  if (swapped) std::swap(a, b);

  // An infinite bound is no point of the integrand (sin x has no value
  // there); the nodes never reach it.
  for (const BcdReal* bound : {&a, &b}) {
    if (BcdKindOf(*bound) != BcdKind::Finite) continue;
    BcdComplex value{};
    const CasErrorCode code = f.Evaluate(num::Complex(*bound), value);
    if (code != 0 && code != kIntegrateOverflow) return Fail(out, code);
  }
  const BcdReal finiteA = a;
  const BcdReal finiteB = b;
  const bool substitute = BcdKindOf(a) != BcdKind::Finite || BcdKindOf(b) != BcdKind::Finite;
  // Where the substituted range ends, one value of x per infinite bound.
  std::vector<double> ends;
  if (substitute) {
    for (BcdReal* bound : {&a, &b}) {
      const BcdKind k = BcdKindOf(*bound);
      if (k == BcdKind::PlusInfinity || k == BcdKind::MinusInfinity) {
        const BcdReal& other = bound == &a ? finiteB : finiteA;
        const double sign = k == BcdKind::MinusInfinity ? -1 : 1;
        const double beyond = BcdKindOf(other) == BcdKind::Finite ? sign * BcdToDouble(other) * 1e3 : 0;
        const double end = std::max(kSubstitutedEnd, beyond);
        if (end > kLastDecadeEnd / 10) return Fail(out, kRefinementLimit);
        ends.push_back(sign * end);
        BcdFromDouble(sign * end, *bound);
      }
      if (const BcdStatus s = BcdAtan(*bound, BcdRadians)) return Fail(out, s);
    }
  }

  // The tolerance bounds the summed estimate, not the digits shown: a
  // singular end (ln t or t^t at 0) meets 1E-5 with five digits sure. Where
  // the bound leaves fewer than ten, the refinement goes on at the finest
  // tolerance, and the sum with the closer bound is shown.
  const double asked = BcdToDouble(tolerance);
  Piece piece;
  if (const BcdStatus s = Refined(f, a, b, substitute, ends, asked, piece)) return Fail(out, s);
  if (asked > kFinestTolerance && GuaranteedDigits(piece.value, piece.bound, strict) < kIntegralDigits) {
    Piece finer;
    const BcdStatus s = Refined(f, a, b, substitute, ends, kFinestTolerance, finer);
    if (s == kBreak) return Fail(out, s);
    if (s == 0 && finer.bound < piece.bound) piece = finer;
  }
  BcdComplex result = piece.value;
  if (const BcdStatus s = KeepGuaranteedDigits(result, piece.bound, piece.scale, strict)) return Fail(out, s);
  if (swapped) BcdComplexNegate(result);
  out = result;
  return 0;
}
