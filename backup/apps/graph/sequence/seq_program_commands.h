#pragma once
// The Sequence application's rows of the program's command table: the
// sequence table in its five view modes (DispSeqTbl, DispDfrTbl,
// DispQutTbl, DispDQTbl, DispFibTbl), the sequence graphs joined or as
// marks and of the running sums (DrawSeqCon, DrawSeqPlt, DrawSeqEtrCon,
// DrawSeqEtrPlt), the selection of a definition by its name (SeqSelOn,
// SeqSelOff) and the recursion type or explicit form (SeqType).

#include <string>

// Selects (on) or deselects a sequence definition by its variable's token
// text (the n+1 and n+2 recursions and explicit forms of a, b and c): the
// kind's selection byte changes when the variable exists in "system", and
// the editor form follows (1 for an explicit form, else 0). False when the
// text names none of the nine.
bool SeqSelectByName(const std::string& name, bool on);

// Registers the rows with the program core (after its start). 0 when the
// core refused them.
int SeqStartProgramCommands();
