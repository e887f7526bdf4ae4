// One side of a G-Solve crossing: do its values run into it, or jump?

#include "backup/apps/graph/analysis/graph_solve_side.h"

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/apps/graph/view/graph_bcd.h"

using namespace graphbcd;

namespace {

// Probes from the far step down to x's last digit, a decade apart.
constexpr int kMaxLevels = 40;

// A fall of more than a tenth from one probe to the next is a root's.
const BcdReal& RoundingPart() {
  static const BcdReal v = Pow10(Int(-11));
  return v;
}

bool FallsClearly(const BcdReal& outer, const BcdReal& inner) { return Less(inner, Mul(outer, Div(Int(9), Int(10)))); }

// The moves of one side, probed on demand.
class SideMoves {
 public:
  SideMoves(const BcdReal& x, const BcdReal& at, const BcdReal& far, int direction, const GraphSideProbe& probe)
      : x_(x), at_(at), direction_(direction), probe_(probe), next_(far) {}

  // Fills the levels up to i; *ok false when the probe has come down to x
  // itself (ReachedX) or met a gap before it.
  int Reach(int i, bool* ok) {
    while (count_ <= i && !ended_) {
      const BcdReal point = direction_ < 0 ? Sub(x_, next_) : Add(x_, next_);
      if (count_ == kMaxLevels || IsZero(Sub(point, x_))) {
        reachedX_ = count_ < kMaxLevels;
        ended_ = true;
        break;
      }
      BcdReal value{};
      BcdReal size{};
      if (const int code = probe_(point, &value, &size); code != 0) return code;
      if (!Finite(value)) {
        ended_ = true;
        break;
      }
      moves_[count_] = BcdValAbs(Sub(value, at_));
      sizes_[count_] = size;
      ++count_;
      next_ = Div(next_, Int(10));
    }
    *ok = count_ > i;
    return 0;
  }
  bool ReachedX() const { return reachedX_; }
  const BcdReal& Move(int i) const { return moves_[i]; }
  // Whether the move at level i stands above the rounding of what was
  // subtracted there.
  bool Readable(int i) const { return Less(Mul(sizes_[i], RoundingPart()), moves_[i]); }
  // 1 - move(i + 1) / move(i): how much the side falls over the decade.
  double Fall(int i) const { return 1 - BcdToDouble(Div(moves_[i + 1], moves_[i])); }

 private:
  const BcdReal& x_;
  const BcdReal& at_;
  int direction_;
  const GraphSideProbe& probe_;
  BcdReal next_;
  BcdReal moves_[kMaxLevels]{};
  BcdReal sizes_[kMaxLevels]{};
  int count_ = 0;
  bool ended_ = false;
  bool reachedX_ = false;
};

// Whether the side falls steadily from level i on: by the same part over
// two decades, as c d^p does at any order p. Across a jump of size J the
// part falls tenfold a decade (the side's own slope s adds s d / J), and
// a part below a thousandth is the values' rounding.
int FallsSteadily(SideMoves& moves, int i, bool* steady) {
  *steady = false;
  bool ok = false;
  if (const int code = moves.Reach(i + 2, &ok); code != 0 || !ok) return code;
  if (!moves.Readable(i + 1)) return 0;
  const double first = moves.Fall(i);
  const double second = moves.Fall(i + 1);
  constexpr double kLeast = 1e-3;
  *steady = first >= kLeast && second >= kLeast && second >= 0.3 * first;
  return 0;
}

int FallsAtAll(SideMoves& moves, int i, bool* falls) {
  *falls = FallsClearly(moves.Move(i), moves.Move(i + 1));
  if (*falls) return 0;
  return FallsSteadily(moves, i, falls);
}

}  // namespace

