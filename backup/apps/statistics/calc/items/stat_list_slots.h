#pragma once
// The list editor's slot table (LISTSYS) and the element helpers of the
// lists it names. LISTSYS is read through its bounded reader; a missing or
// damaged table (another size, a count above 99) is rebuilt with its
// defaults when a slot is read, and when that fails the default names
// stand in, so the editor still shows list1 to list6. Positions j are
// 1-based.

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// The folder and name of slot s (1..99): 1 when valid (both names set and
// the folder exists; with readOnly requested the item must exist and
// readOnly receives its read-only test), else 0.
int ListSysGetSlot(int slot, char folder[9], char name[9], int* readOnly = nullptr);
// 1, or 0 for a slot outside 1..99 or a missing LISTSYS. The count grows
// to s when it is below.
int ListSysSetSlot(int slot, const char* folder, const char* name);
// Empties slot s; on the last slot the count drops past invalid slots.
void ListSysClearSlot(int slot);
// Clears every valid slot whose item is no existing list; 1 when any was.
int ListSysPrune();
int ListSysIsSlotReadOnly(int slot);

// 1 when the item exists with type 10.
int StatIsListItem(const char* folder, const char* name);
int32_t StatSlotLength(int slot);

// 0 and the value; 33 (element not located), 17 (complex), 32 (other kind).
uint16_t StatListGetReal(const char* folder, const char* name, int j, Real& value);
// A missing list is created with one element (so only j = 1 works there);
// a shorter list is padded with undefined reals up to j - 1. 1 or 0.
int StatListPutReal(const char* folder, const char* name, int j, const Real& value);
int StatListInsertReal(const char* folder, const char* name, int j, const Real& value);
int StatListDeleteElement(const char* folder, const char* name, int j);
// A stored expression of slot s, element j, replaced by its value (real
// 12 bytes, complex 24); 0 or an error number (32, 23, 4, the engine's).
uint16_t StatSlotEvaluateElement(int slot, int j);

// An empty list of reals; refused (0) in "system". 1 or 0.
int StatCreateEmptyList(const char* folder, const char* name);
// 0; 47 locked; 4 any other failure.
uint16_t StatCreateListChecked(const char* folder, const char* name);
uint16_t StatSlotCreateList(int slot);
// 47 for "system" or a locked item; 0 deleted; 4 any other failure.
uint16_t StatDeleteListChecked(const char* folder, const char* name);
uint16_t StatSlotDeleteList(int slot);

// The token-named list variables (residual, ModeStat).
int32_t StatSysVarListLength(uint16_t code);
int StatSysVarListPutReal(uint16_t code, int j, const Real& value);
int StatSysVarListGetReal(uint16_t code, int j, Real& value);

}  // namespace statcalc
