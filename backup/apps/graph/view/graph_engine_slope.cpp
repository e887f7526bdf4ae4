// The engine's exact derivative of a graph's text at a point.

#include "backup/apps/graph/view/graph_engine_slope.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/apps/graph/analysis/graph_branch_text.h"
#include "backup/apps/graph/analysis/graph_exact_text.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/memstore/text/calc_string.h"

using namespace graphbcd;

namespace {

// s as an exact fraction of the display text: its 15 stored digits over a
// power of ten ("(13/10^1)", "(0-25*10^2)").
std::string ExactPoint(const BcdReal& s) {
  char text[40] = {};
  std::snprintf(text, sizeof text, "%.14e", BcdToDouble(s));
  const std::string t = text;
  const bool negative = t[0] == '-';
  const std::size_t e = t.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (t[i] != '.') digits += t[i];
  int power = std::atoi(t.c_str() + e + 1) - 14;
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++power;
  }
  const std::string scaled = power >= 0 ? digits + "*10^" + std::to_string(power)
                                        : digits + "/10^" + std::to_string(-power);
  return negative ? "(0-" + scaled + ")" : "(" + scaled + ")";
}

// Main works a typed approx( as a decimal command: a constant whose terms
// cancel (1 - sin(157/100)) then shows the digits its bounds fix, not the
// noise of its 13-digit steps. No setting is written.
class DecimalCommandScope {
 public:
  DecimalCommandScope() { scope_.DecimalCommand(1); }

 private:
  cas::ModeScope scope_;
};

// The constant rounded once to 13 digits from bounds worked out at up to
// 120 digits, every digit sure; the tree itself where they do not settle.
CasNode* ByDigits(CasNode* tree) {
  CasNode* digits = CasConstantByDigits(tree);
  return digits != nullptr ? digits : tree;
}

// The same to the 15 digits a real holds.
CasNode* ByFifteenDigits(CasNode* tree) {
  CasNode* digits = CasConstantByDigits(tree, 15);
  return digits != nullptr ? digits : tree;
}

// The command's answer tree (null after an error, *code set), worked with
// the names x and y protected.
CasNode* EvaluatedCommand(const std::string& command, CasErrorCode* code) {
  AppProtectXY();
  CasNode* tree = AppEvalTextToTree(command.c_str(), AppHeapAllocate, AppHeapRelease, code);
  AppClearProtectedNames();
  return tree;
}

// The command's answer, a real constant, to 13 sure digits (15 with
// fifteen set; undefined where its bounds do not settle them, or it is no
// such constant); 0, or a break.
int SureDigitsAnswer(const std::string& command, BcdReal* value, bool fifteen = false) {
  BcdMakeUndefined(*value);
  CasErrorCode code = 0;
  CasNode* tree = EvaluatedCommand(command, &code);
  if (code == kCasErrBreak) return code;
  if (tree == nullptr) return 0;
  // A decimal in the answer is a rounded value already.
  if (tree->opcode == kOpReal || CasTreeHasOpcode(tree, kOpReal) != 0 || CasTreeHasOpcode(tree, kOpName) != 0) {
    AppFreeTree(tree, AppHeapRelease);
    return 0;
  }
  CasNode* sure = AppGuardedTransform(tree, fifteen ? ByFifteenDigits : ByDigits);
  if (sure == nullptr) return 0;
  if (sure->opcode == kOpReal && Finite(sure->u.real)) *value = sure->u.real;
  const bool broke = CasErrorNodeHasCode(sure, kCasErrBreak) != 0;
  AppFreeTree(sure, AppHeapRelease);
  return broke ? kCasErrBreak : 0;
}

// A whole number or a fraction printed as the engine prints it ("-7/2",
// with the calculator's minus sign or ASCII); false for any other text.
bool ReadRational(const std::string& text, double* value) {
  std::size_t at = 0;
  bool negative = false;
  if (text.compare(0, 2, "\xEE\x01") == 0) {
    negative = true;
    at = 2;
  } else if (!text.empty() && text[0] == '-') {
    negative = true;
    at = 1;
  }
  const std::size_t slash = text.find('/', at);
  const std::string numerator = text.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
  const std::string denominator = slash == std::string::npos ? "1" : text.substr(slash + 1);
  for (const std::string& part : {numerator, denominator})
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return false;
  const double v = std::strtod(numerator.c_str(), nullptr) / std::strtod(denominator.c_str(), nullptr);
  if (!std::isfinite(v)) return false;
  *value = negative ? -v : v;
  return true;
}

// The answer's text as the engine prints it (empty after an error) and
// whether it is a rational number; 0, or a break.
int Answer(const std::string& command, std::string* text, bool* rational) {
  text->clear();
  *rational = false;
  CasErrorCode code = 0;
  CasNode* tree = EvaluatedCommand(command, &code);
  if (code == kCasErrBreak) return code;
  if (tree == nullptr) return 0;
  *rational = CasIsRationalNumber(tree) != 0;
  CasErrorCode printCode = 0;
  char* printed = AppTreeToText(tree, AppHeapAllocate, 1, &printCode);
  if (printCode == 0 && printed != nullptr) *text = printed;
  AppHeapRelease(printed);
  AppFreeTree(tree, AppHeapRelease);
  return 0;
}

