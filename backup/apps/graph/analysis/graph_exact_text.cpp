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

std::string GraphMapLoneXY(const std::string& text, const std::function<std::string(char)>& replace) {
  const auto lead = [](unsigned char b) { return b >= 0xEC && b <= 0xEE; };
  const auto letter = [](unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_'; };
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = byte(i);
    if (lead(b) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
      continue;
    }
    if (b != 'x' && b != 'y') {
      out += text[i];
      continue;
    }
    // The character after must end a name, the one before must not belong
    // to one (a digit run belongs to a name only after a letter).
    bool alone = true;
    if (i + 1 < text.size()) {
      const unsigned char next = byte(i + 1);
      if (letter(next) || Digit(static_cast<char>(next)) || next == 0xEC || next == 0xED) alone = false;
    }
    if (alone && i > 0) {
      std::size_t k = i;
      while (k > 0 && Digit(text[k - 1])) --k;
      if (k > 0) {
        const bool twoByteLetter = k >= 2 && (byte(k - 2) == 0xEC || byte(k - 2) == 0xED);
        if (letter(byte(k - 1)) || twoByteLetter) alone = false;
      }
    }
    out += alone ? replace(static_cast<char>(b)) : std::string(1, static_cast<char>(b));
  }
  return out;
}
