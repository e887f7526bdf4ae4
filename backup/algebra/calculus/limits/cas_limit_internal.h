#pragma once
// Internal to the limit engine: the pieces its files share.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::limits {

// Copies of the four inputs of a limit worker.
struct LimitArgs {
  const CasNode* variable;
  const CasNode* point;
  const CasNode* direction;
};

// The Failed leaf.
CasNode* Failed();
// Failed leaf or null.
bool IsUndecided(const CasNode* result);
// An error node carrying the code.
bool IsErrorCode(const CasNode* node, int code);
// Frees the four inputs.
void FreeInputs(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction);
// -1, 0 or 1: the sign of a direction (a real number; anything else 0).
int DirectionSign(const CasNode* direction);
// The tree with the variable replaced by the point, evaluated (tree taken
// over).
CasNode* AtPoint(CasNode* tree, const CasNode* variable, const CasNode* point);
// CasLimitCore on copies.
CasNode* SubLimit(const CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction,
                  int depth, int mode);

// abs and signum, then int, intg and frac, resolved where the sign or the
// integer part near the point is decided. Tree taken over.
CasNode* CasResolveAbsSignum(CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction);
CasNode* CasResolveIntFrac(CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction);
// The structural method.
CasNode* CasLimitByStructure(CasNode* tree, CasNode* variable, CasNode* point, CasNode* direction, int depth,
                             int mode);

}  // namespace cas::limits