// A real number printed by the engine (its minus sign and exponent mark
// in either spelling); false for any other text. *printedUnit (when
// asked): half a unit of its last printed digit, where the printing cut
// it (the zeros that end a whole number are no digits).
bool ReadReal(std::string text, double* value, double* printedUnit = nullptr) {
  for (const char* mark : {"\xEE\x01", "\xE2\x88\x92"})
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, std::strlen(mark), "-");
  for (const char* mark : {"\xEE\x03", "\xEE\x02", "\xE1\xB4\x87"})
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, std::strlen(mark), "E");
  if (text.empty() || text.find_first_not_of("0123456789.-+E") != std::string::npos) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == nullptr || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  if (printedUnit != nullptr) {
    const std::size_t mark = text.find('E');
    const std::string mantissa = text.substr(0, mark);
    int place = mark == std::string::npos ? 0 : std::atoi(text.c_str() + mark + 1);
    const std::size_t point = mantissa.find('.');
    if (point != std::string::npos) {
      place -= static_cast<int>(mantissa.size() - point - 1);
    } else {
      for (std::size_t i = mantissa.size(); i > 1 && mantissa[i - 1] == '0'; --i) ++place;
    }
    *printedUnit = 0.5 * std::pow(10.0, place);
  }
  return true;
}

// Whether the text calls a function with a break (mod, abs, signum,
// frac, int, max, min): the engine differentiates it as if it had none.
bool CallsFunctionWithBreak(const std::string& text) {
  for (const char* name : {"mod(", "abs(", "signum(", "frac(", "int(", "intg(", "max(", "min("})
    if (text.find(name) != std::string::npos) return true;
  return false;
}

bool Agree(const GraphDerivative& quotients, const GraphDerivative& engine) {
  return std::fabs(engine.value - quotients.value) <= quotients.error + engine.error;
}

int Digits(const GraphDerivative& d) {
  int digits = 0;
  if (!d.zeroUnsure) GraphRoundToError(d.value, d.error, nullptr, &digits);
  return digits;
}

}  // namespace

std::string GraphEngineText(const std::string& tokenText) {
  CalcString display;
  TokStringFromTokenForm(display, tokenText.c_str());
  return display.Text();
}

namespace {

// GraphEngineDerivative at a point given as an exact text; *printedUnit
// (when asked) bounds the printing of an approximate value. With
// ownDigits the approximate value is the answer's real itself, its 13
// digits (the printing drops a run of zeros: 1.0010005 for
// 1.001000500166708), and *printedUnit half a unit of the last of them.
int DerivativeAt(const std::string& f, const char* variable, const std::string& point, GraphDerivative* out,
                 double* approximate, double* printedUnit = nullptr, bool ownDigits = false) {
  *out = GraphDerivative{};
  *approximate = std::numeric_limits<double>::quiet_NaN();
  const std::string command = "diff(" + GraphExactDecimals(f) + "," + variable + ",1," + point + ")";
  std::string text;
  bool rational = false;
  if (const int code = Answer(command, &text, &rational); code != 0) return code;
  double value = 0;
  if (rational && ReadRational(text, &value)) {
    // Exact, rounded once to a double: the 13 digits a value keeps are sure.
    *out = GraphDerivative{value, 1e-13 * std::fabs(value), true};
    return 0;
  }
  if (text.empty() || rational) return 0;
  // Bounds on the exact answer fix its 13 digits where 13-digit steps lose
  // terms that cancel (dx/dtheta of r = 1 - sin theta beside a quarter
  // turn): each is sure, as an exact value's are.
  BcdReal digits{};
  if (const int code = SureDigitsAnswer(command, &digits); code != 0) return code;
  if (Finite(digits)) {
    const double sure = BcdToDouble(digits);
    const double unit = sure == 0 ? 0 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(sure))) - 12);
    *out = GraphDerivative{sure, unit + 1e-15 * std::fabs(sure), true};
    return 0;
  }
  // As a decimal command, as Main works a typed approx(: its 13-digit steps
  // lose terms that cancel (dx/dtheta of r = 1 - sin theta beside a
  // quarter turn keeps (1 - sin theta) sin theta only from the bounds).
  if (ownDigits) {
    CasErrorCode code = 0;
    DecimalCommandScope decimal;
    CasNode* tree = EvaluatedCommand("approx(" + command + ")", &code);
    if (code == kCasErrBreak) return code;
    if (tree == nullptr) return 0;
    BcdReal read{};
    if (tree->opcode == kOpReal && CasResultToBcdReal(tree, &read) == 0 && Finite(read) && !IsZero(read)) {
      *approximate = BcdToDouble(read);
      // A decimal command keeps only the digits its bounds fix: no finer
      // than the real's last digit that is not 0, nor than its 13th.
      char text[40] = {};
      std::snprintf(text, sizeof text, "%.14e", *approximate);
      const std::string t = text;
      const std::size_t e = t.find('e');
      std::string digits;
      for (std::size_t i = 0; i < e; ++i)
        if (t[i] >= '0' && t[i] <= '9') digits += t[i];
      while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
      const int kept = std::min(static_cast<int>(digits.size()), 13);
      if (printedUnit != nullptr) *printedUnit = 0.5 * std::pow(10.0, std::atoi(t.c_str() + e + 1) - kept + 1);
    }
    AppFreeTree(tree, AppHeapRelease);
    return 0;
  }
  {
    DecimalCommandScope decimal;
    if (const int code = Answer("approx(" + command + ")", &text, &rational); code != 0) return code;
  }
  if (!ReadReal(text, approximate, printedUnit)) *approximate = std::numeric_limits<double>::quiet_NaN();
  return 0;
}

