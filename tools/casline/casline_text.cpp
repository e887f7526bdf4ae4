#include "tools/casline/casline_text.h"

#include <cctype>
#include <cstdio>

#include "backup/memstore/text/calc_unicode.h"

namespace casline {

namespace {

struct Spelling {
  const char* ascii;
  const char* utf8;
};

// Longest first where one spelling starts another.
constexpr Spelling kSpellings[] = {
    {"sqrt(", "\xE2\x88\x9A("},  // square root
    {"->", "\xE2\x86\x92"},      // store arrow
    {"<=", "\xE2\x89\xA4"},
    {">=", "\xE2\x89\xA5"},
    {"<>", "\xE2\x89\xA0"},
    {"!=", "\xE2\x89\xA0"},
};

// Other common code points of calculator characters, read as the ones the
// character table maps: the script e, and the Greek capitals that look like
// the sum, product and difference signs.
constexpr Spelling kAlternateCodePoints[] = {
    {"\xE2\x84\xAF", "\xE2\x85\x87"},  // U+212F as U+2147, the constant e
    {"\xCE\xA3", "\xE2\x88\x91"},      // U+03A3 as U+2211, the sum sign
    {"\xCE\xA0", "\xE2\x88\x8F"},      // U+03A0 as U+220F, the product sign
    {"\xCE\x94", "\xE2\x88\x86"},      // U+0394 as U+2206, the difference sign
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool StartsAt(const std::string& text, std::size_t i, const char* word) {
  return text.compare(i, std::char_traits<char>::length(word), word) == 0;
}

}  // namespace

std::string ReplaceAsciiSpellings(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  bool inString = false;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == '"') inString = !inString;
    if (!inString) {
      bool replaced = false;
      for (const Spelling& s : kSpellings) {
        if (StartsAt(line, i, s.ascii)) {
          // "sqrt(" only as a whole name, so that "mysqrt(" stays a call.
          if (s.ascii[0] == 's' && i > 0 && IsWordChar(line[i - 1])) continue;
          out += s.utf8;
          i += std::char_traits<char>::length(s.ascii);
          replaced = true;
          break;
        }
      }
      for (const Spelling& s : kAlternateCodePoints) {
        if (StartsAt(line, i, s.ascii)) {
          out += s.utf8;
          i += std::char_traits<char>::length(s.ascii);
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
      if (StartsAt(line, i, "pi") && (i == 0 || !IsWordChar(line[i - 1])) &&
          (i + 2 >= line.size() || !IsWordChar(line[i + 2]))) {
        out += "\xCF\x80";
        i += 2;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

bool LineToCalcText(const std::string& line, std::string* calcText, std::string* error) {
  const std::string spelled = ReplaceAsciiSpellings(line);
  std::size_t offset = 0;
  if (memstore::Utf8ToCalcText(spelled, calcText, &offset)) return true;
  // Report the offending character as typed; its offset in the rewritten
  // line is only a hint, so the text converted before it is shown instead.
  *error = "no calculator character for the input after \"" + CalcTextToDisplay(*calcText) + "\"";
  return false;
}

std::string CalcTextToDisplay(const std::string& calcText) { return memstore::CalcTextToUtf8(calcText.c_str()); }

std::string CalcTextToRaw(const std::string& calcText) {
  std::string out;
  for (char ch : calcText) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0) break;
    if (b == '\\') {
      out += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      out += ch;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    }
  }
  return out;
}

}  // namespace casline
