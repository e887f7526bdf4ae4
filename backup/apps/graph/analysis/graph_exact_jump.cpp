// The exact-sign test of a jump at a crossing.

#include "backup/apps/graph/analysis/graph_exact_jump.h"

#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_engine_slope.h"
#include "backup/shell/shell_break.h"

using namespace graphbcd;

namespace {

// Decimal digits the change is followed past x's last one: a root's value
// falls with them (by 10^(-40/n) for an odd root of order n), a jump's not.
constexpr int kDigitsPast = 40;
// A side whose value there is still above this share of the values at
// the digits around the crossing has not run into it.
constexpr int kShareExponent = -6;
constexpr int kJumpSearchBreak = 1;

bool HasBreakCall(const std::string& text) {
  for (const char* name : {"signum(", "int(", "intg(", "frac(", "mod("}) {
    if (text.find(name) != std::string::npos) return true;
  }
  return false;
}

// from + digits * 10^unit as an engine text (digits a whole number's text).
std::string StepPoint(const std::string& from, const std::string& digits, int unit) {
  return "(" + from + ")+" + digits + "*10^(" + std::to_string(unit) + ")";
}

}  // namespace

int GraphExactJumpAt(const std::string& text, const BcdReal& offset, const BcdReal& x, const GraphJumpProbe& probe,
                     bool* jump) {
  *jump = false;
  if (text.empty() || !Finite(x) || IsZero(x) || !HasBreakCall(text)) return 0;
  const int exponent = BcdExponent(x) - 12;
  const BcdReal digit = PowerOfTen(exponent);
  const BcdReal around[3] = {Sub(x, digit), x, Add(x, digit)};
  int signs[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (const int code = GraphExactSign(text, "x", around[i], offset, &signs[i]); code != 0) return code;
    if (signs[i] == 2) return 0;
  }
  if (signs[1] == 0) return 0;  // the difference is 0 at x itself
  const bool left = signs[0] == -signs[1];
  const bool right = signs[2] == -signs[1];
  if (left == right) return 0;  // no change, or one on each side
  const int lo = left ? 0 : 1;
  const int low = signs[lo];
  BcdReal size{};
  for (int i = lo; i < lo + 2; ++i) {
    BcdReal v{};
    if (const int code = probe(around[i], &v); code != 0) return code;
    if (!Finite(v)) return 0;
    if (Less(size, BcdValAbs(v))) size = BcdValAbs(v);
  }
  if (IsZero(size)) return 0;
  // The change followed digit by digit: points from + n 10^unit, the sign
  // at n (low) and at n + 1 (the other) parting.
  const std::string from = GraphExactFraction(around[lo]);
  std::string n = "0";
  int unit = exponent;
  const auto sign = [&](const std::string& t, const std::string& digits, int* s) {
    return GraphExactSignAt(t, "x", StepPoint(from, digits, unit), offset, s);
  };
  for (int d = 0; d < kDigitsPast; ++d) {
    if (ShellPollBreak() != 0) return kJumpSearchBreak;
    --unit;
    n = n == "0" ? "" : n;
    int below = 0;
    int above = 10;
    while (above - below > 1) {
      const int middle = (below + above) / 2;
      int s = 2;
      if (const int code = sign(text, n + std::to_string(middle), &s); code != 0) return code;
      if (s == 2 || s == 0) return 0;  // undecided, or the difference is 0 there
      (s == low ? below : above) = middle;
    }
    n += std::to_string(below);
  }
  // The two points now 10^unit apart beside the change: is the value on
  // either side still beyond the share, away from 0 in its own sign?
  const BcdReal share = Mul(size, PowerOfTen(kShareExponent));
  for (const int side : {0, 1}) {
    const int own = side == 0 ? low : -low;
    const std::string shifted = "(" + text + ")-(" + GraphExactFraction(own > 0 ? share : Sub(Int(0), share)) + ")";
    const std::string digits = side == 0 ? n : "(" + n + "+1)";
    int s = 2;
    if (const int code = sign(shifted, digits, &s); code != 0) return code;
    if (s == own) {
      *jump = true;
      return 0;
    }
  }
  return 0;
}
