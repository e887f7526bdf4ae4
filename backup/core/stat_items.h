#pragma once
// The statistics items of folder "system" that the core resets and
// measures for the LINK registry: STATSYS (its defaults and flag), LISTSYS,
// STATCALC, STATANS and the system variables named by two-byte token
// codes. They live here, below every application, because the registry
// runs at core start before any application exists; the statistics
// application builds its own accessors (graph settings, slots, LISTCAL) on
// top of these. Layouts: stat_item_readers.h, which every read goes
// through, so a damaged item from a restored backup reads as missing.
//
// Free functions over the live memory store; no state between calls.
// Booleans are 1 for success, 0 for failure. The footprint of an item is
// its data size plus its 20-byte directory entry, 0 when it is missing.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/core/stat_item_readers.h"

constexpr uint8_t kStatNamedRecordType = 78;
constexpr uint8_t kStatRealItemType = 1;

// First and last codes of the result group's variables (nStat .. tUpper).
constexpr uint16_t kStatResultFirstCode = 0xE476;
constexpr uint16_t kStatResultLastCode = 0xE4CC;
constexpr uint16_t kStatHStartCode = 0xE494;
constexpr uint16_t kStatHStepCode = 0xE495;

// ---- STATANS ----
int StatAnsStore(const uint8_t value[12]);
int StatAnsLoad(uint8_t value[12]);
void StatAnsDelete();
uint32_t StatAnsFootprint();

// ---- STATCALC ----
int StatCalcStateStore(uint32_t kind, uint32_t flags);
int StatCalcStateReset();
uint32_t StatCalcStateKind();   // 0 when missing or damaged
uint32_t StatCalcStateFlags();  // 0 when missing or damaged
uint32_t StatCalcStateFootprint();

// ---- STATSYS ----
// 1 when STATSYS exists and its graph-function flag is non-zero.
int StatSysGraphFlag();
// Writes 1 or 0; 0 when STATSYS is missing or damaged.
int StatSysSetGraphFlag(int flag);
// Creates or replaces STATSYS with `count` default records: record 0 off
// with no graph type, record 1 on as a scatter plot, the rest off as
// scatter plots; X list1, Y list2 of "system", no frequency list, mark 1;
// flag 0. 0 or the store's status (16 for a count beyond 16 bits).
int StatSysWriteDefaults(int count);

// ---- LISTSYS ----
// 1 when a LISTSYS of exactly 1588 bytes exists; otherwise creates or
// replaces it with the default table (count 6, slots 1 to 6 naming list1
// to list6 of "system") and answers 1, or 0 when it cannot be written.
int ListSysEnsure();
// Deletes LISTSYS, then ListSysEnsure.
int ListSysRecreate();
// The count, 0 when LISTSYS is missing or damaged.
uint32_t ListSysCount();

// ---- Token-named system variables ----
// The item name of code c: its two bytes high first and a NUL, or the one
// byte and a NUL for a code below 256.
void StatSysVarName(uint16_t code, char name[3]);
// 1 and the item type when the item exists, else 0.
int StatSysVarFind(uint16_t code, uint8_t* type);
void StatSysVarDelete(uint16_t code);
// 1 and the value for a 12-byte real item; a missing or unreadable item
// gives the error value 14, an item of another type the error value 32
// (and 0).
int StatSysVarGetReal(uint16_t code, BcdReal& value);
// Overwrites an existing real in place (rewritten whole when that fails);
// an item of another type is left alone (0); a missing item is created.
int StatSysVarSetReal(uint16_t code, const BcdReal& value);

// ---- The LINK registry's "Stat Result" group ----
// STATANS deleted, STATCALC (0, 0), the results nStat .. tUpper deleted,
// then HStart 0 and HStep 1.
void StatResultGroupReset();
// Footprints of STATANS, STATCALC and the results nStat .. tUpper.
uint32_t StatResultGroupFootprint();
