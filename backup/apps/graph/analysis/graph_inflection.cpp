// The inflection search through engine command texts.

#include "backup/apps/graph/analysis/graph_inflection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/numeric/num_solve.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/analysis/graph_exact_text.h"
#include "backup/apps/graph/analysis/graph_solve_search.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_slopes.h"
#include "backup/apps/graph/view/graph_trace_eval.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/memstore/text/calc_string.h"

using namespace graphbcd;

namespace {

// Steps through the inflection points of a plotted function by sending command texts to the engine
// and reading its printed answers. The first call fills the state with f'' and the candidate
// values inside the view; later calls reuse both and only move the index, so the state must be
// kept between calls and belong to the same item. A candidate has to give f a value, have f run on
// through it and have f'' change sign there; one that fails is passed over in the key's direction.
constexpr int kBreak = 1;
constexpr int kNoSolution = 18;
constexpr int kNotFound = 21;
constexpr int kCantSolve = 27;

bool IsLead(unsigned char b) { return b >= 0xE0; }

// One expression only: no statement separator, line end or store arrow.
bool OneExpression(const char* tokens) {
  for (const char* p = tokens; *p != '\0'; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    // A lead byte and its trail byte are stepped over together, so a trail byte that equals ':' or
    // a line end is not taken for a separator.
    if (IsLead(b) && p[1] != '\0') {
      if (b == 0xE0 && static_cast<unsigned char>(p[1]) == 0x09) return false;
      ++p;
      continue;
    }
    if (b == ':' || b == '\r' || b == '\n') return false;
  }
  return true;
}

// The character x in a text, walked by characters.
bool HoldsX(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0xEC && b <= 0xEE) {
      ++i;
      continue;
    }
    if (b == 'x') return true;
  }
  return false;
}

// The command's answer as linear text; *code 0 or the error.
std::string Evaluate(const std::string& command, int* code) {
  // The protection is set just before the evaluation and cleared before the first return, so no
  // path leaves it on.
  AppProtectXY();
  CasErrorCode c = 0;
  CasNode* tree = AppEvalTextToTree(command.c_str(), AppHeapAllocate, AppHeapRelease, &c);
  AppClearProtectedNames();
  *code = c;
  if (tree == nullptr) return "";
  CasErrorCode printCode = 0;
  char* text = AppTreeToText(tree, AppHeapAllocate, 1, &printCode);
  AppFreeTree(tree, AppHeapRelease);
  // A failed print gives an empty text, which callers have to test beside the code.
  std::string out = printCode == 0 && text != nullptr ? text : "";
  AppHeapRelease(text);
  if (printCode != 0) *code = printCode;
  return out;
}

std::string Number(const BcdReal& v) {
  char text[40] = {};
  TxtFormatReal(v, text);
  return text;
}

// Solutions "{x=...}" of solve(text, x) appended to the list text.
int SolveInto(const std::string& text, std::string& list, bool* noSolution) {
  // Cleared first, so that the flag read after the evaluation speaks of this solve alone. An
  // answer that needed the numeric solver is refused with 27.
  NumClearSolveUsed();
  int code = 0;
  const std::string answer = Evaluate("solve(" + text + ",x)", &code);
  if (code == kBreak) return kBreak;
  if (code == kNoSolution) {
    *noSolution = true;
    return 0;
  }
  if (NumSolveUsed()) return kCantSolve;
  // Other errors and answers of another form add nothing and still return 0; the caller notices
  // them by a list that stays empty.
  if (code != 0 || answer.rfind("{x=", 0) != 0) return 0;
  if (list.empty()) {
    list = answer;
  } else {
    // Joins two lists by dropping the inner braces: "{x=1}" and "{x=2}" become "{x=1,x=2}".
    list = list.substr(0, list.size() - 1) + "," + answer.substr(1);
  }
  return 0;
}

