// Decimal numbers of a display text rewritten as exact fractions.

#include "backup/apps/graph/analysis/graph_exact_text.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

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

namespace {

bool Letter(unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_'; }

// Whether the name at [i, end) stands alone: the character after it ends a
// name, the one before does not belong to one (a digit run belongs to a
// name only after a letter).
bool Alone(const std::string& t, std::size_t i, std::size_t end) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
  if (end < t.size()) {
    const unsigned char next = byte(end);
    if (Letter(next) || Digit(static_cast<char>(next)) || next == 0xEC || next == 0xED) return false;
  }
  std::size_t k = i;
  while (k > 0 && Digit(t[k - 1])) --k;
  if (k == 0) return true;
  const bool twoByteLetter = k >= 2 && (byte(k - 2) == 0xEC || byte(k - 2) == 0xED);
  return !Letter(byte(k - 1)) && !twoByteLetter;
}

// The text with each lone one-letter or two-byte name that replace maps
// replaced; the names it maps to nothing stay.
std::string MapLone(const std::string& text,
                    const std::function<std::optional<std::string>(std::string_view)>& replace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const bool twoBytes = b >= 0xEC && b <= 0xEE && i + 1 < text.size();
    const std::size_t end = i + (twoBytes ? 2 : 1);
    const std::string_view name(text.data() + i, end - i);
    std::optional<std::string> value;
    if (twoBytes || Letter(b)) value = replace(name);
    if (value && Alone(text, i, end))
      out += *value;
    else
      out.append(name);
    i = end;
  }
  return out;
}

}  // namespace

std::string GraphMapLoneXY(const std::string& text, const std::function<std::string(char)>& replace) {
  return MapLone(text, [&](std::string_view name) -> std::optional<std::string> {
    if (name == "x" || name == "y") return replace(name[0]);
    return std::nullopt;
  });
}

std::string GraphPutVariable(const std::string& text, const std::string& variable, const std::string& value) {
  return MapLone(text, [&](std::string_view name) -> std::optional<std::string> {
    if (name == variable) return value;
    return std::nullopt;
  });
}
