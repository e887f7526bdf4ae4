#include "backup/memstore/text/calc_unicode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace memstore {

namespace {

// Sorted by code. Greek letters: the lower-case page 0xED holds alpha to
// omega at trails 0x67 to 0x7E; the upper-case page 0xEC holds their
// capitals at the same trails. Where a letter and a mathematical sign look
// alike, the sign gets the sign's code point (summation, product,
// increment) and the constant pi keeps the plain letter pi, so that no two
// rows share a Unicode text.
//
// Latin letters with accents: capitals on page 0xEC and small letters on
// page 0xED at the same trail, so that the case fold of the text routines
// pairs them; trails count from 0x01 in Latin-1 order from A/a grave,
// leaving out the multiplication and division signs. Sharp s takes the
// last small slot and has no capital. The French and German soft-keyboard
// layouts type these codes.
constexpr CalcUnicodeEntry kTable[] = {
    {0xEC01, "\u00C0"}, {0xEC02, "\u00C1"}, {0xEC03, "\u00C2"}, {0xEC04, "\u00C3"},
    {0xEC05, "\u00C4"}, {0xEC06, "\u00C5"}, {0xEC07, "\u00C6"}, {0xEC08, "\u00C7"},
    {0xEC09, "\u00C8"}, {0xEC0A, "\u00C9"}, {0xEC0B, "\u00CA"}, {0xEC0C, "\u00CB"},
    {0xEC0D, "\u00CC"}, {0xEC0E, "\u00CD"}, {0xEC0F, "\u00CE"}, {0xEC10, "\u00CF"},
    {0xEC11, "\u00D0"}, {0xEC12, "\u00D1"}, {0xEC13, "\u00D2"}, {0xEC14, "\u00D3"},
    {0xEC15, "\u00D4"}, {0xEC16, "\u00D5"}, {0xEC17, "\u00D6"}, {0xEC18, "\u00D8"},
    {0xEC19, "\u00D9"}, {0xEC1A, "\u00DA"}, {0xEC1B, "\u00DB"}, {0xEC1C, "\u00DC"},
    {0xEC1D, "\u00DD"}, {0xEC1E, "\u00DE"},  // A grave .. thorn
    {0xEC67, "\u0391"}, {0xEC68, "\u0392"}, {0xEC69, "\u0393"}, {0xEC6A, "\u0394"},  // Alpha Beta Gamma Delta
    {0xEC6B, "\u0395"}, {0xEC6C, "\u0396"}, {0xEC6D, "\u0397"}, {0xEC6E, "\u0398"},  // Epsilon Zeta Eta Theta
    {0xEC6F, "\u0399"}, {0xEC70, "\u039A"}, {0xEC71, "\u039B"}, {0xEC72, "\u039C"},  // Iota Kappa Lambda Mu
    {0xEC73, "\u039D"}, {0xEC74, "\u039E"}, {0xEC75, "\u039F"}, {0xEC76, "\u03A0"},  // Nu Xi Omicron Pi
    {0xEC77, "\u03A1"}, {0xEC78, "\u03A3"}, {0xEC79, "\u03A4"}, {0xEC7A, "\u03A5"},  // Rho Sigma Tau Upsilon
    {0xEC7B, "\u03A6"}, {0xEC7C, "\u03A7"}, {0xEC7D, "\u03A8"}, {0xEC7E, "\u03A9"},  // Phi Chi Psi Omega
    {0xECEA, "\u02D6"}, {0xECEB, "\u02D7"},  // one-sided limit marks: from the right, from the left
    {0xECF0, "\u2080"}, {0xECF1, "\u2081"}, {0xECF2, "\u2082"}, {0xECF3, "\u2083"},  // subscript digits
    {0xECF4, "\u2084"}, {0xECF5, "\u2085"}, {0xECF6, "\u2086"}, {0xECF7, "\u2087"},
    {0xECF8, "\u2088"}, {0xECF9, "\u2089"}, {0xECFA, "\u208A"}, {0xECFB, "\u208B"},  // subscript plus, minus
    {0xECFE, "\u2099"},                                                              // subscript n
    {0xED01, "\u00E0"}, {0xED02, "\u00E1"}, {0xED03, "\u00E2"}, {0xED04, "\u00E3"},
    {0xED05, "\u00E4"}, {0xED06, "\u00E5"}, {0xED07, "\u00E6"}, {0xED08, "\u00E7"},
    {0xED09, "\u00E8"}, {0xED0A, "\u00E9"}, {0xED0B, "\u00EA"}, {0xED0C, "\u00EB"},
    {0xED0D, "\u00EC"}, {0xED0E, "\u00ED"}, {0xED0F, "\u00EE"}, {0xED10, "\u00EF"},
    {0xED11, "\u00F0"}, {0xED12, "\u00F1"}, {0xED13, "\u00F2"}, {0xED14, "\u00F3"},
    {0xED15, "\u00F4"}, {0xED16, "\u00F5"}, {0xED17, "\u00F6"}, {0xED18, "\u00F8"},
    {0xED19, "\u00F9"}, {0xED1A, "\u00FA"}, {0xED1B, "\u00FB"}, {0xED1C, "\u00FC"},
    {0xED1D, "\u00FD"}, {0xED1E, "\u00FE"}, {0xED1F, "\u00DF"},  // a grave .. thorn, sharp s
    {0xED67, "\u03B1"}, {0xED68, "\u03B2"}, {0xED69, "\u03B3"}, {0xED6A, "\u03B4"},  // alpha beta gamma delta
    {0xED6B, "\u03B5"}, {0xED6C, "\u03B6"}, {0xED6D, "\u03B7"}, {0xED6E, "\u03B8"},  // epsilon zeta eta theta
    {0xED6F, "\u03B9"}, {0xED70, "\u03BA"}, {0xED71, "\u03BB"}, {0xED72, "\u03BC"},  // iota kappa lambda mu
    {0xED73, "\u03BD"}, {0xED74, "\u03BE"}, {0xED75, "\u03BF"}, {0xED76, "\U0001D70B"},  // nu xi omicron pi (letter)
    {0xED77, "\u03C1"}, {0xED78, "\u03C3"}, {0xED79, "\u03C4"}, {0xED7A, "\u03C5"},  // rho sigma tau upsilon
    {0xED7B, "\u03C6"}, {0xED7C, "\u03C7"}, {0xED7D, "\u03C8"}, {0xED7E, "\u03C9"},  // phi chi psi omega
    {0xEDF2, "\u00B2"}, {0xEDF3, "\u00B3"}, {0xEDF4, "\u2074"},                      // superscript 2, 3, 4
    {0xEDFA, "\u207A"}, {0xEDFB, "\u207B"},                                           // limit marks: +, -
    {0xEDFC, "\u207B\u00B9"},                                                        // inverse mark
    {0xEE01, "\u2148"},         // imaginary unit
    {0xEE02, "\u2147"},         // e
    {0xEE03, "\u1D07"},         // exponent mark
    {0xEE04, "\u03C0"},         // pi
    {0xEE05, "\u221E"},         // infinity
    {0xEE06, "\u00B0"},         // degree mark
    {0xEE07, "\u02B3"},         // radian mark
    {0xEE0B, "\u2220"},         // polar angle mark
    {0xEE0C, "x\u0304"},        // mean of x
    {0xEE0D, "\u0233"},         // mean of y
    {0xEE0E, "p\u0302"},        // estimated proportion
    {0xEE0F, "\u2192"},         // store arrow
    {0xEE10, "\u00D7"},         // multiplication sign
    {0xEE11, "\u2260"},         // not equal
    {0xEE12, "\u2264"},         // less or equal
    {0xEE13, "\u2265"},         // greater or equal
    {0xEE15, "\u00F7"},         // division sign
    {0xEE30, "\u00A1"},         // inverted exclamation mark (Spanish)
    {0xEE31, "\u00BF"},         // inverted question mark (Spanish)
    {0xEE50, "\u221A"},         // square root
    {0xEE51, "\u2211"},         // sum sign
    {0xEE52, "\u220F"},         // product sign
    {0xEE53, "\u222B"},         // integral
    {0xEE65, "\u27F6"},         // summary arrow: constant
    {0xEE6A, "\u2197"},         // summary arrow: increasing
    {0xEE6B, "\u2198"},         // summary arrow: decreasing
    {0xEE78, "\u2206"},         // difference (as in the difference list)
    {0xEE8F, "\u2026"},         // ellipsis
    {0xEE92, "\u22C5"},         // multiplication dot
    {0xEE94, "\u21B1"},         // summary arrow: increasing, bending down
    {0xEE95, "\u2935"},         // summary arrow: decreasing, bending down
    {0xEE96, "\u21B3"},         // summary arrow: decreasing, bending up
    {0xEE97, "\u2934"},         // summary arrow: increasing, bending up
};

bool IsLead(uint8_t b) { return b >= 0x80 && b <= 0xFE; }

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 code point at s[i]; returns its length, 0 when malformed
// (overlong forms, surrogates and values above U+10FFFF included).
size_t DecodeUtf8(std::string_view s, size_t i, char32_t* cp) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
  const uint8_t b0 = byte(0);
  size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, value = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, value = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, value = b0 & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(k) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *cp = value;
  return length;
}

