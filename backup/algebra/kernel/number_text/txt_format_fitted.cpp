// TxtFormatRealAs: a display form fitted into a width.
#include <cstring>
#include <string>

#include "backup/algebra/kernel/number_text/txt_digits.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

using txt_detail::CharCount;
using txt_detail::IsSpecial;

// A formatted number taken apart: sign, integer digits, fraction digits
// (with or without a point) and the exponent part (mark, sign, digits).
struct NumberText {
  std::string sign;
  std::string integer;
  bool point = false;
  std::string fraction;
  std::string exponent;

  static NumberText Split(const char* text) {
    NumberText t;
    const char* p = text;
    if (*p == '-' || *p == '+') t.sign.assign(1, *p++);
    while (*p >= '0' && *p <= '9') t.integer.push_back(*p++);
    if (*p == '.') {
      t.point = true;
      ++p;
      while (*p >= '0' && *p <= '9') t.fraction.push_back(*p++);
    }
    t.exponent = p;
    return t;
  }

  std::string Join() const {
    std::string s = sign + integer;
    if (point) s += "." + fraction;
    return s + exponent;
  }

  int Chars() const { return CharCount(Join().c_str()); }

  // The exponent part counts its two-byte mark once.
  int ExponentChars() const { return exponent.empty() ? 0 : static_cast<int>(exponent.size()) - 1; }

  void DropFractionZeros() {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (fraction.empty()) point = false;
  }

  // Rewrites the digits as d.ddd with the exponent part for `e`.
  void ToScientific(const std::string& digits, int e) {
    integer = digits.substr(0, 1);
    fraction = digits.substr(1);
    point = !fraction.empty();
    exponent = std::string(kTxtExponentMark) + (e < 0 ? "-" : "+") + std::to_string(e < 0 ? -e : e);
  }
};

// Keeps the first width - 1 characters (a two-byte character is never
// split) and appends the truncation mark.
void Cut(const char* text, int width, char* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  int chars = 0;
  std::size_t bytes = 0;
  while (p[bytes] != 0 && chars < width - 1) {
    const std::size_t step = (p[bytes] >= 0x80 && p[bytes] <= 0xFE && p[bytes + 1] != 0) ? 2 : 1;
    bytes += step;
    ++chars;
  }
  std::memmove(out, text, bytes);
  std::memcpy(out + bytes, kTxtTruncationMark, sizeof kTxtTruncationMark);
}

// |value| below 0.01 (zero included).
bool BelowHundredth(const BcdReal& value) {
  TxtDigitRecord record;
  if (TxtDecomposeReal(value, record) != 0) return false;
  return record.digits[0] == 0 || record.exponent < -2;
}

// Step 1: the mode's own text.
void FormatForMode(const BcdReal& value, char* out, int mode, int digits, bool plus) {
  if (mode == kTxtModeSci) {
    TxtFormatSci(value, out, digits, plus);
    return;
  }
  if (mode != kTxtModeFix) {
    TxtFormatNorm(value, out, BelowHundredth(value) ? 2 : (mode == kTxtModeNorm2 ? 3 : 2), plus);
    return;
  }
  if (IsSpecial(value)) {
    TxtFormatFix(value, out, digits, plus);
    return;
  }
  // The value rounded to the shown decimals, read back from its own text.
  char fixed[kTxtNumberBytes];
  TxtFormatFix(value, fixed, digits);
  char tokens[kTokLineBytes];
  BcdReal rounded;
  if (TokTextToTokens(fixed, tokens, nullptr, nullptr) != 0 || TxtParseReal(tokens, rounded) != 1) {
    TxtParseReal(fixed, rounded);
  }
  if (BelowHundredth(rounded)) {
    TxtFormatNorm(rounded, out, 2, plus);
  } else {
    TxtFormatFix(rounded, out, digits, plus);
  }
}

// Significant digits of a value rounded half up to `count` of them; a carry
// out of the first digit raises the exponent. A carry past the largest
// exponent would write a number that is not one (it reads back as
// infinity), so there the digits are cut instead.
struct RoundedDigits {
  static constexpr int kLargestExponent = 999;
  std::string digits;
  int exponent = 0;

  RoundedDigits(const TxtDigitRecord& record, int count) : exponent(record.exponent) {
    for (int i = 0; i < count && i < 15; ++i) digits.push_back(static_cast<char>('0' + record.digits[i]));
    const bool carryPastTheRange = record.exponent == kLargestExponent && AllNines(count, record);
    if (count < 15 && record.digits[count] >= 5 && !carryPastTheRange) {
      int i = static_cast<int>(digits.size()) - 1;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
      }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  }

  static bool AllNines(int count, const TxtDigitRecord& record) {
    for (int i = 0; i < count && i < 15; ++i) {
      if (record.digits[i] != 9) return false;
    }
    return true;
  }

  std::string Scientific(const std::string& sign) const {
    std::string s = sign + digits.substr(0, 1);
    if (digits.size() > 1) s += "." + digits.substr(1);
    return s + kTxtExponentMark + (exponent < 0 ? "-" : "+") + std::to_string(exponent < 0 ? -exponent : exponent);
  }

