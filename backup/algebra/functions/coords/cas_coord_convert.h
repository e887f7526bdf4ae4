#pragma once
// toRect, toPol, toCyl and toSph: a vector converted between rectangular
// coordinates and polar (2 elements), cylindrical or spherical (3
// elements) coordinates, whatever form it was written in; an optional
// second operand k asks for one coordinate alone. The result keeps the
// input's orientation. Each handler takes over its node.
//
// toPol, toCyl and toSph compute in Real mode and put the user's
// Real/Complex setting back on every exit, raised errors included.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalToRect(CasNode* node);
CasNode* CasEvalToPol(CasNode* node);
CasNode* CasEvalToCyl(CasNode* node);
CasNode* CasEvalToSph(CasNode* node);
