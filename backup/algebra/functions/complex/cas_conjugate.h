#pragma once
// The complex conjugate: of one tree (CasConjugate, which the part-taking
// walkers, the matrix code and the vector products call) and the conjg
// command (opcode 106). Both take over their argument.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Names count as real in Real mode; in Complex mode what cannot be
// conjugated symbolically becomes a held conjg node. A relation other than
// an equation, a list or a matrix gives error node 43.
CasNode* CasConjugate(CasNode* tree);
// conjg: lists and matrices element by element, = and <> side by side,
// other relations error 43; otherwise CasConjugate.
CasNode* CasEvalConjg(CasNode* node);
