// The form an oscillating expression takes far out: every wave kept as it
// is, everything else replaced by its limit there.

#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"

namespace {

// Each wave gets a name of its own while the limit is taken.
constexpr std::size_t kMostWaves = 9;

// A limit that is a finite expression in the waves' names alone.
bool IsFiniteForm(const CasNode* limit, const CasNode* x) {
  if (limit->opcode == kOpLim || limit->opcode == kOpError || limit->opcode == kOpFailed) return false;
  return CasTreeContains(x, limit) == 0 && CasTreeHasOpcode(limit, kOpInfinity) == 0 &&
         CasTreeHasOpcode(limit, kOpUndefined) == 0 && CasTreeHasOpcode(limit, kOpLim) == 0 &&
         CasTreeHasOpcode(limit, kOpError) == 0;
}

}  // namespace

void cas::extrema::CollectWaves(const CasNode* t, const CasNode* x, std::vector<const CasNode*>& out) {
  if (CasIsLeaf(t) != 0 || CasTreeContains(x, t) == 0) return;
  if (WaveFrequency(t, x) != 0) {
    for (const CasNode* seen : out)
      if (CasTreesEqual(seen, t) != 0) return;
    out.push_back(t);
    return;
  }
  for (const CasNode* o : cas::OperandsOf(t)) CollectWaves(o, x, out);
}

CasNode* CasFarOutForm(const CasNode* expression, const CasNode* variable, int direction) {
  std::vector<const CasNode*> waves;
  cas::extrema::CollectWaves(expression, variable, waves);
  if (waves.empty() || waves.size() > kMostWaves) return nullptr;
  CasNode* tree = CasCopyTree(expression);
  std::vector<CasNode*> names;
  for (std::size_t i = 0; i < waves.size(); ++i) {
    // The expression holds no name but the variable here, so a name
    // that differs from it is free.
    char text[] = "wave0";
    text[4] = static_cast<char>('1' + i);
    CasNode* name = CasNewNameLeaf(text);
    if (CasTreesEqual(name, variable) != 0) {
      CasFreeTree(name);
      text[0] = 'W';
      name = CasNewNameLeaf(text);
    }
    CasReplaceSubtree(&tree, waves[i], name);
    names.push_back(name);
  }
  CasNode* limit = nullptr;
  if (CasTreeContains(variable, tree) != 0) {
    CasNode* const operands[] = {tree, CasCopyTree(variable),
                                 direction > 0 ? CasNewPlusInfinity() : CasNewMinusInfinity(), CasNewZero()};
    CasNode* lim = CasNewNodeOver(kOpLim, operands);
    lim->flags = 0;
    limit = CasLimit(lim);
    if (!IsFiniteForm(limit, variable)) {
      CasFreeTree(limit);
      limit = nullptr;
    }
  } else {
    CasFreeTree(tree);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (limit != nullptr) limit = CasSubstituteFreeAndEval(limit, names[i], waves[i]);
    CasFreeTree(names[i]);
  }
  return limit;
}