// The point's text moved by +-10^power.
std::string Beside(const std::string& point, int sign, int power) {
  const std::string step = power >= 0 ? "10^" + std::to_string(power) : "1/10^" + std::to_string(-power);
  return "(" + point + (sign > 0 ? "+" : "-") + step + ")";
}

int Exponent(const BcdReal& s) { return IsZero(s) ? 0 : BcdExponent(s); }

// The engine's derivative (exact or approximate) at a point's text; NaN
// where it has none.
int DerivativeValue(const std::string& f, const char* variable, const std::string& point, double* value,
                    bool ownDigits = false) {
  GraphDerivative d;
  if (const int code = DerivativeAt(f, variable, point, &d, value, nullptr, ownDigits); code != 0) return code;
  if (d.ok) *value = d.value;
  return 0;
}

// How the engine's derivative behaves at s, from its values on the two
// sides: kJoined where they part by far less over a hundredth of the
// distance, kParted where they stay apart down to s's own last digit
// (signum(x) of abs(x), 0 at 0 itself: a cusp), kUnclear otherwise or
// where a value is missing. A cusp a little way off parts the wider
// probes only; the last one, a unit of s's 13th digit, sees past it.
enum class Sides { kUnclear, kJoined, kParted };

int DerivativeSides(const std::string& f, const char* variable, const BcdReal& s, Sides* sides) {
  *sides = Sides::kUnclear;
  const std::string point = ExactPoint(s);
  double gap[3] = {};
  const int powers[3] = {Exponent(s) - 6, Exponent(s) - 8, Exponent(s) - 12};
  for (int i = 0; i < 3; ++i) {
    double up = 0;
    double down = 0;
    if (const int code = DerivativeValue(f, variable, Beside(point, 1, powers[i]), &up); code != 0) return code;
    if (const int code = DerivativeValue(f, variable, Beside(point, -1, powers[i]), &down); code != 0) return code;
    if (!std::isfinite(up) || !std::isfinite(down)) return 0;
    gap[i] = std::fabs(up - down);
    if (i == 0 && gap[0] <= 1e-11 * std::max(std::fabs(up), std::fabs(down))) {
      *sides = Sides::kJoined;
      return 0;
    }
    // Each value keeps 13 digits: where the sides part by little more than
    // that over the longer distance (a slope that bends slowly), the
    // rounding alone may make the shorter gap look as wide.
    const double rounding = GraphValueRounding(up) + GraphValueRounding(down);
    if (i == 1 && gap[1] <= 0.05 * gap[0] + rounding) {
      *sides = Sides::kJoined;
      return 0;
    }
    if (i == 1 && gap[1] < 0.5 * gap[0]) return 0;
  }
  if (gap[2] >= 0.5 * gap[0]) *sides = Sides::kParted;
  return 0;
}

