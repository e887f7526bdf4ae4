#pragma once
// Reading the fields of an oracle's vector lines, for the file-driven tests.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vectortext {

// Without leading and trailing blanks and tabs.
inline std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The pieces between the separators, as they stand.
inline std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(separator, at)) != std::string::npos; at = found + separator.size())
    parts.push_back(text.substr(at, found - at));
  parts.push_back(text.substr(at));
  return parts;
}

// The pieces between the separators, each trimmed.
inline std::vector<std::string> SplitTrimmed(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts = Split(text, separator);
  for (std::string& part : parts) part = Trim(part);
  return parts;
}

inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// A vector file's sections: each "# " heading with the lines under it that
// the test keeps, so that each section is a test of its own (the sanitizer
// build runs a program's tests in shards, and one test of every line would
// hold one shard for the whole run). Sections without lines are left out.
struct Section {
  std::string heading;
  std::vector<std::string> lines;
};

inline void PrintTo(const Section& section, std::ostream* out) { *out << section.heading; }

inline std::vector<Section> Sections(const std::string& path, const std::function<bool(const std::string&)>& keep) {
  std::vector<Section> sections;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) == 0) {
      sections.push_back({line.substr(2), {}});
    } else if (keep(line) && !sections.empty()) {
      sections.back().lines.push_back(line);
    }
  }
  std::erase_if(sections, [](const Section& section) { return section.lines.empty(); });
  return sections;
}

// casline's printed decimal number, real or complex ("2", "-1.5ᴇ-3",
// "2.5ᴇ-11+2ᴇ+10ⅈ", "-0.5ⅈ", "2×ⅈ", "ⅈ"), as its two parts; false for any
// other text.
inline bool ParsePrintedParts(std::string text, double* re, double* im) {
  static const std::string kImag = "\xE2\x85\x88", kTimes = "\xC3\x97", kMark = "\xE1\xB4\x87";
  text = Trim(text);
  for (std::size_t at; (at = text.find(kMark)) != std::string::npos;) text.replace(at, kMark.size(), "E");
  auto number = [](const std::string& t, double* out) {
    if (t.empty()) return false;
    char* end = nullptr;
    *out = std::strtod(t.c_str(), &end);
    return end != t.c_str() && *end == '\0';
  };
  *re = 0;
  *im = 0;
  if (text.size() < kImag.size() || text.compare(text.size() - kImag.size(), kImag.size(), kImag) != 0)
    return number(text, re);
  std::string body = text.substr(0, text.size() - kImag.size());
  if (body.size() >= kTimes.size() && body.compare(body.size() - kTimes.size(), kTimes.size(), kTimes) == 0)
    body.resize(body.size() - kTimes.size());
  std::size_t split = std::string::npos;
  for (std::size_t i = body.size(); i-- > 1;)
    if ((body[i] == '+' || body[i] == '-') && body[i - 1] != 'E') {
      split = i;
      break;
    }
  std::string imPart = split == std::string::npos ? body : body.substr(split);
  if (imPart.empty() || imPart == "+") imPart = "1";
  if (imPart == "-") imPart = "-1";
  return (split == std::string::npos || number(body.substr(0, split), re)) && number(imPart, im);
}

