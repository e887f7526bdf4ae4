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

// Characters with no ASCII look-alike, spelled with a leading underscore:
// no name starts with one, so the spellings never hide a variable.
constexpr Spelling kUnderscoreSpellings[] = {
    {"_int(", "\xE2\x88\xAB("},   // integral sign
    {"_sum(", "\xE2\x88\x91("},   // sum sign
    {"_prod(", "\xE2\x88\x8F("},  // product sign
    {"_inf", "\xE2\x88\x9E"},     // infinity
    {"_i", "\xE2\x85\x88"},       // imaginary unit
    {"_e", "\xE2\x85\x87"},       // the constant e
    {"_E", "\xE1\xB4\x87"},       // exponent mark of a number (1.5_E3)
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// A letter or underscore: what a name may go on with, and what may not
// stand right before a spelling that begins with an underscore.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }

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
      if (!replaced && c == '_' && (i == 0 || !IsNameStart(line[i - 1]))) {
        for (const Spelling& s : kUnderscoreSpellings) {
          const std::size_t n = std::char_traits<char>::length(s.ascii);
          if (!StartsAt(line, i, s.ascii)) continue;
          // A word ends where the spelling does ("_index" is no "_i"); the
          // exponent mark takes the digits of the exponent after it.
          const char next = i + n < line.size() ? line[i + n] : '\0';
          const bool call = s.ascii[n - 1] == '(';
          const bool exponent = s.ascii[1] == 'E';
          if (!call && (exponent ? IsNameStart(next) : IsWordChar(next))) continue;
          out += s.utf8;
          i += n;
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