void AppendCode(std::string& out, uint16_t code) {
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

struct IndexedEntry {
  const CalcUnicodeEntry* entry;
  size_t length;
};

// The table's rows by the first byte of their text, longest text first, so
// that reading a line looks at the few rows that can match instead of all.
std::span<const IndexedEntry> EntriesStartingWith(uint8_t firstByte) {
  static const auto index = [] {
    std::array<std::vector<IndexedEntry>, 256> byFirstByte;
    for (const CalcUnicodeEntry& e : kTable) {
      byFirstByte[static_cast<uint8_t>(e.utf8[0])].push_back({&e, std::strlen(e.utf8)});
    }
    for (auto& bucket : byFirstByte) {
      std::stable_sort(bucket.begin(), bucket.end(),
                       [](const IndexedEntry& a, const IndexedEntry& b) { return a.length > b.length; });
    }
    return byFirstByte;
  }();
  return index[firstByte];
}

}  // namespace

std::span<const CalcUnicodeEntry> CalcUnicodeTable() { return kTable; }

std::string CalcCharToUtf8(uint16_t code) {
  std::string out;
  if (code >= 0x01 && code < 0x80) {
    out += static_cast<char>(code);
    return out;
  }
  // Binary search of the sorted table.
  size_t low = 0;
  size_t high = std::size(kTable);
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (kTable[middle].code < code) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low < std::size(kTable) && kTable[low].code == code) return kTable[low].utf8;
  AppendUtf8(out, kUnmappedCodeBase + code);
  return out;
}

