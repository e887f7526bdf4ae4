#pragma once
// A with that gives a bound of a sum or product sign its value: the value
// goes into the bound before the sign is worked out. Worked with the bound
// free, the sign took its closed form, which read a value stored under the
// index (after 7->j, sum(1/j,j,1,hb)|hb=3 came out 3/7) and knew no whole
// steps (sum(j,j,1,hb)|hb=7/2 came out 63/8 for 6, an empty range a value).

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// In the unevaluated with node: each name given a real numeric constant by
// an equation of the condition (alone, or in a list or an and; a name given
// two values is left alone) is put into the bounds of the sum and product
// signs of the body where it stands free (not as an enclosing sign's index),
// unless the sign's index holds no stored value and its range then spans a
// whole number of steps, where the closed form the sign takes at its free
// bound holds.
void WithValuesIntoSignBounds(CasNode* with);

}  // namespace cas
