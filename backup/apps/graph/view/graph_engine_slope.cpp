// The engine's exact derivative of a graph's text at a point.

#include "backup/apps/graph/view/graph_engine_slope.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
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

int Digits(const GraphDerivative& d) {
  int digits = 0;
  if (!d.zeroUnsure) GraphRoundToError(d.value, d.error, nullptr, &digits);
  return digits;
}

}  // namespace

int GraphEngineDerivative(const GraphPlotItem& item, const BcdReal& s, GraphDerivative* out) {
  *out = GraphDerivative{};
  if (!Finite(s)) return 0;
  CalcString display;
  TokStringFromTokenForm(display, item.text.c_str());
  const std::string f = display.Text();
  if (f.empty()) return 0;
  const char* variable = (item.flags & kItemX) != 0 ? "y" : "x";
  const std::string command = "diff(" + GraphExactDecimals(f) + "," + variable + ",1," + ExactPoint(s) + ")";
  AppProtectXY();
  CasErrorCode code = 0;
  CasNode* tree = AppEvalTextToTree(command.c_str(), AppHeapAllocate, AppHeapRelease, &code);
  AppClearProtectedNames();
  if (code == kCasErrBreak) return code;
  if (tree == nullptr) return 0;
  std::string text;
  if (CasIsRationalNumber(tree) != 0) {
    CasErrorCode printCode = 0;
    char* printed = AppTreeToText(tree, AppHeapAllocate, 1, &printCode);
    if (printCode == 0 && printed != nullptr) text = printed;
    AppHeapRelease(printed);
  }
  AppFreeTree(tree, AppHeapRelease);
  double value = 0;
  if (!ReadRational(text, &value)) return 0;
  // Exact, rounded once to a double: the 13 digits a value keeps are sure.
  *out = GraphDerivative{value, 1e-13 * std::fabs(value), true};
  return 0;
}

GraphDerivative GraphCheckedDerivative(const GraphDerivative& quotients, const GraphDerivative& engine) {
  if (!quotients.ok || !engine.ok) return quotients;
  const int quotientDigits = Digits(quotients);
  const int engineDigits = Digits(engine);
  const bool agree = std::fabs(engine.value - quotients.value) <= quotients.error + engine.error;
  // An exact 0 (a constant's slope, an extremum at a decimal point) is sure
  // where the quotients left it undefined.
  const bool zero = engine.value == 0;
  if (agree && engineDigits <= quotientDigits && !(zero && quotients.zeroUnsure)) return quotients;
  return engine;
}
