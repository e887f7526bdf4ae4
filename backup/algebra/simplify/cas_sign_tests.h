#pragma once
// Whether a tree reads as negative, as the kernel's orders and the display
// ask it. (The value comparisons against 0 and 1 are in
// approx/cas_value_compare.h.)

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 for a negative integer, fraction or real; a complex number whose
// leading part (the real part unless it is zero) reads as negative; a
// product whose first factor reads as negative; a sum all of whose terms
// read as negative. 0 otherwise.
int CasLooksNegative(const CasNode* tree);