// A printed number (the exponent mark as shown, or E) as its sign, its
// mantissa digits without leading or trailing zeros (empty for zero) and
// the decimal exponent of the first digit; false for text that is no
// plain number.
struct PrintedNumber {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

inline bool ParsePrintedNumber(std::string text, PrintedNumber* out) {
  static const std::string kMark = "\xE1\xB4\x87";
  text = ReplaceAll(Trim(text), kMark, "E");
  *out = PrintedNumber{};
  if (!text.empty() && text[0] == '-') {
    out->negative = true;
    text.erase(0, 1);
  }
  const std::size_t mark = text.find('E');
  int exponent = 0;
  if (mark != std::string::npos) {
    try {
      exponent = std::stoi(text.substr(mark + 1));
    } catch (...) {
      return false;
    }
  }
  std::string digits;
  int point = -1;
  for (char c : text.substr(0, mark)) {
    if (c == '.' && point < 0) {
      point = static_cast<int>(digits.size());
    } else if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else {
      return false;
    }
  }
  if (digits.empty()) return false;
  if (point < 0) point = static_cast<int>(digits.size());
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return true;
  out->exponent = exponent + point - 1 - static_cast<int>(first);
  digits = digits.substr(first);
  digits.erase(digits.find_last_not_of('0') + 1);
  out->digits = digits;
  return true;
}

// A printed decimal number (a minus sign as shown or as -) as d.dddEk with
// no trailing zeros ("0" for zero), the oracles' form; empty for text that
// is no plain number.
inline std::string CanonicalNumber(const std::string& text) {
  PrintedNumber number;
  if (!ParsePrintedNumber(ReplaceAll(text, "\xE2\x88\x92", "-"), &number)) return "";
  if (number.digits.empty()) return "0";
  std::string out = (number.negative ? "-" : "") + number.digits.substr(0, 1);
  if (number.digits.size() > 1) out += "." + number.digits.substr(1);
  return out + "E" + std::to_string(number.exponent);
}

// A printed number against the oracle's (a minus sign as shown or as -):
// digit for digit when exact, else within one unit of the oracle's 13th
// digit.
inline bool MatchesToTheLastDigit(const std::string& got, const std::string& want, bool exact) {
  static const std::string kMinus = "\xE2\x88\x92";
  PrintedNumber g, w;
  if (!ParsePrintedNumber(ReplaceAll(got, kMinus, "-"), &g) || !ParsePrintedNumber(ReplaceAll(want, kMinus, "-"), &w))
    return false;
  if (g.negative == w.negative && g.digits == w.digits && g.exponent == w.exponent) return true;
  if (exact || g.digits.empty() || w.digits.empty()) return false;
  const auto value = [](const PrintedNumber& n) {
    return (n.negative ? -1.0L : 1.0L) * std::stold("0." + n.digits) * std::pow(10.0L, n.exponent + 1);
  };
  return std::fabs(value(g) - value(w)) <= 1.01L * std::pow(10.0L, w.exponent - 12);
}

// The place of the last digit of a shown part: "4.24" gives 0.01.
inline double LastDigitUnit(std::string text) {
  static const std::string kMark = "\xE1\xB4\x87";  // ᴇ
  int exponent = 0;
  if (const std::size_t at = text.find(kMark); at != std::string::npos) {
    exponent = std::stoi(text.substr(at + kMark.size()));
    text = text.substr(0, at);
  }
  const std::size_t point = text.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  return std::pow(10.0, exponent - decimals);
}

// The coarser of the two parts' last-digit places of a shown value.
inline double ElementUnit(std::string element) {
  static const std::string kTimesImag = "\xC3\x97\xE2\x85\x88", kImag = "\xE2\x85\x88";
  for (std::size_t at; (at = element.find(kTimesImag)) != std::string::npos;) element.erase(at, kTimesImag.size());
  for (std::size_t at; (at = element.find(kImag)) != std::string::npos;) element.erase(at, kImag.size());
  double unit = 0;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= element.size(); ++i) {
    const bool cut = i == element.size() ||
                     ((element[i] == '+' || element[i] == '-') && (std::isdigit(static_cast<unsigned char>(element[i - 1])) ||
                                                                   element[i - 1] == '.'));
    if (!cut) continue;
    std::string part = element.substr(start, i - start);
    while (!part.empty() && (part[0] == '+' || part[0] == '-')) part.erase(0, 1);
    if (!part.empty()) unit = std::max(unit, LastDigitUnit(part));
    start = i;
  }
  return unit;
}

}  // namespace vectortext
