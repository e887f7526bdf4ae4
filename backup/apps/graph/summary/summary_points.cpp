// The summary's x values through the engine's command texts.

#include "backup/apps/graph/summary/summary_points.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "backup/algebra/kernel/numeric/num_solve.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/summary/summary_eval.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_string.h"

using namespace graphbcd;

namespace {

// Works out from f's display text its derivatives, the x values worth showing and, in automatic
// mode, the x range around them, by sending command texts to the engine and reading its answer
// texts and codes. SummaryFindPoints drives the run: solve answers are merged into one list, their
// right-hand sides become candidates, rangeAppoint restricts them, and SummaryFilter drops those
// where f gives nothing usable. A list named in the setup can take the place of the solves. A
// break ends the run at once with 1. What follows the filter depends on how many points remain and
// whether the range is automatic.
constexpr int kSummaryBreak = 1;
constexpr int kSummaryMemory = 4;
constexpr int kSummaryDimension = 9;
constexpr int kSummaryNoSolution = 18;
constexpr int kSummaryTimeOut = 29;
constexpr int kSummaryCantSolve = 27;
constexpr int kSummaryNarrowSteps = 7;

// Calculator characters of display text.
constexpr char kSummaryExponent[] = "\xEE\x03";
constexpr char kSummaryPi[] = "\xEE\x04";

// A list rangeAppoint resolved into members: no error, and no constn of a
// general solution it left standing.
bool SummaryRangeResolved(int code, const std::string& r) {
  return code == 0 && !r.empty() && r[0] == '{' && r.find("constn") == std::string::npos;
}

bool SummaryStartsSolution(const std::string& s) { return s.size() >= 3 && s.compare(0, 3, "{x=") == 0; }

// Token codes that make a text unfit for the analysis.
bool SummaryHoldsToken(const char* tokens, unsigned char lead, unsigned char trail) {
  // Steps over two-byte characters as pairs, so a trail byte that happens to equal a lead code
  // cannot match. The test of p[1] keeps the extra step from passing the terminator when a lead
  // byte stands last.
  for (const char* p = tokens; *p != '\0'; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    if (b >= 0x80 && b != 0xFF && p[1] != '\0') {
      if (b == lead && static_cast<unsigned char>(p[1]) == trail) return true;
      ++p;
    }
  }
  return false;
}

// One solve; the solutions are merged into w. 0, a break, or 27.
int SummarySolveInto(const std::string& command, std::string& w, bool acceptTimeOut) {
  // Cleared before each command, so that the check after it speaks of this command alone. A solve
  // that sets the flag is refused even when it answered without an error.
  NumClearSolveUsed();
  int code = 0;
  const std::string answer = SummaryEvaluate(command, &code);
  if (code == kSummaryBreak) return kSummaryBreak;
  if (NumSolveUsed()) return kSummaryCantSolve;
  if (code == 0 && SummaryStartsSolution(answer)) {
    // Joins two brace lists by dropping the closing brace of one and the opening brace of the
    // other: "{x=1}" and "{x=2,x=3}" give "{x=1,x=2,x=3}". Duplicates are not removed here.
    w = w.empty() ? answer : w.substr(0, w.size() - 1) + "," + answer.substr(1);
    return 0;
  }
  // No solution is a valid result that leaves w as it was. A time out counts the same only where
  // the caller allows it.
  if (code == kSummaryNoSolution || (acceptTimeOut && code == kSummaryTimeOut)) return 0;
  return kSummaryCantSolve;
}

// A derivative's display text, or the code: 1 a break, 27 not taken.
int SummaryDerivative(const std::string& f, int order, std::string* out) {
  int code = 0;
  *out = SummaryEvaluate("conicsForm(simplify(diff(" + f + ",x," + std::to_string(order) + ")),-1)", &code);
  if (code == kSummaryBreak) return kSummaryBreak;
  // An answer that still begins with "dif" is a derivative the engine left unworked, so it is
  // refused like an error.
  if (code != 0 || out->empty() || out->rfind("dif", 0) == 0) return kSummaryCantSolve;
  return 0;
}

// dim of a list text, 0 after an error; -1 after a break.
int SummaryDim(const std::string& list) {
  int code = 0;
  const std::string answer = SummaryEvaluate("dim(" + list + ")", &code);
  if (code == kSummaryBreak) return -1;
  if (code != 0) return 0;
  // atoi gives 0 for a text that is not a number, so such an answer reads as an empty list.
  return std::atoi(answer.c_str());
}

// Counts the members of a brace list text (its top-level commas).
int SummaryCountMembers(const std::string& list) {
  // Both "{}" and the open "{" that stands for an empty list count as 0.
  if (list.size() <= 2) return 0;
  int n = 1;
  int depth = 0;
  for (std::size_t i = 1; i + 1 < list.size(); ++i) {
    const auto b = static_cast<unsigned char>(list[i]);
    // The trail byte is skipped because it may have the value of a comma or a bracket.
    if (b >= 0x80 && b != 0xFF) {
      ++i;
      continue;
    }
    if (b == '(' || b == '[' || b == '{') ++depth;
    if (b == ')' || b == ']' || b == '}') --depth;
    // Only commas outside inner brackets separate members: "{1,max(2,3)}" counts 2.
    if (b == ',' && depth == 0) ++n;
  }
  return n;
}

// Lists are built with a comma after each member, so "{1,2," becomes "{1,2}". A lone "{" has no
// comma to replace and stays the mark of an empty list.
std::string SummaryCloseList(std::string p) {
  if (!p.empty() && p.back() == ',') p.back() = '}';
  return p;
}

// The members of P that are finite values where f has a value (finite,
// undefined or infinite). 0 or a break.
int SummaryFilter(const std::string& f, std::string& p, int* count) {
  const int n = SummaryDim(p);
  if (n < 0) return kSummaryBreak;
  std::string kept = "{";
  int k = 0;
  for (int i = 1; i <= n; ++i) {
    // The loop counts from 1 as the engine does, while GraphListElementText is given an index from
    // 0.
    const std::string member = GraphListElementText(p, i - 1);
    int code = 0;
    const BcdReal at = EvalTextValueCode(member, &code);
    if (code == kSummaryBreak) return kSummaryBreak;
    if (code != 0 || !Finite(at)) continue;
    const std::string y = SummaryEvaluate(f + "|x=" + member, &code);
    if (code == kSummaryBreak) return kSummaryBreak;
    if (code != 0) continue;
    const BcdReal v = EvalTextValueCode(y, &code);
    if (code == kSummaryBreak) return kSummaryBreak;
    if (code != 0) continue;
    // Undefined and infinite values are kept on purpose: the zeros of the denominators are
    // candidates too, and f may have no finite value there.
    const BcdKind kind = BcdKindOf(v);
    if (kind != BcdKind::Finite && kind != BcdKind::Undefined && kind != BcdKind::PlusInfinity &&
        kind != BcdKind::MinusInfinity) {
      continue;
    }
    kept += member + ",";
    ++k;
  }
  p = k == 0 ? std::string("{") : SummaryCloseList(kept);
  *count = k;
  return 0;
}

// The list the x values come from (setup flag 11 not 0): its name, or 4.
int SummaryListName(std::string* name) {
  // Only source 7 with flag 12 equal to 1 reads a folder and an item name from StupList. Sources 1
  // to 6 name list1 to list6, and whatever is left falls back to list1.
  const int source = SysGetSetupFlag(11);
  if (source == 7 && SysGetSetupFlag(12) == 1) {
    char folder[13] = {};
    char item[13] = {};
    int kind = 0;
    if (McsGetListElement("system", "StupList", 12, 2, &kind, folder) != 0 ||
        McsGetListElement("system", "StupList", 12, 3, &kind, item) != 0) {
      return kSummaryMemory;
    }
    *name = std::string(folder, strnlen(folder, 12)) + "\\" + std::string(item, strnlen(item, 12));
    return 0;
  }
  *name = "list" + std::to_string(source >= 1 && source <= 6 ? source : 1);
  return 0;
}

}  // namespace