std::string CalcTextToUtf8(const char* text, size_t maxBytes) {
  std::string out;
  if (text == nullptr) return out;
  size_t i = 0;
  while (i < maxBytes && text[i] != '\0') {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (IsLead(b) && i + 1 < maxBytes && text[i + 1] != '\0') {
      out += CalcCharToUtf8(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[i + 1])));
      i += 2;
    } else {
      out += CalcCharToUtf8(b);
      i += 1;
    }
  }
  return out;
}

bool Utf8ToCalcText(std::string_view utf8, std::string* out, size_t* errorOffset) {
  std::string result;
  size_t i = 0;
  const auto fail = [&] {
    if (errorOffset != nullptr) *errorOffset = i;
    if (out != nullptr) *out = result;
    return false;
  };
  while (i < utf8.size()) {
    // The longest table text that starts here wins, so "x" followed by a
    // combining macron is one character.
    const CalcUnicodeEntry* best = nullptr;
    size_t bestLength = 0;
    for (const IndexedEntry& e : EntriesStartingWith(static_cast<uint8_t>(utf8[i]))) {
      if (utf8.compare(i, e.length, e.entry->utf8) == 0) {
        best = e.entry;
        bestLength = e.length;
        break;
      }
    }
    char32_t cp = 0;
    const size_t length = DecodeUtf8(utf8, i, &cp);
    if (length == 0 || cp == 0) return fail();
    if (best != nullptr && bestLength >= length) {
      AppendCode(result, best->code);
      i += bestLength;
      continue;
    }
    if (cp < 0x80) {
      result += static_cast<char>(cp);
    } else if (cp >= kUnmappedCodeBase && cp <= kUnmappedCodeBase + 0xFFFF) {
      const uint32_t code = cp - kUnmappedCodeBase;
      const uint8_t high = static_cast<uint8_t>(code >> 8);
      const uint8_t low = static_cast<uint8_t>(code & 0xFF);
      if (code > 0xFF) {
        if (!IsLead(high) || low == 0) return fail();
      } else if (code == 0 || (IsLead(low) && i + length != utf8.size())) {
        // A lone lead byte only stands at the very end (it would join the
        // next character otherwise).
        return fail();
      }
      AppendCode(result, static_cast<uint16_t>(code));
    } else {
      return fail();
    }
    i += length;
  }
  if (out != nullptr) *out = result;
  return true;
}

}  // namespace memstore
