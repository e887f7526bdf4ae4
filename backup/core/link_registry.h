#pragma once
// The applications' LINK registry: one record per application in folder
// "@REV3" (see link_writer.h) naming the items that belong to it, entry by
// entry under a title. Core start-up writes the records (LinkRegisterAll)
// and resets every entry (LinkProcessAll), which gives a new store its
// system items and default settings; the statistics application resets its
// lists with the title "Stat List".
//
// An entry's data lists, separated by ",": a character code (one byte, or a
// two-byte calculator character) standing for the system variable of that
// name in "system"; a range "code~code"; a quoted reference "folder\name"
// (acted on only under the title "Setup"); a callback name in parentheses
// that the application interprets. A malformed item ends its entry.
//
// Runs on the calculator thread; store failures during a reset are not
// collected (a missing item simply stays missing). Records are read from a
// copy, so the resets may move store data freely, and every walk is bounded
// by the record's bytes.

// Writes the records of Setup, Graph, Stat, Solve, Runcas and Calc.
void LinkRegisterAll();

// LinkResetEntries with no title filter.
void LinkProcessAll();

// Resets every entry of every record, or only those whose title equals the
// filter without regard to case. The "Setup" record goes first. More than
// 299 records: nothing is done.
void LinkResetEntries(const char* title);

// Application number of a record's application field, compared without
// regard to case: "Graph" 1, "Stat" 2, "Runcas" 3, "Solve" 4, "Calc" 5,
// "Setup" 6; any other name or null gives 0.
int LinkAppNumber(const char* name);

namespace link_detail {

// One item of an entry's data field.
struct LinkDataItem {
  enum Kind { kCodes, kReference, kCallback } kind = kCodes;
  unsigned first = 0;  // kCodes: first and last code of the range
  unsigned last = 0;
  char folder[9] = {};     // kReference
  char name[9] = {};       // kReference
  char callback[256] = {};  // kCallback
};

// Reads the item at *cursor (within [*cursor, end)), moving past it and a
// following ','; false for a malformed item or the end of the field.
bool NextDataItem(const char** cursor, const char* end, LinkDataItem& item);

// Applies one entry: the application number of its first field, its title
// and data field.
void ApplyEntry(int application, const char* title, const char* data, const char* dataEnd);

}  // namespace link_detail
