#pragma once
// Where the real results of the last commands came from. A decimal command
// leaves its result rounded to 13 digits; stored or kept as ans and set
// beside the expression it came from (sin(2)->r, then r=sin(2)), that value
// is the expression's own 13 digits, not a typed decimal to be read exactly
// against it: read exactly, pi->p then p=pi was refuted and p-pi came out
// 2.1E-13. The application stores a result under a name itself, so a
// stored value is known by its digits: those of a noted result.

#include "backup/algebra/kernel/nodes/cas_node.h"

// A copy of the parsed command to note once it ends, or null for a
// command too large to be a source worth noting (the copy takes pool room
// for the whole command).
CasNode* CasKeepCommandForSource(const CasNode* command);

// Notes, after a command ends, a real result and the command it came from
// (the kept copy, taken over; null notes nothing). Only a command free of
// names, answers and random numbers that is not a number as typed is a
// source; the others are noted so that a value they gave is not taken for
// an earlier source's.
void CasNoteValueSource(CasNode* command, const CasNode* result);

// In a decimal command that holds the source of a noted result (noted in
// the same angle and decimal modes), each name or ans holding that result
// (the newest noted one of its digits) reads as the source itself, so the two are one value whatever the
// relation or difference around them. Takes over the tree.
CasNode* CasValuesBesideSources(CasNode* tree);
