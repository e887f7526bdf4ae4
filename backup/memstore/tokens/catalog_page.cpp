/*
 * Builds the catalog's lists and cuts pages out of them. The built-in lists are filled from the
 * token name table on first use, sorted and then shared by later calls. TokFillCatalogPage picks a
 * list, merges in the caller's names when everything is wanted, finds the first row and writes up
 * to seven rows. TokLibraryFunctionList makes a caller's list from the store, which the caller
 * passes in and later gives back to TokFreeLibraryList.
 */
#include "backup/memstore/tokens/catalog_page.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "backup/memstore/tokens/catalog_order.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_records.h"
#include "backup/memstore/tokens/tok_code.h"
#include "backup/memstore/tokens/tok_name_table.h"

using namespace memstore;

namespace {

constexpr uint8_t kFunctionItemType = 72;

// The slot TokFindCode returns indexes the table directly, so code must be one that the table
// holds. The constructor below passes codes read from its rows.
bool Named(uint16_t code, const char* const* names, int count) {
  const int slot = TokFindCode(code);
  for (int k = 0; k < count; ++k) {
    if (std::strcmp(TokNameTable()[slot].name, names[k]) == 0) return true;
  }
  return false;
}

// A range (a4 = 1) always reaches at least one argument; a list takes
// arguments when it names a count other than 0.
bool TakesArguments(const TokenNameEntry& e) {
  const uint16_t* a = e.argCounts;
  return a[3] == 1 || a[0] != 0 || a[1] != 0 || a[2] != 0;
}

// Insertion sort: stable, and safe whatever the comparison does.
void SortByCatalogOrder(std::vector<CatalogEntry>& list) {
  for (size_t i = 1; i < list.size(); ++i) {
    const CatalogEntry item = list[i];
    size_t j = i;
    // Only a strictly greater entry moves, which keeps equal names in their first order.
    while (j > 0 && TokCatalogOrder(list[j - 1].name, item.name) > 0) {
      list[j] = list[j - 1];
      --j;
    }
    list[j] = item;
  }
}

struct BuiltInLists {
  std::vector<CatalogEntry> lists[5];

  BuiltInLists() {
    static const char* const kLeftOutFunctions[] = {"apply", "completeSqr", "conicsForm", "cursor",
                                                    "element", "insert", "move", "select", "\xE0\xB4"};
    // Some literals are split before c or E because these are hex digits and would be read as part
    // of the escape before them. The count passed to Named below must follow the length of this
    // list; the same holds for the other two.
    static const char* const kLeftOutVariables[] = {
        "randResult", "Seed", "Probc", "FactAc", "Meanc", "Fvaluec", "\xED|\xED\xF2" "c",
        "a\xEC\xFE\xEC\xF0", "a\xEC\xFE\xEC\xF1", "a\xEC\xFE\xEC\xF2", "a\xEC\xFE" "E\xEC\xF0",
        "b\xEC\xFE\xEC\xF0", "b\xEC\xFE\xEC\xF1", "b\xEC\xFE\xEC\xF2", "b\xEC\xFE" "E\xEC\xF0",
        "c\xEC\xFE\xEC\xF0", "c\xEC\xFE\xEC\xF1", "c\xEC\xFE\xEC\xF2", "c\xEC\xFE" "E\xEC\xF0"};
    static const char* const kLeftOutCommands[] = {"Receive", "Send", "MeanBox", "CheckNaturalNum", "Done",
                                                   "\xE9\x14"};
    // The catalog's symbols: those with a fixed place in the catalog order,
    // the exponent mark and the four constant signs.
    static const char* const kSymbols[] = {
        "+", "\xEE\x10", "/", "^", "^2", "^(-1)", "=", "\xEE\x11", "<", ">", "\xEE\x12", "\xEE\x13", "!",
        "%", "|", "\xEE\x07", "\xEE\x06", "\xEE\x0F", "#", "'", "\"", "\xEE\x04", "\xEE\x05", "\xEE\x03",
        "\xEE\x01", "\xEE\x02"};
    const TokenNameEntry* table = TokNameTable();
    for (int k = 0; k < kTokenNameCount; ++k) {
      const TokenNameEntry& e = table[k];
      switch (TokCodeKind(e.code)) {
        case kTokClassFunction:
          if (!Named(e.code, kLeftOutFunctions, 9)) lists[0].push_back({e.name, kShowCall});
          break;
        case kTokClassSystemVariable:
          if (!Named(e.code, kLeftOutVariables, 19)) lists[1].push_back({e.name, kShowPlain});
          break;
        case kTokClassCommand:
          if (!Named(e.code, kLeftOutCommands, 6)) lists[2].push_back({e.name, CommandDisplay(e)});
          break;
        default:
          break;
      }
    }
    // Added by hand, like the words and symbols below, and before the sort that gives each its
    // place. The entries hold name pointers, not copies, so the names must live as long as the
    // lists.
    lists[0].push_back({"\xEE\x02^", kShowCall});
    for (const char* word : {"and", "or", "xor"}) lists[2].push_back({word, kShowSpaced});
    for (const char* symbol : kSymbols) lists[2].push_back({symbol, kShowPlain});
    for (int kind = 0; kind < 3; ++kind) {
      SortByCatalogOrder(lists[kind]);
      // List 4 gathers the three sorted lists and is sorted again as a whole. List 3 stays empty,
      // since its names come from the caller.
      lists[4].insert(lists[4].end(), lists[kind].begin(), lists[kind].end());
    }
    SortByCatalogOrder(lists[4]);
  }

