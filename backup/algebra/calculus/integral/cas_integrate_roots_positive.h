#pragma once
// The positive test of the square-root rule: 1 for a positive constant, a
// complex number whose real part is above 0, and powers and products built
// from such parts; 0 for everything else (including anything that holds a
// variable or whose sign cannot be decided). Only reads.

#include "backup/algebra/kernel/nodes/cas_node.h"

int CasIsPositiveForm(const CasNode* tree);
