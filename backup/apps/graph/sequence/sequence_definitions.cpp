// Sequence definition items: names, the checked reader, deletion and the
// formula rewriting.

#include "backup/apps/graph/sequence/sequence_definitions.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

// Maps a sequence index (1 to 3 for a, b, c), a kind and a start number to a two-byte item name in
// "system", and reads or deletes the stored definition under that name. Whether a definition is
// selected is kept apart from its text, in the "Sequence" list with one element per index.
// SeqTranslateFormula touches no stored item: it turns a formula's sequence names and n into other
// names by replacing whole words.
constexpr std::uint8_t kSeqTextType = 5;
constexpr std::uint8_t kSeqRealType = 1;
// The size of one "Sequence" element. SeqSelectionByte picks byte 1, 2 or 3 of it by kind and
// returns 0 for an unknown kind, so byte 0 never holds a selection and 0 can mean "no such byte".
constexpr std::uint32_t kSeqSettingBytes = 4;
constexpr int kSeqSettingKind = 5;

// Subscript characters (second bytes after 0xEC).
constexpr char kSeqSubN = static_cast<char>(0xFE);
constexpr char kSeqSubPlus = static_cast<char>(0xFA);
constexpr char kSeqSubDigit0 = static_cast<char>(0xF0);
constexpr char kSeqLead = static_cast<char>(0xEC);

// The two kinds of a recursion share one code, so they share one stored formula and differ just in
// the first start value. Recursion codes step by 5 per sequence, explicit ones by 1: kSeqTwoTerm1
// with index 3 gives 0xE438 + 10 = 0xE442. The index must already be checked to be 1 to 3.
std::uint16_t SeqFormulaCode(int kind, int index) {
  switch (kind) {
    case kSeqNext0:
    case kSeqNext1: return static_cast<std::uint16_t>(0xE437 + 5 * (index - 1));
    case kSeqTwoTerm0:
    case kSeqTwoTerm1: return static_cast<std::uint16_t>(0xE438 + 5 * (index - 1));
    case kSeqExplicit: return static_cast<std::uint16_t>(0xE455 + (index - 1));
    default: return 0;
  }
}

void SeqCodeToName(std::uint16_t code, char name[3]) {
  name[0] = static_cast<char>(code >> 8);
  name[1] = static_cast<char>(code & 0xFF);
  name[2] = '\0';
}

std::string SeqLetter(int index) { return std::string(1, static_cast<char>('a' + index - 1)); }

// letter + subscript n + extra two-byte subscripts (second bytes).
std::string SeqSubscriptName(int index, std::initializer_list<char> subscripts) {
  std::string s = SeqLetter(index);
  s += kSeqLead;
  s += kSeqSubN;
  for (char c : subscripts) {
    s += kSeqLead;
    s += c;
  }
  return s;
}

// Characters that end a name: ASCII other than letters, digits and '_';
// 0xFF; the operator characters of lead 0xEE; and the 0xEC/0xED characters
// 0xA1..0xBA. Every other character is part of a name, subscripts included.
bool SeqIsNameBreakAt(const std::string& text, std::size_t at, std::size_t* width) {
  const auto b = static_cast<unsigned char>(text[at]);
  // A lead byte at the very end of the text has no second byte. It is then one byte wide and,
  // being 0x80 or above, counts as part of a name.
  const bool lead = (b == 0xEC || b == 0xED || b == 0xEE) && at + 1 < text.size();
  *width = lead ? 2 : 1;
  if (lead) {
    const auto t = static_cast<unsigned char>(text[at + 1]);
    if (b == 0xEE) return true;
    return t >= 0xA1 && t <= 0xBA;
  }
  if (b == 0xFF) return true;
  if (b >= 0x80) return false;
  return !(std::isalnum(b) != 0 || b == '_');
}

