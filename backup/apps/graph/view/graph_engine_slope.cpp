// The engine's exact derivative of a graph's text at a point.

#include "backup/apps/graph/view/graph_engine_slope.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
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

// The answer's text as the engine prints it (empty after an error) and
// whether it is a rational number; 0, or a break.
int Answer(const std::string& command, std::string* text, bool* rational) {
  text->clear();
  *rational = false;
  AppProtectXY();
  CasErrorCode code = 0;
  CasNode* tree = AppEvalTextToTree(command.c_str(), AppHeapAllocate, AppHeapRelease, &code);
  AppClearProtectedNames();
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
// in either spelling); false for any other text.
bool ReadReal(std::string text, double* value) {
  for (const char* mark : {"\xEE\x01", "\xE2\x88\x92"})
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, std::strlen(mark), "-");
  for (const char* mark : {"\xEE\x03", "\xEE\x02", "\xE1\xB4\x87"})
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, std::strlen(mark), "E");
  if (text.empty() || text.find_first_not_of("0123456789.-+E") != std::string::npos) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == nullptr || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Whether the text calls mod: the engine's symbolic answer takes a name in
// it for an integer (mod(x,1)*x is 0), so its derivative may only confirm
// the quotients of the values.
bool CallsModulus(const std::string& text) {
  for (std::size_t at = text.find("mod("); at != std::string::npos; at = text.find("mod(", at + 1)) {
    const unsigned char before = at == 0 ? ' ' : static_cast<unsigned char>(text[at - 1]);
    if (std::isalnum(before) == 0 && before != '_' && before < 0x80) return true;
  }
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

int GraphEngineDerivative(const std::string& f, const char* variable, const BcdReal& s, GraphDerivative* out,
                          double* approximate) {
  *out = GraphDerivative{};
  *approximate = std::numeric_limits<double>::quiet_NaN();
  if (!Finite(s) || f.empty()) return 0;
  const std::string command = "diff(" + GraphExactDecimals(f) + "," + variable + ",1," + ExactPoint(s) + ")";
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
  if (const int code = Answer("approx(" + command + ")", &text, &rational); code != 0) return code;
  if (!ReadReal(text, approximate)) *approximate = std::numeric_limits<double>::quiet_NaN();
  return 0;
}

int GraphEngineCheck(const std::string& text, const char* variable, const BcdReal& s, GraphDerivative* d) {
  GraphDerivative engine;
  double approximate = 0;
  if (const int code = GraphEngineDerivative(text, variable, s, &engine, &approximate); code != 0) return code;
  // Beside mod the engine's exact slope may settle the quotients' digits or
  // their unsure 0 (mod(x,3)-mod(x,4) is flat), never contradict them.
  if (CallsModulus(text) && !(engine.ok && Agree(*d, engine))) return 0;
  *d = GraphCheckedDerivative(*d, engine, approximate);
  return 0;
}

GraphDerivative GraphCheckedDerivative(const GraphDerivative& quotients, const GraphDerivative& engine,
                                       double approximate) {
  if (!quotients.ok) return quotients;
  if (!engine.ok) {
    // An approximate value has no bound of its own, and near a pole in
    // degrees it may be off in its seventh digit: it only overrules a
    // shown value whose first digit is wrong (one the quotients' bound
    // merely covers: -1 for -0.575, 1E+7 for 5136151), and then shows
    // only the digits that such an error leaves right.
    if (std::isfinite(approximate) && !quotients.zeroUnsure) {
      const double shown = BcdToDouble(GraphRoundToError(quotients.value, quotients.error));
      if (std::fabs(shown - approximate) > 0.5 * std::fabs(approximate))
        return GraphDerivative{approximate, 1e-5 * std::fabs(approximate), true};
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