  static uint8_t CommandDisplay(const TokenNameEntry& e) {
    const char* n = e.name;
    if (std::strcmp(n, "To") == 0) return kShowSpaced;
    // These three are shown with a blank after them whatever their argument counts say, so they
    // are tested before TakesArguments.
    if (std::strcmp(n, "For") == 0 || std::strcmp(n, "Step") == 0 || std::strcmp(n, "LogP") == 0) {
      return kShowArgument;
    }
    return TakesArguments(e) ? kShowArgument : kShowPlain;
  }
};

// A function-local static is built once, on the first call, and lasts until the program ends, so
// pointers into its lists stay valid.
const BuiltInLists& Lists() {
  static const BuiltInLists lists;
  return lists;
}

// Writes no NUL of its own: the row must already be zeroed, and at most 18 of its 19 bytes are
// filled so that the last one ends the text. The word "and" becomes " and ", five bytes.
void WriteRow(char* row, const CatalogEntry& entry) {
  const size_t room = kCatalogRowBytes - 1;
  std::string text;
  if (entry.display == kShowSpaced) text += ' ';
  text += entry.name;
  if (entry.display == kShowCall) text += '(';
  if (entry.display == kShowArgument || entry.display == kShowSpaced) text += ' ';
  std::memcpy(row, text.data(), text.size() < room ? text.size() : room);
}

// The caller's names, read from their 9-byte slots up to the empty one.
std::vector<CatalogEntry> CallerEntries(const char* list, std::vector<std::string>& storage) {
  std::vector<CatalogEntry> entries;
  if (list == nullptr) return entries;
  for (const char* slot = list; slot[0] != 0; slot += kCatalogNameSlotBytes) {
    storage.emplace_back(slot, strnlen(slot, kCatalogNameSlotBytes - 1));
  }
  // Pointers are taken only after storage is complete, because growing the vector can move short
  // strings and leave earlier c_str() pointers dangling. For the same reason storage must outlive
  // the entries and stay unchanged.
  for (const std::string& name : storage) entries.push_back({name.c_str(), kShowCall});
  return entries;
}

}  // namespace

namespace memstore {

const CatalogEntry* CatalogBuiltInList(int kind, int* count) {
  if (count != nullptr) *count = 0;
  if (kind != 0 && kind != 1 && kind != 2 && kind != 4) return nullptr;
  const std::vector<CatalogEntry>& list = Lists().lists[kind];
  if (count != nullptr) *count = static_cast<int>(list.size());
  return list.data();
}

}  // namespace memstore