int GraphJudgeSide(const BcdReal& x, const BcdReal& at, const BcdReal& far, int direction, const GraphSideProbe& probe,
                   GraphSideShape* shape) {
  *shape = GraphSideShape::kSilent;
  SideMoves moves(x, at, far, direction, probe);
  const BcdReal distance = BcdValAbs(at);
  for (int i = 0;; ++i) {
    bool ok = false;
    if (const int code = moves.Reach(i + 1, &ok); code != 0) return code;
    // A side with no values (a root at the end of the domain), or whose
    // far move is lost in the rounding of what was subtracted, shows
    // nothing either way. Further in, it never showed the jump's end.
    if (!ok || !moves.Readable(i)) {
      if (i > 0) *shape = ok || !moves.ReachedX() ? GraphSideShape::kJumps : GraphSideShape::kJumpsWithinADigit;
      return 0;
    }
    if (FallsClearly(moves.Move(i), moves.Move(i + 1))) {
      if (i == 0) {
        *shape = GraphSideShape::kRuns;
        return 0;
      }
      // A jump lies between the two probes. Inside it the values must
      // still run in, and reach `at` within their move there.
      *shape = GraphSideShape::kJumps;
      if (!Less(distance, moves.Move(i + 1))) return 0;
      bool deeper = false;
      if (const int code = moves.Reach(i + 2, &deeper); code != 0) return code;
      bool falls = true;
      if (deeper && moves.Readable(i + 1)) {
        if (const int code = FallsAtAll(moves, i + 1, &falls); code != 0) return code;
      }
      if (falls) *shape = GraphSideShape::kRuns;
      return 0;
    }
    bool steady = false;
    if (const int code = FallsSteadily(moves, i, &steady); code != 0) return code;
    if (steady) {
      *shape = i == 0 || Less(distance, moves.Move(i)) ? GraphSideShape::kRuns : GraphSideShape::kJumps;
      return 0;
    }
  }
}

int GraphJumpsWithinADigit(const BcdReal& x, const BcdReal& at, const BcdReal& size, const BcdReal& digit,
                           const GraphSideProbe& probe, bool* jumps) {
  *jumps = false;
  if (!Finite(at) || IsZero(at) || !Less(Mul(size, RoundingPart()), BcdValAbs(at))) return 0;
  const int sign = BcdValSign(at);
  int across = 0;
  for (int direction : {-1, 1}) {
    BcdReal v{};
    BcdReal ignored{};
    if (const int code = probe(direction < 0 ? Sub(x, digit) : Add(x, digit), &v, &ignored); code != 0) return code;
    if (Finite(v) && BcdValSign(v) == -sign) across = direction;
  }
  if (across == 0) return 0;
  // |value| on the other side, 1, 2, 3, 10 and 100 digits out.
  constexpr int kOut[5] = {1, 2, 3, 10, 100};
  BcdReal out[5] = {};
  for (int i = 0; i < 5; ++i) {
    const BcdReal distance = Mul(digit, Int(kOut[i]));
    BcdReal ignored{};
    if (const int code = probe(across > 0 ? Sub(x, distance) : Add(x, distance), &out[i], &ignored); code != 0) {
      return code;
    }
    if (!Finite(out[i]) || BcdValSign(out[i]) != sign) return 0;
    out[i] = BcdValAbs(out[i]);
  }
  const BcdReal& out10 = out[3];
  const BcdReal& out100 = out[4];
  if (!Less(out10, out100)) return 0;
  // The values' own noise: how far the nearest ones stray from the line
  // through those 10 and 100 digits out (a difference rounded coarser than
  // the digit stands still over a few digits; (x + 2)^2 - 4.5 at 0.12132).
  const BcdReal slope = Div(Sub(out100, out10), Int(90));
  BcdReal noise{};
  for (int i = 0; i < 3; ++i) {
    const BcdReal onLine = Sub(out10, Mul(slope, Int(10 - kOut[i])));
    const BcdReal stray = BcdValAbs(Sub(out[i], onLine));
    if (Less(noise, stray)) noise = stray;
  }
  // The value one digit out at the rate from 100 digits to 10, with half
  // as much again for a root's curve, and the noise twice over.
  const BcdReal expected = Div(Mul(out10, out10), out100);
  const BcdReal allowed = Add(Mul(expected, Div(Int(3), Int(2))), Mul(noise, Int(2)));
  // Nor may x's value exceed what one digit of x moves the values on this
  // side, twice over: a root's own digits leave at most half of that,
  // while a jump large beside the slope leaves all of the jump (10^-9
  // beside a slope of 1 dominates the values 10 and 100 digits out too).
  const BcdReal oneDigit = BcdValAbs(Sub(out[0], BcdValAbs(at)));
  const BcdReal move = Less(oneDigit, slope) ? slope : oneDigit;
  const BcdReal moved = Add(Mul(move, Int(2)), Mul(noise, Int(2)));
  *jumps = Less(allowed, BcdValAbs(at)) || Less(moved, BcdValAbs(at));
  return 0;
}
