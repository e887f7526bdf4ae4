#include "backup/algebra/functions/trig/cas_trig_rewrite.h"

// Unchanged until the rewriting of sums and products of trigonometric
// functions lands: the simplifier then simply finds no smaller form here.
CasNode* CasTrigExpand(CasNode* tree) { return tree; }
CasNode* CasTrigCollect(CasNode* tree) { return tree; }
