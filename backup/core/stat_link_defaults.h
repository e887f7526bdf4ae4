#pragma once
// What the LINK registry's resets ask of the statistics application: its
// items of folder "system" recreated with their defaults. The application
// owns these items; these are the defaults a new store gets.
//
// Item layouts (type 78, fields little-endian like every field of the PC
// store; name fields 8 bytes NUL-padded):
//   STATSYS   u16 record count, u16 graph-function flag, then per record:
//             u32 on, u32 graph type, X folder, X name, Y folder, Y name,
//             Freq folder, Freq name, u32 mark (60 bytes)
//   LISTSYS   u32 count, then for slot s = 1 to 99 the folder at 16 s - 12
//             and the item name at 16 s - 4 (1588 bytes)
//   STATCALC  u32 kind of the last calculation, u32 display flags

#include <cstdint>

constexpr uint32_t kStatRecordBytes = 60;
constexpr uint32_t kListSysBytes = 1588;

// Deletes "system"\"STATSYS" and writes it anew with `count` default
// records: record 0 off with no graph type, record 1 on as a scatter plot,
// the rest off as scatter plots; X list1, Y list2, no frequency list, mark
// 1. 0 or the store's status.
int StatGraphDefaults(int count);

// 1 when "system"\"LISTSYS" already has its 1588 bytes; else writes the
// default table (count 6, slots 1 to 6 naming list1 to list6 of "system")
// and returns 0 or the store's status.
int StatListDefaults();

// Deletes "system"\"STATANS".
void StatDeleteAnswer();

// "system"\"STATCALC" := two zero words (written in place when it exists).
void StatClearCalc();

// Stores a decimal real as the system variable of a two-byte code in
// "system" (type 1, 12 bytes; in place when the item exists as a real).
// 1 on success, else 0.
int StatStoreSystemReal(uint16_t code, const uint8_t value[12]);