// The imaginary part of f at x must come back as exactly "0". An error counts as not real, so
// callers cannot tell the two apart.
int SummaryIsRealAt(const std::string& f, const std::string& x) {
  int code = 0;
  const std::string answer = SummaryEvaluate("approx(im(" + f + "|x=" + x + "))", &code);
  if (code == kSummaryBreak) return -1;
  return code == 0 && answer == "0" ? 1 : 0;
}

int SummaryNarrowToReal(const std::string& f, const BcdReal& a0, const BcdReal& b0, int direction, BcdReal* end) {
  // The ends are copied first because the caller may pass the same object as a0 or b0 and as end.
  BcdReal a = a0;
  BcdReal b = b0;
  bool found = false;
  BcdReal last{};
  // Seven halvings leave 1/128 of the interval. With f real from 3 upward, a = 0, b = 8 and
  // direction 0, the midpoints are 4, 2, 3, 2.5, 2.75, 2.875 and 2.9375; the last real one, 3, is
  // the answer.
  for (int i = 0; i < kSummaryNarrowSteps; ++i) {
    const BcdReal m = Div(Add(a, b), Int(2));
    const int real = SummaryIsRealAt(f, SummaryNumberText(m));
    if (real < 0) return -1;
    if (real == 1) {
      found = true;
      last = m;
    }
    if (direction == 0) {
      (real == 1 ? b : a) = m;
    } else {
      (real == 1 ? a : b) = m;
    }
  }
  if (!found) return 0;
  *end = last;
  return 1;
}