int Candidates(const std::string& f, GraphInflectionState& state) {
  int code = 0;
  const std::string d = Evaluate("conicsForm(simplify(diff(" + f + ",x,2)),-1)", &code);
  if (code == kBreak) return kBreak;
  // An answer that begins with "dif" is a derivative the engine left standing, so there is nothing
  // to solve.
  if (code != 0 || d.empty() || d.rfind("dif", 0) == 0) return kCantSolve;
  state.secondDerivative = d;
  std::string list;
  bool noSolution = false;
  if (HoldsX(d)) {
    if (const int c = SolveInto(d, list, &noSolution); c != 0) return c;
  }
  const std::string e = Evaluate("denominator(tCollect(" + d + "))", &code);
  if (code == kBreak) return kBreak;
  if (code == 0 && HoldsX(e)) {
    // Solved into a copy, so that list takes the collected denominator's zeros only when that
    // solve did not give up; otherwise the plain denominator is tried on the untouched list.
    std::string withE = list;
    int c = SolveInto(e, withE, &noSolution);
    if (c == kCantSolve) {
      // Collecting can turn powers into multiple angles the solver gives
      // up on (cos(x-4/5)^3 into cos(3x-12/5)); the plain denominator has
      // the same zeros.
      const std::string plain = Evaluate("denominator(" + d + ")", &code);
      if (code == kBreak) return kBreak;
      if (code == 0 && HoldsX(plain)) c = SolveInto(plain, list, &noSolution);
    } else {
      list = withE;
    }
    if (c != 0) return c;
  }
  if (!HoldsX(d)) return kNotFound;
  // An empty list means 21 only if a solve reported outright that it has no solution; otherwise
  // the engine merely failed to tell.
  if (list.empty()) return noSolution ? kNotFound : kCantSolve;
  ViewWindowRecord stored{};
  GraphLoadViewWindow(stored);
  // The engine itself cuts the list to the window's x range, so points outside the view never
  // become candidates.
  const std::string r =
      Evaluate("rangeAppoint(" + list + "," + Number(stored.v[kViewXMin]) + "," + Number(stored.v[kViewXMax]) + ")",
               &code);
  if (code == kNoSolution) return kNotFound;
  if (code != 0 || r.empty()) return kCantSolve;
  const std::string dim = Evaluate("dim(" + r + ")", &code);
  if (code == kBreak) return kBreak;
  if (code != 0 || dim.empty()) return kNotFound;
  const int n = std::atoi(dim.c_str());
  for (int i = 1; i <= n; ++i) {
    const std::string one = Evaluate("subList(" + r + "," + std::to_string(i) + "," + std::to_string(i) + ")", &code);
    if (code == kBreak) return kBreak;
    if (one.empty()) return kCantSolve;
    // Keeps the bare value, "{x=2}" giving "2", and leaves out an entry whose value begins with x,
    // such as "{x=x}", which names no point.
    if (one.rfind("{x=", 0) == 0 && one.size() > 4 && one[3] != 'x') {
      state.candidates.push_back(one.substr(3, one.size() - 4));
    }
  }
  return 0;
}

// Whether f runs on through v: a pole or a jump taken to 13 digits still
// has a finite value there, so compare the two one-sided differences over
// the derivative step. Smooth, they agree (f'' vanishes at an inflection);
// across a pole they have opposite signs, across a jump one of them is the
// jump. A few units of the values' 13-digit grain are allowed for noise.
int ContinuousAt(const GraphPlotItem& item, const BcdReal& v, bool* continuous) {
  *continuous = false;
  const BcdReal h = GraphDerivativeStep(v);
  if (!Finite(h)) return 0;
  BcdReal below{};
  BcdReal at{};
  BcdReal above{};
  for (auto [x, out] : {std::pair{Sub(v, h), &below}, std::pair{v, &at}, std::pair{Add(v, h), &above}}) {
    const int code = GraphTraceFunction(item, x, 0, out);
    if (code == kBreak) return kBreak;
    if (code != 0 || !Finite(*out)) return 0;
  }
  const double b = BcdToDouble(below);
  const double a = BcdToDouble(at);
  const double c = BcdToDouble(above);
  const double left = a - b;
  const double right = c - a;
  // With differences 0.001 and 0.0011 the gap 0.0001 is under half the larger and passes; with
  // 0.001 and 1 the gap 0.999 exceeds 0.5 and fails. The grain keeps a nearly flat f from failing
  // on rounding alone.
  const double grain = 1e-11 * std::max({std::fabs(b), std::fabs(a), std::fabs(c)});
  *continuous = std::fabs(left - right) <= 0.5 * std::max(std::fabs(left), std::fabs(right)) + grain;
  return 0;
}

}  // namespace

