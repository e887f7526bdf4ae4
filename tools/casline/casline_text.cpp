#include "tools/casline/casline_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "backup/memstore/text/calc_unicode.h"
#include "backup/memstore/tokens/tok_name_table.h"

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

// The statistics result names with characters a keyboard lacks (σ, Σ,
// subscripts, bars, hats), spelled with a leading underscore and read as
// the token's own name text.
struct NameSpelling {
  const char* ascii;
  uint16_t code;
};
constexpr NameSpelling kStatisticsSpellings[] = {
    {"_xbar", 0xE477},   {"_Sx", 0xE478},      {"_Sx2", 0xE479},     {"_xsn", 0xE47A},     {"_xsn1", 0xE47B},
    {"_ybar", 0xE47E},   {"_Sy", 0xE47F},      {"_Sy2", 0xE480},     {"_Sxy", 0xE481},     {"_ysn", 0xE482},
    {"_ysn1", 0xE483},   {"_r2Corr", 0xE48C},  {"_Q1Stat", 0xE48E},  {"_Q3Stat", 0xE490},  {"_medx1", 0xE496},
    {"_medx2", 0xE497},  {"_medx3", 0xE498},   {"_medy1", 0xE499},   {"_medy2", 0xE49A},   {"_medy3", 0xE49B},
    {"_xbar1", 0xE49E},  {"_xbar2", 0xE49F},   {"_x1sn1", 0xE4A0},   {"_x2sn1", 0xE4A1},   {"_xpsn1", 0xE4A2},
    {"_n1Stat", 0xE4A3}, {"_n2Stat", 0xE4A4},  {"_phat", 0xE4A5},    {"_phat1", 0xE4A6},   {"_phat2", 0xE4A7},
    {"_chi2value", 0xE4AB}, {"_x1InvN", 0xE4C9}, {"_x2InvN", 0xE4CA},
};

// The UTF-8 form of a token's name, empty when the table lacks the code.
std::string TokenNameUtf8(uint16_t code) {
  const int slot = TokFindCode(code);
  if (slot < 0) return {};
  return memstore::CalcTextToUtf8(TokNameTable()[slot].name);
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// A letter or underscore: what a name may go on with, and what may not
// stand right before a spelling that begins with an underscore.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// True when position i continues a name: the run of word characters
// right before it holds a letter or an underscore (x2 in x2pi). A run of
// digits is a number, and a number right before pi or sqrt( is a product
// (2pi, 2sqrt(2)), as the calculator reads it.
bool ContinuesName(const std::string& text, std::size_t i) {
  while (i > 0 && IsWordChar(text[i - 1])) {
    if (IsNameStart(text[i - 1])) return true;
    --i;
  }
  return false;
}

bool StartsAt(const std::string& text, std::size_t i, const char* word) {
  return text.compare(i, std::char_traits<char>::length(word), word) == 0;
}

// The statistics sums, longest first: their names begin with the Greek
// capital sigma, which on its own is read as the sum sign.
constexpr uint16_t kStatisticsSums[] = {0xE481, 0xE479, 0xE480, 0xE478, 0xE47F};  // Σxy Σx² Σy² Σx Σy
constexpr char kGreekSigma[] = "\xCE\xA3";  // U+03A3
constexpr char kSumSign[] = "\xE2\x88\x91";  // U+2211

// The length of a statistics sum typed at i with either sigma and followed
// by neither "(" nor a name character, and its name's UTF-8 form; 0 when
// none stands there.
std::size_t StatisticsSumAt(const std::string& line, std::size_t i, std::string* name) {
  std::size_t sigma = 0;
  if (StartsAt(line, i, kGreekSigma)) sigma = 2;
  if (StartsAt(line, i, kSumSign)) sigma = 3;
  if (sigma == 0) return 0;
  for (uint16_t code : kStatisticsSums) {
    const std::string full = TokenNameUtf8(code);
    if (full.size() <= 2 || full.compare(0, 2, kGreekSigma) != 0) continue;
    const std::string rest = full.substr(2);
    if (line.compare(i + sigma, rest.size(), rest) != 0) continue;
    const std::size_t end = i + sigma + rest.size();
    if (end < line.size() && (line[end] == '(' || IsWordChar(line[end]))) return 0;
    *name = full;
    return sigma + rest.size();
  }
  return 0;
}

}  // namespace

const std::vector<StatisticsSpelling>& StatisticsSpellings() {
  static const std::vector<StatisticsSpelling> list = [] {
    std::vector<StatisticsSpelling> rows;
    for (const NameSpelling& s : kStatisticsSpellings) {
      const std::string utf8 = TokenNameUtf8(s.code);
      std::size_t width = 0;
      for (unsigned char c : utf8) {
        // Combining marks (U+0300..U+036F, lead bytes 0xCC/0xCD) take no column.
        if ((c & 0xC0) != 0x80 && c != 0xCC && c != 0xCD) ++width;
      }
      rows.push_back({s.ascii, utf8, width});
    }
    return rows;
  }();
  return list;
}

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
          if (s.ascii[0] == 's' && ContinuesName(line, i)) continue;
          out += s.utf8;
          i += std::char_traits<char>::length(s.ascii);
          replaced = true;
          break;
        }
      }
      if (!replaced) {
        std::string name;
        if (const std::size_t n = StatisticsSumAt(line, i, &name); n != 0) {
          out += name;
          i += n;
          replaced = true;
        }
      }
      for (const Spelling& s : kAlternateCodePoints) {
        if (replaced) break;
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
        for (const NameSpelling& s : kStatisticsSpellings) {
          if (replaced) break;
          const std::size_t n = std::char_traits<char>::length(s.ascii);
          if (!StartsAt(line, i, s.ascii)) continue;
          if (i + n < line.size() && IsWordChar(line[i + n])) continue;
          const std::string name = TokenNameUtf8(s.code);
          if (name.empty()) continue;
          out += name;
          i += n;
          replaced = true;
        }
      }
      if (replaced) continue;
      if (StartsAt(line, i, "pi") && !ContinuesName(line, i) &&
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

std::string CalcTextToDisplay(const std::string& calcText) {
  std::string shown = memstore::CalcTextToUtf8(calcText.c_str());
  // A line break inside a message (Timed out., then the end condition)
  // shows as a space: every result keeps to its one line.
  std::replace(shown.begin(), shown.end(), '\r', ' ');
  return shown;
}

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
