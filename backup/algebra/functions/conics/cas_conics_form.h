#pragma once
// conicsForm (opcode 168): conicsForm(expression, kind, x, y).
//   kind −1       every tangent written as sine over cosine;
//   kind 0 to 17  the conic of an equation in x and y recognised,
//                 classified and written in form `kind` (0 automatic):
//                 {A, B, C, D, E, F, form, equation};
//   kind 18       recognised, then its drawable equations;
//   kind 19 to 34 the drawable equations of form kind − 17 of a list
//                 {A, B, C, D, E, F}.
// Takes over its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalConicsForm(CasNode* node);
// The first tangent node in pre-order replaced by sin(u)/cos(u); 1 when
// one was found. The tree is changed in place through its slot.
int CasTanToSinCosFirst(CasNode** slot);
// The drawable equations of a conicsForm node of kind 19 to 34 (taken
// over): a list of one or two equations, or an error node.
CasNode* CasConicParametric(CasNode* node);