int GraphFindInflection(GraphView& view, int item, GraphInflectionState& state, int direction, bool firstCall,
                        BcdReal* x) {
  const GraphPlotItem& source = view.Item(item);
  if (!OneExpression(source.text.c_str())) return kCantSolve;
  CalcString display;
  TokStringFromTokenForm(display, source.text.c_str());
  const std::string f = display.Text();
  if (firstCall) {
    state = GraphInflectionState{};
    if (const int code = Candidates(GraphExactDecimals(f), state); code != 0) return code;
  }
  const int count = static_cast<int>(state.candidates.size());
  // A local copy, stored back only on success, so a search that runs off either end leaves the
  // state at the last accepted point.
  int index = state.index;
  for (;;) {
    if (direction == kKeyRight) {
      // On later calls the end of the list is no error: 0 is returned and *x keeps the caller's
      // value.
      if (index >= count - 1) return firstCall ? kNotFound : 0;
      ++index;
    } else {
      if (index < 1) return 0;
      --index;
    }
    BcdReal v{};
    const int parsed = GraphParseValueText(state.candidates[static_cast<std::size_t>(index)].c_str(), &v, true);
    if (parsed == kBreak) return kBreak;
    if (parsed != 0) return state.candidates[static_cast<std::size_t>(index)].empty() ? kNotFound : kCantSolve;
    int code = 0;
    // The original text is used here, not the one with exact fractions; a candidate where f has no
    // value is skipped rather than ending the search.
    const std::string y = Evaluate(f + "|x=" + Number(v), &code);
    if (code == kBreak) return kBreak;
    BcdReal yv{};
    if (code != 0 || GraphParseValueText(y.c_str(), &yv, true) != 0) continue;  // no value there
    bool continuous = false;
    if (const int c = ContinuousAt(source, v, &continuous); c != 0) return c;
    if (!continuous) continue;
    // The second derivative must change sign across the candidate.
    CalcString tokens;
    int status = 0;
    TokStringToTokenForm(tokens, CalcString(state.secondDerivative.c_str()), &status);
    if (status != 0) return kCantSolve;
    CasErrorCode compileCode = 0;
    // The compiled form belongs to this pass and is released right after its two evaluations,
    // before any of the exits below.
    std::uint8_t* compiled = AppCompileFunctionText(tokens.Text(), AppHeapAllocate, &compileCode);
    if (compiled == nullptr) return compileCode == kBreak ? kBreak : kCantSolve;
    const BcdReal h = GraphDerivativeStep(v);
    BcdReal below{};
    BcdReal above{};
    const int c1 = GraphEvalCompiled(compiled, "x", Sub(v, h), 0, &below);
    const int c2 = GraphEvalCompiled(compiled, "x", Add(v, h), 0, &above);
    AppHeapRelease(compiled);
    if (c1 == kBreak || c2 == kBreak) return kBreak;
    if (!Finite(below) || !Finite(above)) continue;
    const int sb = BcdValSign(below);
    const int sa = BcdValSign(above);
    // Strict signs on both sides are needed, so a zero counts as no change. For x^4, f'' is 12x^2,
    // positive on both sides of 0, and the point is skipped; for x^3, 6x goes from negative to
    // positive and it is taken.
    if (!((sb < 0 && sa > 0) || (sb > 0 && sa < 0))) continue;
    state.index = index;
    *x = v;
    return 0;
  }
}
