#pragma once
// Catalog pages: the lists from which the soft keyboard lets the user pick
// a function, a command, a system variable or a library function, in
// catalog order, seven rows at a time.
//
// Built-in lists (kinds 0 to 2) come from the token name table; kind 3 is a
// list the caller supplies (9-byte name slots, an empty name ends it, in
// catalog order, as TokLibraryFunctionList makes one); kind 4 merges the
// three built-in lists with the caller's.

#include <cstdint>

inline constexpr int kCatalogRows = 7;
inline constexpr int kCatalogRowBytes = 19;
inline constexpr int kCatalogPageBytes = kCatalogRows * kCatalogRowBytes;
inline constexpr int kCatalogNameSlotBytes = 9;
inline constexpr int kLibraryListLimit = 300;

namespace memstore {

enum CatalogKind : int {
  kCatalogFunctions = 0,
  kCatalogSystemVariables = 1,
  kCatalogCommands = 2,
  kCatalogCallerList = 3,
  kCatalogEverything = 4,
};

// How an entry is shown: the name alone; with '('; with a blank after it;
// between blanks.
enum CatalogDisplay : uint8_t { kShowPlain = 0, kShowCall = 1, kShowArgument = 2, kShowSpaced = 3 };

struct CatalogEntry {
  const char* name;
  uint8_t display;
};

// A built-in list (kinds 0 to 2, and 4 without a caller's list) in catalog
// order; `count` gets its length. Other kinds: null and 0.
const CatalogEntry* CatalogBuiltInList(int kind, int* count);

}  // namespace memstore

// Zeroes the page (kCatalogPageBytes) and writes the entries from the start
// on into its seven rows. With a key character (not 0) the start is the
// first entry that TokCatalogKeyMatch puts at or after the key, written to
// *start, or -1 (empty page) when there is none; without one *start is
// used as given. Returns the number of entries of the whole list (0 for an
// unknown kind). `callerList` may be null for kinds 0 to 2 and 4.
int TokFillCatalogPage(char* page, const char* callerList, int kind, int key, int* start);

// A new block of 9-byte name slots with the names of the function items
// (type 72) of folder "library", at most 300, in catalog order and ended
// by an empty slot; null when the block cannot be had. Free it with
// TokFreeLibraryList.
char* TokLibraryFunctionList();
void TokFreeLibraryList(char* list);
