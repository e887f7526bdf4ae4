#pragma once
// The sequence names of rSolve: the two-byte system names of the sequences
// a, b and c (terms n, n+1, n+2 and initial terms 0, 1, 2) and the index
// name n. Name classes answer "does this tree mention a name it may not",
// and relabelling maps every input onto sequence a (and b for systems) and
// the answer back.
//
// Nothing here evaluates; relabelling changes name leaves in place and
// leaves the tree's order as it was, so callers re-simplify what they go on
// computing with.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The six names of one sequence, in the order of their codes.
inline constexpr int kRecTermN = 0;      // x_n
inline constexpr int kRecTermNext = 1;   // x_{n+1}
inline constexpr int kRecTermNext2 = 2;  // x_{n+2}
inline constexpr int kRecInitial0 = 3;   // x_0
inline constexpr int kRecInitial1 = 4;   // x_1
inline constexpr int kRecInitial2 = 5;   // x_2

// Sequences: 0 = a, 1 = b, 2 = c.
inline constexpr int kRecSequenceA = 0;
inline constexpr int kRecSequenceB = 1;
inline constexpr int kRecSequenceC = 2;

// Relabelling kinds.
inline constexpr int kRecSwapAB = 1;
inline constexpr int kRecSwapAC = 2;
inline constexpr int kRecSwapBC = 3;
inline constexpr int kRecNextToTerm = 4;    // a_{n+1} becomes a_n
inline constexpr int kRecNext2ToTerm = 5;   // a_{n+2} becomes a_n
inline constexpr int kRecNext2ToNext = 6;   // a_{n+2} becomes a_{n+1}

// A new name leaf for the role (kRecTerm... or kRecInitial...) of the
// sequence.
CasNode* CasRecNewName(int sequence, int role);
// The index name n.
CasNode* CasRecNewIndexName();
// 1 when the leaf is the name n.
int CasRecIsIndexName(const CasNode* leaf);
// sequence * 6 + role of a sequence name leaf; -1 for anything else.
int CasRecSequenceNameId(const CasNode* leaf);

// Maps an initial name onto (sequence, index). Indices 0 and 1 always, 2
// only with allowIndexTwo; 0 for anything else (outputs untouched).
int CasRecInitialTerm(const CasNode* leaf, int allowIndexTwo, int* sequence, int* index);

// At most 8 bytes compared, stopping after the first terminating zero.
int CasRecNameEquals(const CasName& a, const CasName& b);

// Whether a name leaf belongs to class 0 to 18; any other node: 0.
int CasRecNameInClass(const CasNode* leaf, int selector);
// Whether some name leaf of the tree belongs to the class; leaves and text
// nodes are not entered.
int CasRecTreeHasClass(const CasNode* tree, int selector);

// Relabels the sequence names of the whole tree in place (kinds above).
void CasRecRelabelSequences(CasNode* tree, int kind);
