#pragma once
// The definitions of the three sequences a, b and c: how their formula and
// start-value items of folder "system" are named, found and deleted, and
// the rewriting of a formula into the names the sequence evaluator sets
// (nSeq, the working terms, the explicit function items).
//
// Formula items are text items (type 5) holding token text; they may come
// from a restored backup, so every read stays inside the item and a text
// without its terminator inside the item counts as no definition.

#include <cstdint>
#include <string>

enum SequenceKind : std::uint16_t {
  kSeqNext0 = 3136,      // a(n+1) from a(n), first index 0
  kSeqNext1 = 3137,      // a(n+1) from a(n), first index 1
  kSeqTwoTerm0 = 3138,   // a(n+2) from a(n), a(n+1), first index 0
  kSeqTwoTerm1 = 3139,   // a(n+2) from a(n), a(n+1), first index 1
  kSeqExplicit = 3140,   // a(n) in terms of n
};

inline bool SeqIsKind(int kind) { return kind >= kSeqNext0 && kind <= kSeqExplicit; }
inline bool SeqIsTwoTerm(int kind) { return kind == kSeqTwoTerm0 || kind == kSeqTwoTerm1; }

// 3140 when the editor form is Explicit, else 3136 + setup flag 30 (a flag
// outside 0..3 reads 0).
int SeqCurrentKind();

// The sequence's formula of the kind: 1 with a copy of the stored token
// text and the selection byte of the kind (sign-extended) from the
// "Sequence" settings; 0 with both outputs cleared when the item is
// missing, not a text item, has no terminator inside it, or the kind or
// index is out of range. Outputs may be null.
int SeqQueryDefinition(int index, std::string* text, int* selection, int kind);

// Deletes the kind's formula item of the sequence (a missing one is no
// error). With resetStartValues the 12 data bytes of its start values a0,
// a1 and a2 become 0 (missing ones stay missing; an item that is not a
// real is left alone): the status of the last such write; else 0.
int SeqDeleteDefinition(int index, int kind, bool resetStartValues);

// The two-byte item name: start selector 0 the kind's formula item, 1..3
// the start value of subscript 0..2. Empty for arguments out of range.
void SeqItemName(char name[3], int kind, int index, int start);

// The display name: the start value (a0, a1, a2 ...) for selector 1..3, the
// kind's formula name (a(n+1), a(n+2) or a(n)E with the sequence's letter)
// for 0; empty for other kinds.
std::string SeqDisplayName(int kind, int index, int start);

// The formula (display text) with n, the terms and the explicit names
// rewritten into the evaluator's names; the input as given when it does
// not normalise to a text.
std::string SeqTranslateFormula(const std::string& text);

// The selection byte's position within a sequence's settings element for
// the kind (1 n+1 formulas, 2 n+2 formulas, 3 explicit; 0 otherwise).
int SeqSelectionByte(int kind);
// Writes the kind's selection byte of the sequence: 0 or a store code.
int SeqSetSelection(int index, int kind, int selected);