  // Written without an exponent part; the integer part is padded with zeros
  // when it has more places than digits.
  std::string Positional(const std::string& sign) const {
    std::string s = sign;
    if (exponent < 0) {
      s += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
      return s;
    }
    const std::size_t integerPlaces = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerPlaces) return s + digits + std::string(integerPlaces - digits.size(), '0');
    return s + digits.substr(0, integerPlaces) + "." + digits.substr(integerPlaces);
  }
};

// Digits that do not fit are rounded away: from the most the mode's text
// shows down to one, the first rounding whose text fits. The value's own
// digits are rounded each time (never an already rounded text), so the
// result is the value rounded to the digits shown. The text keeps the
// mode's layout: written out while the integer part fits (and the exponent
// is one the normal form writes out), else with the exponent part. When not
// even one digit fits, the one-digit text is cut and marked.
std::string RoundIntoWidth(const BcdReal& value, const NumberText& modeText, int width) {
  TxtDigitRecord record;
  TxtDecomposeReal(value, record);
  const std::string shown = modeText.integer + modeText.fraction;
  const std::size_t first = shown.find_first_not_of('0');
  const int most = first == std::string::npos ? 1 : static_cast<int>(shown.size() - first);
  const bool writtenOut = modeText.exponent.empty();
  const int signChars = static_cast<int>(modeText.sign.size());
  std::string text;
  for (int count = most < 15 ? most : 15; count >= 1; --count) {
    const RoundedDigits rounded(record, count);
    const int e = rounded.exponent;
    const bool positional = writtenOut && e >= -2 && e <= 9 && signChars + (e < 0 ? 1 : e + 1) <= width;
    text = positional ? rounded.Positional(modeText.sign) : rounded.Scientific(modeText.sign);
    if (CharCount(text.c_str()) <= width) return text;
  }
  char cut[kTxtNumberBytes];
  Cut(text.c_str(), width, cut);
  return cut;
}

// Step 4 of the cut: a 0.00... text or an integer part that cannot fit is
// rewritten with the exponent part.
void RewriteScientific(NumberText& t, int width) {
  const int signChars = static_cast<int>(t.sign.size());
  if (t.exponent.empty() && t.integer == "0" && t.fraction.size() >= 2 && t.fraction.compare(0, 2, "00") == 0) {
    const std::size_t first = t.fraction.find_first_not_of('0');
    if (first != std::string::npos) t.ToScientific(t.fraction.substr(first), -static_cast<int>(first) - 1);
  } else if (t.exponent.empty() && static_cast<int>(t.integer.size()) - 1 >= width - signChars) {
    const int e = static_cast<int>(t.integer.size()) - 1;
    t.ToScientific(t.integer + t.fraction, e);
  }
}

// The mantissa cut so that sign, mantissa and exponent part fit. A cut that
// leaves no significant digit would show a value that is not there (a "0"
// for -1234 in four characters), so then the text keeps its first
// significant digit and is cut and marked instead.
std::string CutIntoWidth(NumberText t, int width) {
  RewriteScientific(t, width);
  const int room = width - static_cast<int>(t.sign.size()) - t.ExponentChars();
  std::string mantissa = t.integer + (t.point ? "." + t.fraction : "");
  if (room < static_cast<int>(mantissa.size())) {
    mantissa.resize(room > 0 ? static_cast<std::size_t>(room) : 0);
    if (mantissa.find('.') != std::string::npos) {
      while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    }
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  std::string result = t.sign + mantissa + t.exponent;
  if (mantissa.find_first_of("123456789") == std::string::npos) {
    if (t.exponent.empty() && t.integer == "0") {
      const std::size_t first = t.fraction.find_first_not_of('0');
      if (first != std::string::npos) result = t.sign + "0." + t.fraction.substr(0, first + 1);
    } else {
      result = t.sign + t.integer.substr(0, 1) + t.exponent;
    }
  }
  if (CharCount(result.c_str()) <= width) return result;
  char cut[kTxtNumberBytes];
  Cut(result.c_str(), width, cut);
  return cut;
}

enum class FitRule { kCut, kRound };

int FormatIntoWidth(const BcdReal& value, char* out, int width, int mode, int digits, bool plus, FitRule rule) {
  if (width < 1) width = 1;
  char text[kTxtNumberBytes];
  FormatForMode(value, text, mode, digits, plus);
  if (IsSpecial(value)) {
    if (CharCount(text) <= width) {
      std::strcpy(out, text);
    } else {
      Cut(text, width, out);
    }
    return 1;
  }
  NumberText t = NumberText::Split(text);
  if (t.Chars() <= width) {
    t.DropFractionZeros();
    std::strcpy(out, t.Join().c_str());
    return 1;
  }
  const std::string fitted = rule == FitRule::kRound ? RoundIntoWidth(value, t, width) : CutIntoWidth(t, width);
  std::strcpy(out, fitted.c_str());
  return 1;
}

}  // namespace

int TxtFormatRealAs(const BcdReal& value, char* out, int width, int mode, int digits, bool plus) {
  return FormatIntoWidth(value, out, width, mode, digits, plus, FitRule::kCut);
}

int TxtFormatRealRoundedAs(const BcdReal& value, char* out, int width, int mode, int digits, bool plus) {
  return FormatIntoWidth(value, out, width, mode, digits, plus, FitRule::kRound);
}
