#pragma once
// A small evaluator of its own for application trees (AppCopyTree copies),
// for callers that need one expression's value at many points: numbers,
// names bound in a three-slot table, arithmetic and the elementary
// functions, computed with the engine's decimal-real routines and no node
// pool. Anything else gives the error value 4, and the caller falls back to
// the engine. Never raises; no allocation. One thread.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr int kAppBindingSlots = 3;

// Every slot's name starts with '0': the table is empty.
void AppClearBindings();
// An empty name (first byte 0) frees the slot; otherwise the slot takes the
// 8 name bytes (zero-padded past a shorter name) and the value. A slot
// outside 0..2 is ignored.
void AppBindSlot(int slot, const char* name, const BcdReal& value);
// The slot becomes free (first name byte 0).
void AppUnbindSlot(int slot);
// Slots in order: a name starting with '0' ends the table; a free slot never
// matches. 1 with *value set when a slot holds the name, else 0.
int AppLookupBinding(const CasName& name, BcdReal* value);

// The value of the tree: error value 1 for a pending break, 4 for what it
// cannot evaluate, else the routines' own results (errors included).
BcdReal AppDirectEvaluate(const CasNode* tree);
