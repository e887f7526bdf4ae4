// Decimal numbers of a display text rewritten as exact fractions.

#include "backup/apps/graph/analysis/graph_exact_text.h"

#include <cctype>
#include <string>

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

bool ExponentMark(const std::string& t, std::size_t i) {
  return i + 1 < t.size() && static_cast<unsigned char>(t[i]) == 0xEE && static_cast<unsigned char>(t[i + 1]) == 0x03;
}

// Reads a number at i; on success sets the fraction text and the end.
bool ReadNumber(const std::string& t, std::size_t i, std::string* fraction, std::size_t* end) {
  std::string digits;
  int fractionDigits = 0;
  bool point = false;
  std::size_t j = i;
  for (; j < t.size(); ++j) {
    if (Digit(t[j])) {
      digits += t[j];
      if (point) ++fractionDigits;
    } else if (t[j] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return false;
  long exponent = 0;
  bool marked = false;
  if (ExponentMark(t, j)) {
    std::size_t k = j + 2;
    bool negative = false;
    if (k < t.size() && (t[k] == '-' || t[k] == '+')) negative = t[k++] == '-';
    std::size_t first = k;
    while (k < t.size() && Digit(t[k]) && k - first < 4) exponent = exponent * 10 + (t[k++] - '0');
    if (k == first || (k < t.size() && Digit(t[k]))) return false;  // no exponent digits, or too many
    if (negative) exponent = -exponent;
    marked = true;
    j = k;
  }
  if (!point && !marked) return false;
  const std::size_t nonZero = digits.find_first_not_of('0');
  digits = nonZero == std::string::npos ? "0" : digits.substr(nonZero);
  const long power = exponent - fractionDigits;
  if (power == 0) {
    *fraction = "(" + digits + ")";
  } else if (power > 0) {
    *fraction = "(" + digits + "*10^" + std::to_string(power) + ")";
  } else {
    *fraction = "(" + digits + "/10^" + std::to_string(-power) + ")";
  }
  *end = j;
  return true;
}

}  // namespace

std::string GraphExactDecimals(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80 && b <= 0xFE && i + 1 < text.size()) {
      out.append(text, i, 2);
      i += 2;
      continue;
    }
    const bool startsNumber = Digit(text[i]) || (text[i] == '.' && i + 1 < text.size() && Digit(text[i + 1]));
    if (startsNumber) {
      // A digit after a letter or digit belongs to a name (y1, a2b).
      const bool inName = !out.empty() && (std::isalnum(static_cast<unsigned char>(out.back())) != 0 ||
                                           out.back() == '_');
      std::string fraction;
      std::size_t end = i;
      if (!inName && ReadNumber(text, i, &fraction, &end)) {
        out += fraction;
        i = end;
        continue;
      }
      // Copy the whole run so that its tail is not read as a number.
      while (i < text.size() && (Digit(text[i]) || text[i] == '.')) out += text[i++];
      continue;
    }
    out += text[i++];
  }
  return out;
}
