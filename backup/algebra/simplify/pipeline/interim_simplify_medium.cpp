// Stand-in until the simplify pipeline lands: the tree comes back as the
// canonical constructors left it (its callers pass expanded trees).
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

CasNode* CasSimplify(CasNode* tree) { return tree; }
CasNode* CasSimplifyMedium(CasNode* tree) { return tree; }
