#pragma once
// sin, cos and tan of an angle with a name, written so that angles which
// differ by quarter or half turns meet in one form: the evaluator reduces a
// rational multiple of pi in an angle only into (-1, 1) and takes the turn
// out only when it is exactly 0, pi or ±pi/2, so cos(u+247pi/360) and
// cos(u+607pi/360) = -cos(u+247pi/360) stay two different atoms. A degree
// angle always carries its fractional degrees in that multiple (123.5+180
// is 607pi/360), so no shift by 180 was ever seen there.
//
// For a decision only: the forms it gives are not the ones a result shows.
// No I/O; errors raise through the error frames.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The tree (taken) with every sin, cos and tan whose angle holds a name
// rewritten: the part of the angle without the multiple of pi that does
// not look negative (a sign taken out by symmetry), and the multiple c·pi
// brought into -1/4 <= c < 1/4 for sin and cos by quarter turns (sin
// becomes ±cos and so on), into -1/2 <= c < 1/2 for tan by half turns: an
// angle a little off a whole turn keeps its function. The result is not
// evaluated; a node with nothing to take out is kept as it was.
CasNode* CasTrigInQuarterTurns(CasNode* tree);