// The derivative of f from its exact values at s and s +- h, h a tiny
// power of ten: for a text whose values at fractions are fractions (frac,
// mod, int, signum, max, abs beside polynomials), where the engine has no
// rule, takes a name for a whole number (mod(x, 1) is 0 to it) or reads
// abs(x)' at 0 as signum(0). It stands only where the quotients from each
// side agree, and the central one over a step 10^10 times as long with
// them; where they part, s is a jump, a cusp or a vertical tangent (x^(1/3)
// at 0, whose quotients from both sides grow alike as h shrinks): *broken.
int ExactQuotient(const std::string& f, const char* variable, const BcdReal& s, GraphDerivative* out,
                  bool* broken) {
  *out = GraphDerivative{};
  *broken = false;
  const std::string exact = GraphExactDecimals(f);
  const std::string point = ExactPoint(s);
  const int power = Exponent(s) - 30;
  const auto step = [](int k) { return k >= 0 ? "10^" + std::to_string(k) : "(1/10^" + std::to_string(-k) + ")"; };
  const std::string h = step(power);
  const std::string longer = step(power + 10);
  const auto at = [&](const std::string& p) { return "(" + GraphPutVariable(exact, variable, "(" + p + ")") + ")"; };
  const std::string up = at(Beside(point, 1, power));
  const std::string centre = at(point);
  const std::string down = at(Beside(point, -1, power));
  const std::string commands[4] = {
      "(" + up + "-" + down + ")/(2*" + h + ")", "(" + up + "-" + centre + ")/" + h, "(" + centre + "-" + down + ")/" + h,
      "(" + at(Beside(point, 1, power + 10)) + "-" + at(Beside(point, -1, power + 10)) + ")/(2*" + longer + ")"};
  double values[4] = {};
  for (int i = 0; i < 4; ++i) {
    std::string text;
    bool rational = false;
    if (const int code = Answer(commands[i], &text, &rational); code != 0) return code;
    if (!rational || !ReadRational(text, &values[i])) return 0;
  }
  // Smooth, they part by about f'' h: by far less than 10^10 h unless f''
  // is huge, where the relative part covers them. A slope of 0 (abs(x)^3 at
  // 0: h^2 and -h^2) is no break.
  const double slack = std::pow(10.0, power + 10);
  const auto apart = [&](double a, double b) {
    return std::fabs(a - b) > std::max(1e-9 * std::max(std::fabs(a), std::fabs(b)), slack);
  };
  if (apart(values[1], values[2]) || apart(values[0], values[3])) {
    *broken = true;
    return 0;
  }
  // The central quotient's truncation shrinks with the step squared: that
  // over the longer step, 10^20 times as large, bounds it (x^2 abs(x - 1)
  // at 0: -h^2, not the slope).
  const double truncation = 10 * 1e-20 * std::fabs(values[3] - values[0]);
  *out = GraphDerivative{values[0], 1e-13 * std::fabs(values[0]) + truncation, true};
  return 0;
}

// Whether f has a cusp at s by its one-sided quotients over 10^(e-30) and
// 10^(e-20), each simplified exactly first (a constant beside the cusp
// cancels: abs(sin(x))+10^8 leaves 10^30 sin(1/10^30)) and then
// approximated. Where the engine has no derivative for the text (abs in
// Complex) this alone sees the cusp. Each side's two quotients must agree
// (rounding noise grows tenfold per digit of the step) and the sides part;
// quotients the approximation lost (0 on both sides) decide nothing.
int SidesOfQuotients(const std::string& f, const char* variable, const BcdReal& s, bool* cusp) {
  *cusp = false;
  const std::string exact = GraphExactDecimals(f);
  const std::string point = ExactPoint(s);
  const auto at = [&](const std::string& p) { return "(" + GraphPutVariable(exact, variable, "(" + p + ")") + ")"; };
  const std::string centre = at(point);
  double sides[2][2] = {};
  for (int i = 0; i < 2; ++i) {
    const int power = Exponent(s) - 30 + 10 * i;
    const std::string step = power >= 0 ? "10^" + std::to_string(power) : "(1/10^" + std::to_string(-power) + ")";
    const std::string commands[2] = {"(" + at(Beside(point, 1, power)) + "-" + centre + ")/" + step,
                                     "(" + centre + "-" + at(Beside(point, -1, power)) + ")/" + step};
    for (int side = 0; side < 2; ++side) {
      std::string text;
      bool rational = false;
      if (const int code = Answer(commands[side], &text, &rational); code != 0) return code;
      if (text.empty()) return 0;
      if (!(rational && ReadRational(text, &sides[side][i]))) {
        if (const int code = Answer("approx(" + text + ")", &text, &rational); code != 0) return code;
        if (!ReadReal(text, &sides[side][i])) return 0;
      }
    }
  }
  const auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b)); };
  if (!close(sides[0][0], sides[0][1]) || !close(sides[1][0], sides[1][1])) return 0;
  *cusp = !close(sides[0][0], sides[1][0]);
  return 0;
}

