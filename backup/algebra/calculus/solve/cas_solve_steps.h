#pragma once
// The steps inside the one-equation solver, shared by its files.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace solve {

// What one call of the solver collects.
struct SolveState {
  const CasNode* variable = nullptr;
  std::vector<CasNode*> pending;   // expressions to be zero
  std::vector<CasNode*> pairs;     // linear coefficient lists ...
  std::vector<CasNode*> pairAtoms; // ... and their atoms
  std::vector<CasNode*> multi;     // factors with several x-atoms
  std::vector<CasNode*> results;   // the answer's entries
  bool verify = false;
  int stall = 0;
  int specialCalls = 0;  // bounded: rewrites that feed each other end unsolved
  // The arguments of the absolute values split by sign: a branch that
  // holds for every x holds only where its sign does.
  std::vector<CasNode*> splits;
};

// One more result entry: left = right.
void AddResult(SolveState& state, CasNode* left, CasNode* right);
// The unsolved equation g = 0 (g consumed).
void AddUnsolved(SolveState& state, CasNode* g);

// The x-atoms of the tree: a list of the atoms that hold the variable.
CasNode* XAtoms(const CasNode* tree, const CasNode* variable);

}  // namespace solve

// The expressions in the argument of the atom (kept) that are zero when the
// atom equals c (kept), as a list (possibly empty: no solution); null when
// the atom has no inverse. Sets *verify for the inversions whose
// candidates need the substitution test.
CasNode* CasInvertFunction(const CasNode* atom, const CasNode* c, const CasNode* variable, bool* verify);

// Result entries tidied: Non-Real Result dropped, periodic families merged,
// the rest sorted without repeats, constants renumbered. Consumes the
// entries.
std::vector<CasNode*> CasTidySolutions(std::vector<CasNode*> entries);

// The substitution test of the candidates against f (kept): the surviving
// list, or an error node that ends the whole solve. Consumes the entries.
CasNode* CasVerifySolutions(std::vector<CasNode*> entries, const CasNode* f, const CasNode* variable);

// The special methods for one factor with several x-atoms (consumed):
// entries go to the state's results, new expressions to its pending list.
// adjust is the stall counter lowered by 3.
void CasSolveSpecialForms(CasNode* factor, const CasNode* variable, solve::SolveState& state, int adjust);
