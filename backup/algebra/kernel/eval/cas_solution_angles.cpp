#include "backup/algebra/kernel/eval/cas_solution_angles.h"

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"

namespace {

// A trigonometric function of a name, or an inverse one (whose value is an
// angle in the mode's unit).
int ReadsUnitOfNames(const CasNode* node) {
  if (node->opcode >= kOpAsin && node->opcode <= kOpAtan) return 1;
  if (node->opcode < kOpSin || node->opcode > kOpTan) return 0;
  return CasTreeHasOpcode(node, kOpName);
}

}  // namespace

int CasSolveInRadians(const CasNode* solve) {
  if (CasGetAngleMode() != 0) return 0;
  return CasHoldsOnlyCancelledDegreeAngles(solve) != 0 && CasTreeAnyNode(solve, ReadsUnitOfNames) == 0;
}

CasNode* CasSolveTreeForRadians(CasNode* solve) { return CasReleaseHeldDegreeAngles(CasReadUnitMarksInDegrees(solve)); }