// The text with its abs, signum, max and min replaced by the branches they
// take at s (GraphTakeBranches); empty where one is not plain: the
// compared value no real number, or within 1E-11 of its parts' size (and
// 1E-13 of s's) from 0, where the engine's approximation could put it on
// the wrong side. *cusp where a compared value changes sign across one
// unit of s's 13th digit (s at the rounding of its switch) and the
// branches on the two sides part in slope at s (max(sin x, cos x) at 225
// degrees). *reached where a compared value changes sign within
// 10^(e-7) of s: the quotients' shortest steps reach past that switch and
// mix the two branches.
int BranchesAt(const std::string& f, const char* variable, const BcdReal& s, std::string* branches, bool* cusp,
               bool* reached) {
  branches->clear();
  *cusp = false;
  *reached = false;
  const std::string point = "(" + ExactPoint(s) + ")";
  const double size = 1e-2 * std::fabs(BcdToDouble(s));
  int code = 0;
  const auto approximate = [&](const std::string& u, const std::string& at, double* value) {
    std::string text;
    bool rational = false;
    const std::string command = "approx(" + GraphPutVariable(GraphExactDecimals(u), variable, at) + ")";
    if (code == 0) code = Answer(command, &text, &rational);
    return code == 0 && ReadReal(text, value);
  };
  // The side a switch at s itself is taken from (0: none).
  int side = 0;
  bool atSwitch = false;
  const auto sign = [&](const std::string& u, const std::vector<std::string>& parts) {
    double scale = 1;
    for (const std::string& part : parts) {
      double value = 0;
      if (!approximate(part, point, &value)) return 0;
      scale = std::max(scale, std::fabs(value));
    }
    double value = 0;
    if (!approximate(u, point, &value)) return 0;
    const double noise = 1e-11 * (scale + size);
    bool sure = std::fabs(value) > noise;
    // The engine decides the sign of a constant on its own digits, however
    // small (x - (10^6 + 1/3) at 1000000.333333, x - 2^(1/2) at
    // 1.414213562373): where it says, the point's side is sure.
    if (!sure) {
      std::string text;
      bool rational = false;
      double exact = 0;
      const std::string command = "signum(" + GraphPutVariable(GraphExactDecimals(u), variable, point) + ")";
      if (code == 0) code = Answer(command, &text, &rational);
      if (code == 0 && rational && ReadRational(text, &exact) && std::fabs(exact) == 1) {
        value = exact;
        sure = true;
      }
    }
    if (sure) {
      for (const int way : {-1, 1}) {
        double beside = 0;
        if (!*reached && approximate(u, Beside(point, way, Exponent(s) - 7), &beside) && (beside > 0) != (value > 0))
          *reached = true;
      }
      return value > 0 ? 1 : -1;
    }
    if (side == 0) return 0;
    double below = 0;
    double above = 0;
    const int unit = Exponent(s) - 12;
    if (!approximate(u, Beside(point, -1, unit), &below) || !approximate(u, Beside(point, 1, unit), &above)) return 0;
    const bool across = (below < 0 && above > 0) || (below > 0 && above < 0);
    if (!across || std::min(std::fabs(below), std::fabs(above)) <= 1e-2 * noise) return 0;
    atSwitch = true;
    return side;
  };
  const std::optional<std::string> taken = GraphTakeBranches(f, sign);
  if (code != 0) return code;
  if (taken) {
    if (*taken != f) *branches = *taken;
    return 0;
  }
  std::optional<std::string> sides[2];
  for (int i = 0; i < 2; ++i) {
    side = i == 0 ? 1 : -1;
    sides[i] = GraphTakeBranches(f, sign);
    if (code != 0) return code;
  }
  if (!atSwitch || !sides[0] || !sides[1]) return 0;
  double slopes[2] = {};
  for (int i = 0; i < 2; ++i)
    if (const int c = DerivativeValue(*sides[i], variable, ExactPoint(s), &slopes[i]); c != 0) return c;
  if (!std::isfinite(slopes[0]) || !std::isfinite(slopes[1])) return 0;
  *cusp = std::fabs(slopes[0] - slopes[1]) > 1e-6 * std::max(std::fabs(slopes[0]), std::fabs(slopes[1])) + 1e-12;
  // Sides whose slopes meet (a smooth join) share the slope: either
  // branch gives it, and the quotients reach across the switch.
  if (!*cusp) {
    *branches = *sides[0];
    *reached = true;
  }
  return 0;
}

}  // namespace

int GraphEngineDerivative(const std::string& f, const char* variable, const BcdReal& s, GraphDerivative* out,
                          double* approximate) {
  *out = GraphDerivative{};
  *approximate = std::numeric_limits<double>::quiet_NaN();
  if (!Finite(s) || f.empty()) return 0;
  return DerivativeAt(f, variable, ExactPoint(s), out, approximate);
}

std::string GraphExactFraction(const BcdReal& s) { return ExactPoint(s); }

int GraphEngineSureConstant(const std::string& text, BcdReal* value) {
  BcdMakeUndefined(*value);
  if (text.empty()) return 0;
  return SureDigitsAnswer(text, value);
}

int GraphEngineSureQuotient(const std::string& top, const std::string& bottom, const char* variable,
                            const BcdReal& s, GraphDerivative* out) {
  *out = GraphDerivative{};
  if (!Finite(s) || top.empty() || bottom.empty()) return 0;
  const std::string point = ExactPoint(s);
  const auto derivative = [&](const std::string& f) {
    return "diff(" + GraphExactDecimals(f) + "," + variable + ",1," + point + ")";
  };
  // One constant: the two derivatives rounded apart first would leave the
  // quotient's last digits to their roundings.
  BcdReal digits{};
  if (const int code = SureDigitsAnswer("(" + derivative(top) + ")/(" + derivative(bottom) + ")", &digits); code != 0)
    return code;
  if (!Finite(digits)) return 0;
  const double sure = BcdToDouble(digits);
  const double unit = sure == 0 ? 0 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(sure))) - 12);
  *out = GraphDerivative{sure, unit + 1e-15 * std::fabs(sure), true};
  return 0;
}

