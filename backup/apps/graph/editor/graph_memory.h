#pragma once
// Graph memory items (type 80): the whole state of the Graph & Table
// application in one item: the five sheet names, the view window, the
// table range, the zoom factors, the active sheet, the log and
// automatic-view switches and the 100 graph functions.
//
// Layout: sheet names in five 16-byte slots (a default name stored empty);
// the view window record at 80 (132 bytes); FStart, FEnd, FStep, xfact,
// yfact at 212..271 (12 bytes each); four 4-byte settings at 272..287; one
// 9-byte record per function at 288 + 9 (n - 1) (which main item: 1 y,
// 2 x, 3 r, 4 xt, 0 none; its size; the size of yt<n>); from 1188 the
// items' data in order of n, main item first.
//
// Images come from restored backups too: a recall takes one only when the
// whole image checks out, before anything changes.

#include <cstdint>

inline constexpr std::uint8_t kGraphMemoryItemType = 80;
inline constexpr std::uint32_t kGraphMemoryHeaderBytes = 1188;

// 0, or 47 (locked or protected), 64 (in use), 4 (any other failure).
int GraphMemoryStore(const char* folder, const char* name);
// 0; 32 for a missing item, another type or an image that does not check
// out (nothing changed); 4 when a function item cannot be created; 1 after
// a break (the functions before the break stay restored).
int GraphMemoryRecall(const char* folder, const char* name);
// The image check of the recall: size at least 1188, codes 0..4, a main
// size only with a code, sizes multiples of 4, their sum within the data,
// an active sheet 0..4 and switches 0 or 1.
bool GraphMemoryImageValid(const std::uint8_t* data, std::uint32_t size);
