#pragma once
// What the list editor's entry strip shows for a cell and what committing
// typed text to a cell does: a list name on the name row (row 0), a value
// on a data row (1..9999), a column formula on the Cal row (10000). No
// widgets except the two modal dialogs a commit may run (redefine a
// variable as a list, and the number-base dialog behind the access word).

#include <cstdint>
#include <string>

namespace statwin {

constexpr int kStatNameRow = 0;
constexpr int kStatLastDataRow = 9999;
constexpr int kStatCalRow = 10000;

// "list=", "[   4]=" (always 7 characters), "Cal="; with an empty slot
// "list=" on row 0 and nothing elsewhere. At most 27 bytes.
std::string StatEntryPrefix(int row, bool slotEmpty);

// The text the entry line starts with on the cell (column = slot).
std::string StatEntryText(int column, int row);

// The modal questions a commit may ask; installed by the editor (tests put
// their own). Null members: the redefine question answers Cancel (1003),
// the number-base dialog does not open.
struct StatCellDialogs {
  int (*confirmRedefine)() = nullptr;
  void (*runNumberBase)() = nullptr;
};
void StatSetCellDialogs(const StatCellDialogs& dialogs);
// True while the redefine question is up: the editor's activation then
// leaves its slots and entry alone.
bool StatRedefineQuestionOpen();

// Commits the text to the cell: 0, or an error code (for a syntax error
// *caret gets the position, else -1). A stored expression that cannot be
// written returns 4 and keeps the text, like every other failed commit.
std::uint16_t StatCommitCell(int column, int row, const std::string& text, int* caret);

// A text dropped on the editor: evaluated, and when it gives a matrix of
// at most 6 columns, its columns replace list1 .. list6 of "system" (the
// matrix goes through @APLWORK\_STATMAT, deleted after). 0 (also for a
// text that is no matrix), 9 for more than 6 columns, 4 when a list or an
// element cannot be written.
std::uint16_t StatDropMatrixText(const std::string& text);

// Name-row parsing: 0 an existing list, 1 a new list to create, 2 an error
// (*error, 0 meaning 33), 3 a system variable that is not a list, 4 the
// user cancelled.
int StatParseListName(const std::string& text, char folder[9], char name[9], std::uint16_t* error);

// True when the token text is the access word of the number-base dialog
// (ASCII letters in any case).
bool StatIsNumberBaseWord(const char* tokens);

}  // namespace statwin