int GraphEngineSureDerivative(const std::string& text, const char* variable, const BcdReal& s,
                              GraphDerivative* out) {
  *out = GraphDerivative{};
  if (!Finite(s) || text.empty() || CallsFunctionWithBreak(text)) return 0;
  BcdReal digits{};
  const std::string slope = "diff(" + GraphExactDecimals(text) + "," + variable + ",1," + ExactPoint(s) + ")";
  if (const int code = SureDigitsAnswer(slope, &digits, true); code != 0) return code;
  if (!Finite(digits)) return 0;
  const double sure = BcdToDouble(digits);
  const double unit = sure == 0 ? 0 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(sure))) - 14);
  *out = GraphDerivative{sure, unit + 1e-16 * std::fabs(sure), true};
  return 0;
}

int GraphEngineAnswerText(const std::string& command, std::string* text) {
  bool rational = false;
  return Answer(command, text, &rational);
}

namespace {

int EngineValue(const std::string& f, const char* variable, const BcdReal& s, bool rationalOnly, BcdReal* value) {
  BcdMakeUndefined(*value);
  if (!Finite(s) || f.empty()) return 0;
  const std::string exact = GraphPutVariable(GraphExactDecimals(f), variable, "(" + ExactPoint(s) + ")");
  if (rationalOnly) {
    std::string text;
    bool rational = false;
    if (const int code = Answer(exact, &text, &rational); code != 0) return code;
    if (!rational) return 0;
  }
  // Bounds fix every digit where the steps keep noise (1 - sin x beside a
  // quarter turn, in Degree too) or a 0 (1 - sin 1.5707961).
  if (const int code = SureDigitsAnswer(exact, value); code != 0) return code;
  if (Finite(*value)) return 0;
  CasErrorCode code = 0;
  DecimalCommandScope decimal;
  CasNode* tree = EvaluatedCommand("approx(" + exact + ")", &code);
  if (code == kCasErrBreak) return code;
  if (tree == nullptr) return 0;
  BcdReal read{};
  if (CasResultToBcdTruth(tree, &read) == 0 && CasResultToBcdReal(tree, &read) == 0 && Finite(read)) *value = read;
  AppFreeTree(tree, AppHeapRelease);
  return 0;
}

}  // namespace

int GraphExactValue(const std::string& f, const char* variable, const BcdReal& s, BcdReal* value) {
  // Only a rational answer is sure to every digit: the engine's
  // approximation of another (sin near a half turn in Degree) may lose
  // more digits than the compiled value.
  return EngineValue(f, variable, s, true, value);
}

int GraphEngineValue(const std::string& f, const char* variable, const BcdReal& s, BcdReal* value) {
  return EngineValue(f, variable, s, false, value);
}

namespace {

// The sign of an exact expression (-1, 0 or 1), or 2 where the engine
// gives none; signum leaves 0 unsigned, so the expression itself then
// reads 0. An engine error code, else 0.
int ExactSignOf(const std::string& expression, int* sign) {
  for (const std::string& command : {"signum(" + expression + ")", expression}) {
    std::string text;
    bool rational = false;
    if (const int code = Answer(command, &text, &rational); code != 0) return code;
    double value = 0;
    if (!rational || !ReadRational(text, &value)) continue;
    if (value == 0) {
      *sign = 0;
      return 0;
    }
    if (std::fabs(value) == 1 && command[0] == 's') {
      *sign = static_cast<int>(value);
      return 0;
    }
  }
  return 0;
}

}  // namespace

int GraphExactSignAt(const std::string& f, const char* variable, const std::string& point, const BcdReal& offset,
                     int* sign) {
  *sign = 2;
  if (!Finite(offset) || f.empty()) return 0;
  std::string difference = "(" + GraphPutVariable(GraphExactDecimals(f), variable, "(" + point + ")") + ")";
  if (!IsZero(offset)) difference += "-" + ExactPoint(offset);
  return ExactSignOf(difference, sign);
}

int GraphExactSlopeSign(const std::string& f, const char* variable, const BcdReal& s, int* sign) {
  *sign = 2;
  if (!Finite(s) || f.empty()) return 0;
  const std::string slope = "diff(" + GraphExactDecimals(f) + "," + variable + ",1," + ExactPoint(s) + ")";
  return ExactSignOf(slope, sign);
}

int GraphExactSign(const std::string& f, const char* variable, const BcdReal& s, const BcdReal& offset, int* sign) {
  *sign = 2;
  if (!Finite(s)) return 0;
  return GraphExactSignAt(f, variable, ExactPoint(s), offset, sign);
}

