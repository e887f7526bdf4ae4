/*
 * Orders catalog names and matches them to key letters. TokCatalogOrder first asks Group whether
 * either name has a fixed place; if so the group numbers decide, otherwise TokCatalogCompare walks
 * both names character by character. TokCatalogKeyMatch files the three special signs under E, E
 * and I, in line with the places Group gives them.
 */
#include "backup/memstore/tokens/catalog_order.h"

#include <cstdint>
#include <cstring>

#include "backup/memstore/text/char_class.h"

using namespace memstore;

namespace {

constexpr const char* kSymbolNames[] = {
    "+", "\xEE\x10", "/", "^", "^2", "^(-1)", "=", "\xEE\x11", "<", ">", "\xEE\x12", "\xEE\x13",
    "!", "%", "|", "\xEE\x07", "\xEE\x06", "\xEE\x0F", "#", "'", "\"", "\xEE\x04", "\xEE\x05",
};
constexpr int kSymbolGroup = 10;
// One past the last symbol group: the 23 names above take groups 10 to 32. A longer symbol list
// needs a higher number here.
constexpr int kNoGroup = 33;

constexpr char kExponentMark[] = "\xEE\x03";
constexpr char kEulerPower[] = "\xEE\x02^";
constexpr char kImaginaryUnit[] = "\xEE\x01";

bool InRange(uint8_t b, char lo, char hi) { return b >= static_cast<uint8_t>(lo) && b <= static_cast<uint8_t>(hi); }

int Group(const char* name, bool* fixed) {
  const auto first = static_cast<uint8_t>(name[0]);
  *fixed = false;
  if (InRange(first, 'a', 'd') || InRange(first, 'A', 'D')) return 0;
  if (std::strcmp(name, kExponentMark) == 0) {
    *fixed = true;
    return 1;
  }
  // Must come before the 'E' to 'I' range below, which would otherwise put these names in group 4,
  // after e to a power.
  if (first == 'E') return 2;
  if (std::strcmp(name, kEulerPower) == 0) {
    *fixed = true;
    return 3;
  }
  if (InRange(first, 'e', 'h') || InRange(first, 'E', 'I')) return 4;
  if (std::strcmp(name, kImaginaryUnit) == 0) {
    *fixed = true;
    return 5;
  }
  if (InRange(first, 'i', 'z') || InRange(first, 'I', 'Z')) return 6;
  for (int k = 0; k < static_cast<int>(sizeof(kSymbolNames) / sizeof(kSymbolNames[0])); ++k) {
    if (std::strcmp(name, kSymbolNames[k]) == 0) {
      *fixed = true;
      return kSymbolGroup + k;
    }
  }
  return kNoGroup;
}

enum class CharClass { kAsciiLetter, kExtLetter, kSingle, kDouble };

CharClass Classify(const uint8_t* p) {
  if (IsAsciiLetterByte(p[0])) return CharClass::kAsciiLetter;
  if (!TxtIsLeadByte(p[0]) || p[1] == 0) return CharClass::kSingle;
  return IsExtLetter(p[0], p[1]) ? CharClass::kExtLetter : CharClass::kDouble;
}

int Width(CharClass c) { return (c == CharClass::kExtLetter || c == CharClass::kDouble) ? 2 : 1; }
bool IsLetter(CharClass c) { return c == CharClass::kAsciiLetter || c == CharClass::kExtLetter; }

}  // namespace

int TokCatalogCompare(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  const auto* p = reinterpret_cast<const uint8_t*>(a);
  const auto* q = reinterpret_cast<const uint8_t*>(b);
  for (;;) {
    // The name that ends first sorts first: "ab" against "abs" gives 0 - 115. Two names ending
    // together give 0.
    if (*p == 0 || *q == 0) return static_cast<int>(*p) - static_cast<int>(*q);
    const CharClass cp = Classify(p);
    const CharClass cq = Classify(q);
    if (IsLetter(cp) != IsLetter(cq)) return IsLetter(cp) ? -100 : 100;
    if (cp == CharClass::kAsciiLetter && cq == CharClass::kAsciiLetter) {
      // The low five bits number a letter without its case: 'b' gives 2 and 'Z' 26, so b sorts
      // before Z.
      if ((*p & 31) != (*q & 31)) return (*p & 31) - (*q & 31);
      // Case decides at once, before later letters are seen: "Bz" sorts before "ba".
      if (*p != *q) return static_cast<int>(*p) - static_cast<int>(*q);
    } else if (IsLetter(cp)) {
      if (cp != cq) return cp == CharClass::kAsciiLetter ? -100 : 100;
      // The trail is compared before the lead, so letters with the same trail on the two pages
      // become neighbours, 0xEC first.
      if (p[1] != q[1]) return static_cast<int>(p[1]) - static_cast<int>(q[1]);
      if (p[0] != q[0]) return static_cast<int>(p[0]) - static_cast<int>(q[0]);
    } else if (cp == CharClass::kSingle && cq == CharClass::kSingle) {
      if (*p != *q) return static_cast<int>(*p) - static_cast<int>(*q);
    } else if (cp != cq) {
      return cp == CharClass::kSingle ? -100 : 100;
    } else {
      if (p[0] != q[0]) return static_cast<int>(p[0]) - static_cast<int>(q[0]);
      if (p[1] != q[1]) return static_cast<int>(p[1]) - static_cast<int>(q[1]);
    }
    // Reached only when both characters are identical, so both widths agree.
    p += Width(cp);
    q += Width(cq);
  }
}

int TokCatalogOrder(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return TokCatalogCompare(a, b);
  bool fixedA = false;
  bool fixedB = false;
  const int groupA = Group(a, &fixedA);
  const int groupB = Group(b, &fixedB);
  // For "+" against "sin" this gives 10 - 6 = 4, so the symbol comes after the name.
  if (fixedA || fixedB) return groupA - groupB;
  return TokCatalogCompare(a, b);
}

int TokCatalogKeyMatch(const char* name, int key) {
  if (name == nullptr) name = "";
  uint8_t letter = static_cast<uint8_t>(name[0]);
  if (std::strcmp(name, kExponentMark) == 0) {
    letter = 'E';
  } else if (std::strcmp(name, kEulerPower) == 0) {
    letter = 'e';
  } else if (std::strcmp(name, kImaginaryUnit) == 0) {
    letter = 'i';
  }
  // The empty name is the only match for key 0, whatever letter was worked out above.
  if (key == 0) return name[0] == 0 ? 0 : -100;
  const bool isLetter = IsAsciiLetterByte(letter);
  if (key >= 'A' && key <= 'Z') {
    if (!isLetter) return 100;  // names without a letter come after every letter
    const int upper = (letter >= 'a' && letter <= 'z') ? letter - 32 : letter;
    if (upper == key) return 0;
    return key < upper ? 100 : -100;
  }
  if (key == '*') return isLetter ? -100 : 0;
  // Any other key, a lower-case letter included, puts every name before it, so a search for it
  // finds no entry.
  return -100;
}