// Compares the whole word, so the n inside "sin" stays. A subscript n gains a 0, n+1 becomes n1
// and n+2 becomes n2; the explicit form gains a 0 and the argument (nSeq). Any other word comes
// back unchanged.
std::string SeqReplacementOf(const std::string& word) {
  if (word == "n") return "nSeq";
  for (int i = 1; i <= 3; ++i) {
    if (word == SeqSubscriptName(i, {})) return SeqSubscriptName(i, {kSeqSubDigit0});
    if (word == SeqSubscriptName(i, {kSeqSubPlus, static_cast<char>(0xF1)})) {
      return SeqSubscriptName(i, {static_cast<char>(0xF1)});
    }
    if (word == SeqSubscriptName(i, {kSeqSubPlus, static_cast<char>(0xF2)})) {
      return SeqSubscriptName(i, {static_cast<char>(0xF2)});
    }
  }
  for (int i = 1; i <= 3; ++i) {
    if (word == SeqSubscriptName(i, {}) + "E") {
      std::string s = SeqSubscriptName(i, {}) + "E";
      s += kSeqLead;
      s += kSeqSubDigit0;
      return s + "(nSeq)";
    }
  }
  return word;
}

}  // namespace

int SeqCurrentKind() {
  if (SeqGetEditorForm() == 1) return kSeqExplicit;
  const int type = SysGetSetupFlag(30);
  // Needs the four recursion kinds to be consecutive from kSeqNext0 in the order of flag 30. A
  // flag outside 0 to 3 counts as 0.
  return kSeqNext0 + ((type >= 0 && type <= 3) ? type : 0);
}

int SeqSelectionByte(int kind) {
  switch (kind) {
    case kSeqNext0:
    case kSeqNext1: return 1;
    case kSeqTwoTerm0:
    case kSeqTwoTerm1: return 2;
    case kSeqExplicit: return 3;
    default: return 0;
  }
}

int SeqQueryDefinition(int index, std::string* text, int* selection, int kind) {
  if (text != nullptr) text->clear();
  if (selection != nullptr) *selection = 0;
  if (index < 1 || index > 3 || !SeqIsKind(kind)) return 0;
  char name[3];
  SeqCodeToName(SeqFormulaCode(kind, index), name);
  std::uint32_t size = 0;
  const std::uint8_t* data = GraphItemDataOfType("system", name, kSeqTextType, 0, &size);
  if (data == nullptr) return 0;
  // The text must end inside the item: data without a zero byte within its size is treated as no
  // definition.
  const void* end = std::memchr(data, 0, size);
  if (end == nullptr) return 0;
  // A copy: the store moves item data on every change.
  const std::string copy(reinterpret_cast<const char*>(data), static_cast<const std::uint8_t*>(end) - data);
  std::uint8_t bytes[kSeqSettingBytes] = {};
  int elementKind = 0;
  int selected = 0;
  // If the element cannot be read, the definition is still returned, as not selected. The byte is
  // read as signed, so a stored 0xFF comes back as -1.
  if (McsGetListElement("system", "Sequence", kSeqSettingBytes, static_cast<std::uint32_t>(index), &elementKind,
                        bytes) == 0) {
    selected = static_cast<std::int8_t>(bytes[SeqSelectionByte(kind)]);
  }
  if (text != nullptr) *text = copy;
  if (selection != nullptr) *selection = selected;
  return 1;
}

int SeqSetSelection(int index, int kind, int selected) {
  const int at = SeqSelectionByte(kind);
  if (index < 1 || index > 3 || at == 0) return 16;
  std::uint8_t bytes[kSeqSettingBytes] = {};
  int elementKind = 0;
  // The whole element is read first so that writing it back keeps the selections of the other
  // kinds. The buffer starts as zeros for the case where no element exists yet.
  McsGetListElement("system", "Sequence", kSeqSettingBytes, static_cast<std::uint32_t>(index), &elementKind, bytes);
  bytes[at] = static_cast<std::uint8_t>(selected);
  return McsSetListElement("system", "Sequence", kSeqSettingBytes, static_cast<std::uint32_t>(index),
                           kSeqSettingKind, bytes);
}