namespace {

// How far the engine's approximate slope of a smooth text at s may be
// trusted: how far its values a unit of s's 11th digit to either side
// miss a straight line through it (beside a switch the slope itself
// moves over that unit). Terms that cancel inside (a product with a power
// of x - 2^(1/2) expanded) leave noise that moves with the point, but
// only once the point moves the digits the engine rounds to; NaN where a
// value is missing.
int ApproximateSpread(const std::string& text, const char* variable, const BcdReal& s, double approximate,
                      double* spread, bool ownDigits = false) {
  *spread = std::numeric_limits<double>::quiet_NaN();
  double sides[2] = {};
  for (int i = 0; i < 2; ++i) {
    const std::string point = Beside(ExactPoint(s), i == 0 ? -1 : 1, Exponent(s) - 10);
    if (const int code = DerivativeValue(text, variable, point, &sides[i], ownDigits); code != 0) return code;
    if (!std::isfinite(sides[i])) return 0;
  }
  *spread = std::fabs(sides[0] + sides[1] - 2 * approximate);
  return 0;
}

// GraphEngineCheck; branched where text is a branch of the item's own
// (BranchesAt). The values' noise is then no guide to the approximate
// slope: the break calls are evaluated their own way (abs in Complex
// through the modulus, noisier than its rounding), and where a switch is
// reached (within the quotients' shortest steps) they mix two branches.
int Check(const std::string& text, const char* variable, const BcdReal& s, GraphDerivative* d, bool* broken,
          bool branched, bool reached, double* engineValue) {
  *broken = false;
  *engineValue = std::numeric_limits<double>::quiet_NaN();
  // No derivative where the function has no value.
  if (!std::isfinite(d->at)) return 0;
  // Away from their switches abs, signum, max and min are smooth branches
  // whose slope the engine knows, where a large constant beside them hides
  // it from the values and the exact values beside s are no fractions.
  // Not for r(theta): beside a switch its x and y slopes are differences of
  // terms many orders above them, and the engine's approximate slope of the
  // branch lost them (abs(theta-sqrt(2))^3 read 56900 for 6.3341).
  const bool polar = std::strcmp(variable, kGraphThetaName) == 0;
  if (Finite(s) && !branched && !polar) {
    std::string branches;
    bool cusp = false;
    bool switchReached = false;
    if (const int code = BranchesAt(text, variable, s, &branches, &cusp, &switchReached); code != 0) return code;
    if (cusp) {
      *broken = true;
      *d = GraphDerivative{};
      return 0;
    }
    if (!branches.empty()) return Check(branches, variable, s, d, broken, true, switchReached, engineValue);
  }
  GraphDerivative engine;
  double approximate = 0;
  if (const int code = GraphEngineDerivative(text, variable, s, &engine, &approximate); code != 0) return code;
  // The engine takes the names in mod for whole numbers, has no rule for
  // frac, int, signum or max, and reads a cusp of abs by signum (0 at 0):
  // where the text has a break, exact values beside the point decide.
  const bool wholeNames = text.find("mod(") != std::string::npos;
  const bool breaks = CallsFunctionWithBreak(text) || (!engine.ok && !std::isfinite(approximate));
  if (Finite(s) && !text.empty() && breaks) {
    GraphDerivative exact;
    if (const int code = ExactQuotient(text, variable, s, &exact, broken); code != 0) return code;
    // A jump or a cusp hidden from the quotients under a large constant.
    if (*broken) {
      *d = GraphDerivative{};
      return 0;
    }
    // Values the engine keeps inexact (abs(sin x) beside 10^8) leave the
    // cusp to its derivative, whose sides part there while the quotients
    // of the rounded values read 0 or the smooth part's slope; without a
    // derivative, to the one-sided quotients simplified exactly.
    if (!exact.ok) {
      Sides sides = Sides::kUnclear;
      if (const int code = DerivativeSides(text, variable, s, &sides); code != 0) return code;
      bool cusp = sides == Sides::kParted;
      if (sides == Sides::kUnclear) {
        if (const int code = SidesOfQuotients(text, variable, s, &cusp); code != 0) return code;
      }
      if (cusp) {
        *broken = true;
        *d = GraphDerivative{};
        return 0;
      }
    }
    if (exact.ok || wholeNames) {
      engine = exact;
      approximate = std::numeric_limits<double>::quiet_NaN();
    }
    if (exact.ok && (!d->ok || d->zeroUnsure)) {
      *d = exact;
      return 0;
    }
  }
  // A text without a break: the engine's value, for a later check against
  // quotients over longer steps.
  if (!breaks && !branched) *engineValue = engine.ok ? engine.value : approximate;
  // A branch's approximate slope is read to five digits; it counts only
  // where its spread leaves them sure (an approximate 0 is no slope: the
  // engine's 0 is exact).
  if (branched && !engine.ok && std::isfinite(approximate)) {
    double spread = 0;
    if (const int code = ApproximateSpread(text, variable, s, approximate, &spread); code != 0) return code;
    if (!(spread < 1e-6 * std::fabs(approximate))) approximate = std::numeric_limits<double>::quiet_NaN();
  }
  // An approximate value has no bound of its own (the engine may cancel
  // most of its digits inside, tan x - tan(x - 4 pi) far from 0): it
  // counts only where the value's rounding over the quotients' longest
  // first step, 10^(e-1), explains why they are loose or missing.
  const double longest = std::pow(10.0, std::max(Exponent(s), 0) - 1);
  const bool valuesRound = 1e-13 * std::fabs(d->at) / longest >= 1e-6 * std::fabs(approximate);
  const bool roundingHides = valuesRound || branched;
  const GraphDerivative near{approximate, 1e-5 * std::fabs(approximate), true};
  // A 0 the quotients could not rule out while their values show a slope
  // is no reading either.
  if (!d->ok || d->zeroUnsure) {
    // The quotients found none: the constant's rounding may have hidden the
    // slope from them, or s is a jump, a cusp or a pole. The engine's value
    // stands where its own derivative has no break at s.
    if (!engine.ok && !(std::isfinite(approximate) && roundingHides)) return 0;
    Sides sides = Sides::kUnclear;
    if (const int code = DerivativeSides(text, variable, s, &sides); code != 0) return code;
    if (sides == Sides::kJoined) *d = engine.ok ? engine : near;
    return 0;
  }
  // Quotients over a step that reaches past the switch of a branch mix
  // the two, and a large constant's rounding may leave them a tight but
  // wrong value; the branch's own slope stands. Elsewhere the quotients
  // keep digits the approximate slope may have lost.
  if (branched && (reached || valuesRound) && !engine.ok && std::isfinite(approximate) && !Agree(*d, near)) {
    *d = near;
    return 0;
  }
  // Elsewhere tight quotients stand against a branch's approximate slope
  // (one whose terms cancel may miss by its first digit).
  if (branched && !Agree(*d, near)) approximate = std::numeric_limits<double>::quiet_NaN();
  *d = GraphCheckedDerivative(*d, engine, approximate, roundingHides);
  return 0;
}

}  // namespace

