#pragma once
// A with's condition that gives a name a value of Undefined (x=signum(0),
// x=0^0, x=1/0 joined by and), kept as that equation. Evaluated as typed, the
// relation x=signum(0) collapses into the bare Undefined, and an and turns
// x=1/0 into one, so the name the value was for is gone before the with
// sees it: {x,y+1}|{x=signum(0),y=2} lost x and showed {x,3}. Written
// x=Undefined, as a stored Undefined reads back, the with puts it into the
// entries that hold x and leaves the others their values.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// In the unevaluated with node: each equation name=v of its condition (alone,
// or in a list or an and) whose v evaluates to Undefined gets the Undefined
// leaf for v; a condition joined by and in which one did, or whose
// conjuncts all give distinct names values, is made the list of its
// conditions (the with flattens both alike, and the and would rewrite
// x=1/(y-2) into an equation that gives x no value). A break raises; a
// value whose evaluation fails stays as typed.
void NameUndefinedConditions(CasNode* with);

}  // namespace cas
