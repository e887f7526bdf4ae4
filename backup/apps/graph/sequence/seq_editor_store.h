#pragma once
// What the Sequence editor's rows store and show: the rows of a kind's
// page, a formula or a start value written from its text, and a stored
// formula as the row shows it. The editor window builds on these.

#include <string>
#include <vector>

// One row of a page: the sequence (1..3) and its start selector (0 the
// formula row, 1..3 start value a0..a2).
struct SeqEditorRowEntry {
  int index = 0;
  int start = 0;
};

// The page's rows for the kind: per sequence its formula row, then the
// start values the kind uses (3136 a0; 3137 a1; 3138 a0, a1; 3139 a1, a2;
// none for 3140).
std::vector<SeqEditorRowEntry> SeqEditorRows(int kind);

// Stores a formula row's text: an empty text deletes the definition (the
// start values reset to 0 unless the kind is explicit) and deselects it.
// Otherwise the text in token form replaces the item, written before
// anything is deleted so that a failed write keeps the old definition.
// 0, the tokeniser's code with *errorPosition (bytes read), or 4.
int SeqStoreFormulaText(int index, int kind, const std::string& text, int* errorPosition);

// Stores a start value from its text: empty stores 0; otherwise a finite
// real, else the value parser's code. 0, that code, or 4 when the write
// fails.
int SeqStoreStartText(int index, int start, const std::string& text);

// The stored formula as display text, whole; empty when absent. A row
// shows its first 500 characters.
std::string SeqFormulaText(int index, int kind);