int GraphEngineCheck(const std::string& text, const char* variable, const BcdReal& s, GraphDerivative* d,
                     bool* broken, double* engineValue) {
  bool unused = false;
  double value = 0;
  return Check(text, variable, s, d, broken != nullptr ? broken : &unused, false, false,
               engineValue != nullptr ? engineValue : &value);
}

int GraphEngineBoundedDerivative(const std::string& text, const char* variable, const BcdReal& s,
                                 GraphDerivative* out, bool ownDigits) {
  *out = GraphDerivative{};
  if (!Finite(s) || text.empty()) return 0;
  GraphDerivative exact;
  double approximate = std::numeric_limits<double>::quiet_NaN();
  double printed = std::numeric_limits<double>::infinity();
  if (const int code = DerivativeAt(text, variable, ExactPoint(s), &exact, &approximate, &printed, ownDigits);
      code != 0)
    return code;
  if (exact.ok) {
    *out = exact;
    return 0;
  }
  if (!std::isfinite(approximate)) return 0;
  double spread = 0;
  if (const int code = ApproximateSpread(text, variable, s, approximate, &spread, ownDigits); code != 0) return code;
  if (!std::isfinite(spread)) return 0;
  // The engine prints the digits its approximation keeps (terms that
  // cancel inside cost it digits: 2 + cos theta beside pi keeps seven of
  // x'), and its full answer past them may be off though it moves
  // smoothly with the point; so no closer than its printing. Terms that
  // cancel inside also move it with the point by about its spread.
  // Its last printed digit may itself be a rounding of a rounded value.
  *out = GraphDerivative{approximate, std::max({10 * printed, 3 * spread, 1e-13 * std::fabs(approximate)}), true};
  return 0;
}

GraphDerivative GraphCheckedDerivative(const GraphDerivative& quotients, const GraphDerivative& engine,
                                       double approximate, bool roundingHides) {
  if (!quotients.ok) return quotients;
  if (!engine.ok) {
    // An approximate value has no bound of its own, and near a pole in
    // degrees it may be off in its seventh digit: it only overrules a
    // shown value whose first digit is wrong (one the quotients' bound
    // merely covers: -1 for -0.575, 1E+7 for 5136151), and then shows
    // only the digits that such an error leaves right.
    if (std::isfinite(approximate) && !quotients.zeroUnsure) {
      const double shown = BcdToDouble(GraphRoundToError(quotients.value, quotients.error));
      const GraphDerivative near{approximate, 1e-5 * std::fabs(approximate), true};
      if (std::fabs(shown - approximate) > 0.5 * std::fabs(approximate)) return near;
      // Where the values' rounding makes the quotients loose, the engine's
      // value inside their bound shows the digits they cannot.
      if (roundingHides && std::fabs(quotients.value - approximate) <= quotients.error + near.error &&
          Digits(near) > Digits(quotients))
        return near;
    }
    return quotients;
  }
  const int quotientDigits = Digits(quotients);
  const int engineDigits = Digits(engine);
  const bool agree = Agree(quotients, engine);
  // An exact 0 (a constant's slope, an extremum at a decimal point) is sure
  // where the quotients left it undefined.
  const bool zero = engine.value == 0;
  if (agree && engineDigits <= quotientDigits && !(zero && quotients.zeroUnsure)) return quotients;
  return engine;
}