int SummarySearchReal(const std::string& f, const BcdReal& a, const BcdReal& b, BcdReal* x) {
  BcdReal slot[9];
  slot[0] = a;
  slot[8] = b;
  const auto test = [&](int left, int right, BcdReal* mid) {
    *mid = Div(Add(slot[left], slot[right]), Int(2));
    return SummaryIsRealAt(f, SummaryNumberText(*mid));
  };
  // Each row holds left slot, right slot and the slot to fill, and uses only slots filled before
  // it. For 0 to 8 the points tried are 4, 2, 6, 1, 3, 5, 7. The ends themselves are not tested.
  static constexpr int kOrder[7][3] = {{0, 8, 4}, {0, 4, 2}, {4, 8, 6}, {0, 2, 1}, {2, 4, 3}, {4, 6, 5}, {6, 8, 7}};
  for (const auto& step : kOrder) {
    const int r = test(step[0], step[1], &slot[step[2]]);
    if (r == 1) {
      *x = slot[step[2]];
      return 1;
    }
    if (r != 0) return r;
  }
  // With all nine slots filled, the middles of the eight gaps follow, 0.5 to 7.5 in the same
  // example, for at most 15 tests in all.
  for (int i = 0; i < 8; ++i) {
    BcdReal mid{};
    const int r = test(i, i + 1, &mid);
    if (r == 1) {
      *x = mid;
      return 1;
    }
    if (r != 0) return r;
  }
  return 0;
}

