#pragma once
// The token name table: the 635 command, function, operator, constant and
// system-variable names with their token codes, as one coalesced hash table
// of 635 slots. A lookup starts at the slot of the name's hash and follows
// the `next` links; every entry is reachable from the slot of its own hash.
//
// Names compare without regard to the case of ASCII letters and of the
// display-page letters (0xEC xx matches 0xED xx for xx 0x01 to 0xDF); no
// two names of the table are equal under that rule.
//
// The table is built at compile time: static, allocation-free, read-only.
// Lookups read only the bytes they are given a length for.

#include <cstdint>

inline constexpr int kTokenNameCount = 635;
inline constexpr uint16_t kTokChainEnd = 0xFFFF;

struct TokenNameEntry {
  uint16_t code;
  uint16_t zero;
  const char* name;          // NUL-terminated calculator text
  uint16_t argumentKeyword;  // 1: a command word that only appears as another command's argument
  uint16_t argCounts[4];     // a1..a4, see TokCheckArgCount
  uint16_t next;             // next slot of the same chain, kTokChainEnd at its end
};

// The 635 slots.
const TokenNameEntry* TokNameTable();

// Slot index 0..634 of a name of n bytes (0 for n <= 0).
int TokNameHash(const char* text, int n);

// True when the n bytes of text name the entry (see the header comment).
bool TokNameCompare(const char* text, const char* entryName, int n);

// The code of the n bytes of text, 0 when they name nothing; `index` (may be
// null) gets the table slot of the match or -1. Two bytes whose first is a
// token lead (0xE0 to 0xEB) are that code themselves; a graph-function name
// that is no entry gives the pseudo-code 1.
uint16_t TokLookupNameN(const char* text, int n, int* index);

// TokLookupNameN over a whole NUL-terminated name (0 for null).
uint16_t TokLookupName(const char* name);

// The first slot (in table order) of the entry with this code, -1 when none.
int TokFindCode(uint16_t code);

// 0 when a call or command with `count` arguments fits the entry, else 45.
// When a4 is 1, a1..a2 is a range (a2 = 0: a1 up to 99); otherwise a1..a4
// list the allowed counts and 0 is allowed only when a1 is 0.
int TokCheckArgCount(const TokenNameEntry& entry, int count);
