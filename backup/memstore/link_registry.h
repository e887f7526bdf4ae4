#pragma once
// The applications' LINK registry: one record per application in folder
// "@REV3" naming the items that belong to it, written at core start-up and
// then used to reset those items to their defaults.
//
// Stand-in: the records and the resets are not built yet. The entry points
// below have their final form so that core start-up calls them in its
// order; their bodies do nothing until the registry itself is written.
// Only LinkAppNumber is complete.

// Writes the records of the applications Setup, Graph, Stat, Solve, Runcas
// and Calc. Stand-in: writes nothing.
void LinkRegisterAll();

// Resets every entry of every record (LinkResetEntries with no filter).
void LinkProcessAll();

// Resets every entry, or only those whose title equals `title` without
// regard to case. Stand-in: resets nothing.
void LinkResetEntries(const char* title);

// Application number of a record's application field, compared without
// regard to case: "Graph" 1, "Stat" 2, "Runcas" 3, "Solve" 4, "Calc" 5,
// "Setup" 6; any other name or null gives 0.
int LinkAppNumber(const char* name);