int SummaryFindPoints(SummaryPoints& s, bool withSecond) {
  // The list is emptied here and set again only at the end, so a failed run leaves no points. The
  // function text and the derivatives may already have changed by then.
  s.count = 0;
  s.points = "{";
  if (!SummaryIsOneExpression(s.f)) return kSummaryCantSolve;
  {
    CalcString tokens;
    int status = 0;
    TokStringToTokenForm(tokens, CalcString(s.f.c_str()), &status);
    if (status != 0) return kSummaryCantSolve;
    // piecewise and trigToExp cannot be analysed; arcLen is evaluated first.
    if (SummaryHoldsToken(tokens.Text(), 0xE0, 0xA7) || SummaryHoldsToken(tokens.Text(), 0xE0, 0x8A)) {
      return kSummaryCantSolve;
    }
    if (SummaryHoldsToken(tokens.Text(), 0xE0, 0x26)) {
      int code = 0;
      const std::string answer = SummaryEvaluate(s.f, &code);
      if (code == kSummaryBreak) return kSummaryBreak;
      // If the evaluation fails or gives nothing, the analysis goes on with the text as it was.
      if (code == 0 && !answer.empty()) s.f = answer;
    }
  }
  const std::string& f = s.f;
  s.automatic = GraphGetAutoView() == 1 ? 1 : 0;
  SysBusyClockStart();
  if (const int code = SummaryDerivative(f, 1, &s.first); code != 0) return code;
  if (withSecond) {
    if (const int code = SummaryDerivative(f, 2, &s.second); code != 0) return code;
  }
  ViewWindowRecord view{};
  GraphLoadViewWindow(view);
  const BcdReal& xmin = view.v[kViewXMin];
  const BcdReal& xmax = view.v[kViewXMax];
  // Bit 1 marks xmin and bit 2 xmax as a point where f is not real. They are read later, when a
  // single point remains in a fixed range.
  int unrealEnds = 0;
  std::string p = "{";
  int count = 0;
  if (SysGetSetupFlag(11) == 0) {
    std::string w;
    const std::vector<std::pair<std::string, bool>> solves = [&] {
      // The flag beside each command tells whether a time out may pass as no solutions. It may for
      // the zeros of the derivatives, but not for the denominators.
      std::vector<std::pair<std::string, bool>> list = {{"solve(" + s.first + ",x)", true}};
      if (withSecond) list.push_back({"solve(" + s.second + ",x)", true});
      list.push_back({"solve(denominator(tCollect(" + f + ")),x)", false});
      list.push_back({"solve(denominator(tCollect(" + s.first + ")),x)", false});
      if (withSecond) list.push_back({"solve(denominator(tCollect(" + s.second + ")),x)", false});
      return list;
    }();
    for (const auto& [command, timeOutAccepted] : solves) {
      if (const int code = SummarySolveInto(command, w, timeOutAccepted); code != 0) return code;
    }
    const int n = w.empty() ? 0 : SummaryDim(w);
    if (n < 0) return kSummaryBreak;
    for (int j = 1; j <= n; ++j) {
      int code = 0;
      const std::string one =
          SummaryEvaluate("subList(" + w + "," + std::to_string(j) + "," + std::to_string(j) + ")", &code);
      if (code == kSummaryBreak) return kSummaryBreak;
      // Takes the text between "{x=" and "}": "{x=1/2}" yields "1/2". An answer whose right side
      // starts with x, such as "{x=x}", names no point and is skipped.
      if (SummaryStartsSolution(one) && one.size() > 4 && one[3] != 'x') {
        p += one.substr(3, one.size() - 4) + ",";
      }
    }
    if (s.automatic == 0) {
      const std::string low = SummaryNumberText(xmin);
      const std::string high = SummaryNumberText(xmax);
      const int lowReal = SummaryIsRealAt(f, low);
      if (lowReal < 0) return kSummaryBreak;
      const int highReal = SummaryIsRealAt(f, high);
      if (highReal < 0) return kSummaryBreak;
      if (lowReal == 1) p += low + ",";
      else unrealEnds |= 1;
      if (highReal == 1) p += high + ",";
      else unrealEnds |= 2;
    }
    count = SummaryCountMembers(SummaryCloseList(p));
    if (p != "{") p = SummaryCloseList(p);
  } else {
    // A list as the source always makes the range follow the points, whatever the View Window
    // setting says.
    s.automatic = 1;
    if (const int code = SummaryListName(&p); code != 0) return code;
    count = 1;  // a list name stands for its members until the restriction
  }
  if (count > 0) {
    int code = 0;
    std::string r;
    if (s.automatic == 1) {
      r = SummaryEvaluate("rangeAppoint(" + p + ",-1" + kSummaryExponent + "100,1" + kSummaryExponent + "100)", &code);
      if (code == kSummaryBreak) return kSummaryBreak;
      // A periodic answer over the whole line stays a general solution; the
      // three periods about 0 resolve it.
      if (!SummaryRangeResolved(code, r)) {
        // Both bounds span the same angle: 3 pi each way when flag 2 is 1, otherwise 540, which is
        // 3 times 180.
        const std::string bounds =
            SysGetSetupFlag(2) == 1 ? std::string("-3") + kSummaryPi + ",3" + kSummaryPi + ")" : std::string("-540,540)");
        r = SummaryEvaluate("rangeAppoint(" + p + "," + bounds, &code);
        if (code == kSummaryBreak) return kSummaryBreak;
        if (!SummaryRangeResolved(code, r)) return kSummaryCantSolve;
      }
    } else {
      r = SummaryEvaluate(
          "rangeAppoint(" + p + "," + SummaryNumberText(xmin) + "," + SummaryNumberText(xmax) + ")", &code);
      if (code == kSummaryBreak) return kSummaryBreak;
      if (!SummaryRangeResolved(code, r)) return kSummaryCantSolve;
    }
    p = r;
    // Replaces count with the number of members kept, which matters most for a named list, whose
    // count of 1 was only a placeholder.
    if (const int c = SummaryFilter(f, p, &count); c != 0) return c;
  }
  if (count > kSummaryMaxPoints) return kSummaryDimension;
  if (s.automatic == 1) {
    if (count == 0) return kSummaryCantSolve;
    if (count == 1) {
      const BcdReal x0 = EvalTextValue(GraphListElementText(p, 0));
      // A single point gives no spacing, so the range reaches 7.7 to each side: x0 = 2 gives -5.7
      // to 9.7. An end where f is not real is then drawn in toward x0.
      s.lower = Sub(x0, Div(Int(77), Int(10)));
      s.upper = Add(x0, Div(Int(77), Int(10)));
      for (int side = 0; side < 2; ++side) {
        BcdReal& end = side == 0 ? s.lower : s.upper;
        const int real = SummaryIsRealAt(f, SummaryNumberText(end));
        if (real < 0) return kSummaryBreak;
        if (real == 1) continue;
        const int found = side == 0 ? SummaryNarrowToReal(f, s.lower, x0, 0, &end)
                                    : SummaryNarrowToReal(f, x0, s.upper, 1, &end);
        if (found < 0) return kSummaryBreak;
        if (found == 0) return kSummaryCantSolve;
      }
    } else {
      const BcdReal first = EvalTextValue(GraphListElementText(p, 0));
      const BcdReal last = EvalTextValue(GraphListElementText(p, count - 1));
      // Widens the range by the mean spacing on both sides. Points 1, 2 and 5 give d = 2 and the
      // range -1 to 7. This relies on ascending order, and count is at least 2 here, so the
      // divisor is not 0.
      const BcdReal d = Div(Sub(last, first), Int(count - 1));
      s.lower = Sub(first, d);
      s.upper = Add(last, d);
    }
  } else if (count == 1) {
    std::string left;
    std::string right;
    const BcdReal x0 = EvalTextValue(GraphListElementText(p, 0));
    BcdReal end{};
    if ((unrealEnds & 1) != 0) {
      // Looks for a real point near the end that was left out. If none is found, the list simply
      // goes without that end.
      const int found = SummaryNarrowToReal(f, xmin, x0, 0, &end);
      if (found < 0) return kSummaryBreak;
      if (found == 1) left = SummaryNumberText(end) + ",";
    }
    if ((unrealEnds & 2) != 0) {
      const int found = SummaryNarrowToReal(f, x0, xmax, 1, &end);
      if (found < 0) return kSummaryBreak;
      if (found == 1) right = "," + SummaryNumberText(end);
    }
    p = "{" + left + GraphListElementText(p, 0) + right + "}";
    count = SummaryCountMembers(p);
  } else if (count == 0) {
    // Nothing survived in the fixed range, so any real point x1 is sought and serves as the inner
    // end of both narrowings. Only the outer points they find are listed, not x1 itself.
    BcdReal x1{};
    const int found = SummarySearchReal(f, xmin, xmax, &x1);
    if (found < 0) return kSummaryBreak;
    if (found == 0) return kSummaryCantSolve;
    std::string list = "{";
    BcdReal end{};
    const int left = SummaryNarrowToReal(f, xmin, x1, 0, &end);
    if (left < 0) return kSummaryBreak;
    if (left == 1) list += SummaryNumberText(end) + ",";
    const int right = SummaryNarrowToReal(f, x1, xmax, 1, &end);
    if (right < 0) return kSummaryBreak;
    if (right == 1) list += SummaryNumberText(end) + ",";
    p = list == "{" ? list : SummaryCloseList(list);
    count = SummaryCountMembers(p);
  }
  s.points = p;
  s.count = count;
  return 0;
}
