// A display text less the plain numbers of its outermost sum.

#include "backup/apps/graph/analysis/graph_varying_part.h"

#include <cstring>
#include <vector>

namespace {

struct VaryingTerm {
  char sign;  // '+' or '-'
  std::string text;
};

// The negation sign and the exponent marks of the display text.
bool VaryingNegation(const std::string& t, std::size_t i) { return t.compare(i, 2, "\xEE\x01") == 0; }
bool VaryingExponentMark(const std::string& t, std::size_t i) {
  return i + 1 < t.size() && static_cast<unsigned char>(t[i]) == 0xEE && (t[i + 1] == '\x02' || t[i + 1] == '\x03');
}
// The multiplication sign a product such as 2*10^10 shows.
bool VaryingTimes(const std::string& t, std::size_t i) { return t.compare(i, 2, "\xEE\x10") == 0; }

// A number written with digits, points, powers, products, quotients and
// brackets only: no name, so no variable.
bool VaryingPlainNumber(const std::string& t) {
  if (t.empty()) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (VaryingNegation(t, i) || VaryingExponentMark(t, i) || VaryingTimes(t, i)) {
      ++i;
      continue;
    }
    if (std::strchr("0123456789.^*/()+-", t[i]) == nullptr || t[i] == '\0') return false;
  }
  return true;
}

// Whether the brackets of t balance and its first one closes at its end.
bool VaryingWrapped(const std::string& t) {
  if (t.size() < 2 || t.front() != '(' || t.back() != ')') return false;
  int depth = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '(') ++depth;
    if (t[i] == ')' && --depth == 0 && i + 1 < t.size()) return false;
  }
  return depth == 0;
}

// The terms of t's outermost sum; false where t is no plain sum.
bool VaryingTerms(const std::string& t, std::vector<VaryingTerm>* terms) {
  int depth = 0;
  std::size_t start = 0;
  char sign = '+';
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (b >= 0x80 && b <= 0xFE) {  // a two-byte character
      ++i;
      continue;
    }
    // A list's braces hold their members as brackets do: the numbers
    // added outside them are added to every member.
    if (t[i] == '(' || t[i] == '{') ++depth;
    if ((t[i] == ')' || t[i] == '}') && --depth < 0) return false;
    if (std::strchr("[]\"", t[i]) != nullptr && t[i] != '\0') return false;  // matrices, strings
    if (depth == 0 && std::strchr(",|=<>", t[i]) != nullptr && t[i] != '\0') return false;
    if (depth != 0 || (t[i] != '+' && t[i] != '-')) continue;
    // A sign that follows an operator, a bracket, an exponent mark or
    // nothing belongs to the number after it.
    if (i == 0) continue;
    const char before = t[i - 1];
    if (std::strchr("(^*/+-", before) != nullptr || (i >= 2 && (VaryingExponentMark(t, i - 2) || VaryingTimes(t, i - 2)))) {
      continue;
    }
    terms->push_back({sign, t.substr(start, i - start)});
    sign = t[i];
    start = i + 1;
  }
  if (depth != 0) return false;
  terms->push_back({sign, t.substr(start)});
  return true;
}

// The first '|' outside brackets: the condition after it is kept whole.
std::size_t VaryingCondition(const std::string& t) {
  int depth = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (b >= 0x80 && b <= 0xFE) {
      ++i;
      continue;
    }
    if (t[i] == '(' || t[i] == '{' || t[i] == '[') ++depth;
    if (t[i] == ')' || t[i] == '}' || t[i] == ']') --depth;
    if (depth == 0 && t[i] == '|') return i;
  }
  return std::string::npos;
}

}  // namespace

std::string GraphVaryingPart(const std::string& text, const GraphConstantTerm& isConstant) {
  const std::size_t bar = VaryingCondition(text);
  if (bar != std::string::npos) {
    const std::string left = GraphVaryingPart(text.substr(0, bar), isConstant);
    return left.empty() ? std::string() : left + text.substr(bar);
  }
  std::string t = text;
  while (VaryingWrapped(t)) t = t.substr(1, t.size() - 2);
  std::vector<VaryingTerm> terms;
  if (!VaryingTerms(t, &terms)) return {};
  std::string out;
  bool dropped = false;
  for (const VaryingTerm& term : terms) {
    if (term.text.empty()) return {};
    if (VaryingPlainNumber(term.text) || (isConstant && isConstant(term.text))) {
      dropped = true;
      continue;
    }
    if (out.empty()) {
      out = term.sign == '-' ? "0-" + term.text : term.text;
    } else {
      out += term.sign;
      out += term.text;
    }
  }
  if (!dropped || out.empty()) return {};
  return out;
}