int TokFillCatalogPage(char* page, const char* callerList, int kind, int key, int* start) {
  // Clearing comes before the kind check, so an unknown kind also leaves an empty page.
  if (page != nullptr) std::memset(page, 0, kCatalogPageBytes);
  if (kind < 0 || kind > 4) return 0;
  std::vector<std::string> storage;
  std::vector<CatalogEntry> entries;
  if (kind == kCatalogCallerList) {
    entries = CallerEntries(callerList, storage);
  } else {
    const std::vector<CatalogEntry>& builtIn = Lists().lists[kind];
    if (kind != kCatalogEverything) {
      entries = builtIn;
    } else {
      const std::vector<CatalogEntry> caller = CallerEntries(callerList, storage);
      size_t i = 0;
      size_t j = 0;
      while (i < builtIn.size() || j < caller.size()) {
        // On a tie the built-in entry goes first. The merge compares only the two front entries,
        // so the caller's names must already be in catalog order.
        const bool takeBuiltIn =
            j >= caller.size() || (i < builtIn.size() && TokCatalogOrder(builtIn[i].name, caller[j].name) <= 0);
        entries.push_back(takeBuiltIn ? builtIn[i++] : caller[j++]);
      }
    }
  }
  const int count = static_cast<int>(entries.size());
  int first = start != nullptr ? *start : 0;
  if (key != 0) {
    first = -1;
    for (int k = 0; k < count; ++k) {
      // A result of 100 is accepted as well as 0, so a letter without names opens at the next
      // entry: with key 'Q' and the names "product" and "root", -100 is passed over and 100 stops
      // at "root".
      if (TokCatalogKeyMatch(entries[static_cast<size_t>(k)].name, key) >= 0) {
        first = k;
        break;
      }
    }
    if (start != nullptr) *start = first;
  }
  // A negative start, found or given, leaves the page empty, and so does one at or past count.
  if (page != nullptr && first >= 0) {
    for (int row = 0; row < kCatalogRows && first + row < count; ++row) {
      WriteRow(page + row * kCatalogRowBytes, entries[static_cast<size_t>(first + row)]);
    }
  }
  return count;
}

// Copies the names out of the store before sorting, so the block returned does not point into the
// arena. A missing folder gives a list with just the empty end slot, not null.
char* TokLibraryFunctionList() {
  std::vector<std::string> names;
  McsFolderEntry* folder = nullptr;
  if (McsFindFolder("library", &folder, nullptr) == 0 && folder != nullptr) {
    const uint8_t* directory = McsArenaBase()->bytes + folder->DirectoryOffset();
    for (uint32_t k = 0; k < folder->ItemCount() && names.size() < kLibraryListLimit; ++k) {
      const auto* entry = reinterpret_cast<const McsDirEntry*>(directory + k * kDirEntrySize);
      // The length is bounded by kNameSize because a name that fills its field has no NUL.
      if (entry->Type() == kFunctionItemType) names.emplace_back(entry->Name(), strnlen(entry->Name(), kNameSize));
    }
  }
  // Bubble sort by the catalog comparison, as the catalog expects.
  for (size_t pass = 0; pass + 1 < names.size(); ++pass) {
    // Each pass carries the largest remaining name to the end, so the next can stop one pair
    // earlier. Writing pass + 1 < size above, not pass < size - 1, avoids unsigned wraparound for
    // an empty list.
    for (size_t k = 0; k + 1 < names.size() - pass; ++k) {
      if (TokCatalogCompare(names[k].c_str(), names[k + 1].c_str()) > 0) std::swap(names[k], names[k + 1]);
    }
  }
  char* list = new (std::nothrow) char[(names.size() + 1) * kCatalogNameSlotBytes];
  if (list == nullptr) return nullptr;
  // The zeroes end each copied name and also form the empty slot that closes the list: 300 names
  // take 301 slots, 2709 bytes.
  std::memset(list, 0, (names.size() + 1) * kCatalogNameSlotBytes);
  for (size_t k = 0; k < names.size(); ++k) {
    std::memcpy(list + k * kCatalogNameSlotBytes, names[k].data(), names[k].size());
  }
  return list;
}

void TokFreeLibraryList(char* list) { delete[] list; }