int SeqDeleteDefinition(int index, int kind, bool resetStartValues) {
  if (index < 1 || index > 3) return 0;
  if (SeqIsKind(kind)) {
    char name[3];
    SeqCodeToName(SeqFormulaCode(kind, index), name);
    McsDeleteItem("system", name);
  }
  if (!resetStartValues) return 0;
  int status = 0;
  const BcdReal zero{};
  // Start value names depend on the index and k, not on the kind, so resetting them for one kind
  // changes them for the other kinds of that sequence too. This also runs when the kind is invalid
  // and no formula was deleted.
  for (int k = 1; k <= 3; ++k) {
    char name[3];
    SeqItemName(name, kind, index, k);
    // An absent start value stays absent: nothing is written, so it sets
    // no status.
    if (GraphItemExists("system", name) == 0) continue;
    // A restored item of another type under this name is not ours to
    // overwrite.
    if (GraphItemType("system", name) != kSeqRealType || GraphItemSize("system", name) < sizeof zero.bytes) {
      status = 32;
      continue;
    }
    status = GraphWriteSystemReal(name, zero);
  }
  return status;
}

void SeqItemName(char name[3], int kind, int index, int start) {
  // Cleared first, so an invalid index, kind or start leaves an empty name.
  name[0] = name[1] = name[2] = '\0';
  if (index < 1 || index > 3) return;
  if (start == 0) {
    if (SeqIsKind(kind)) SeqCodeToName(SeqFormulaCode(kind, index), name);
    return;
  }
  if (start < 1 || start > 3) return;
  // Three consecutive codes per sequence: index 2 with start 3 gives 0xE449 + 3 + 2 = 0xE44E.
  SeqCodeToName(static_cast<std::uint16_t>(0xE449 + 3 * (index - 1) + start - 1), name);
}

std::string SeqDisplayName(int kind, int index, int start) {
  if (index < 1 || index > 3) return "";
  if (start >= 1 && start <= 3) {
    std::string s = SeqLetter(index);
    s += kSeqLead;
    // The start number counts from 1 but the subscript from 0: index 2 with start 3 shows b with
    // subscript 2.
    s += static_cast<char>(0xF0 + start - 1);
    return s;
  }
  if (start != 0) return "";
  switch (kind) {
    case kSeqNext0:
    case kSeqNext1: return SeqSubscriptName(index, {kSeqSubPlus, static_cast<char>(0xF1)});
    case kSeqTwoTerm0:
    case kSeqTwoTerm1: return SeqSubscriptName(index, {kSeqSubPlus, static_cast<char>(0xF2)});
    case kSeqExplicit: return SeqSubscriptName(index, {}) + "E";
    default: return "";
  }
}

std::string SeqTranslateFormula(const std::string& text) {
  std::vector<char> tokens(kTokLineBytes, '\0');
  std::vector<char> display(kTokLineBytes + 1, '\0');
  // The round trip through tokens gives the names one uniform spelling, which the byte comparisons
  // in SeqReplacementOf need. Text that cannot make the trip is returned as it came.
  if (TokTextToTokens(text.c_str(), tokens.data(), nullptr, nullptr) != 0 ||
      TokTokensToText(tokens.data(), display.data(), nullptr) != 0) {
    return text;
  }
  const std::string normal(display.data());
  if (normal.empty()) return text;
  std::string out;
  std::size_t at = 0;
  while (at < normal.size()) {
    std::size_t width = 1;
    // A break is copied with its full width, so a two-byte operator is never split. Otherwise at
    // least one character belongs to a name, and the inner loop moves forward: n*n is taken as n,
    // * and n, giving nSeq*nSeq.
    if (SeqIsNameBreakAt(normal, at, &width)) {
      out.append(normal, at, width);
      at += width;
      continue;
    }
    const std::size_t begin = at;
    while (at < normal.size() && !SeqIsNameBreakAt(normal, at, &width)) at += width;
    out += SeqReplacementOf(normal.substr(begin, at - begin));
  }
  return out;
}
