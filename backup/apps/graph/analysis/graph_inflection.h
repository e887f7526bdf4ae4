#pragma once
// Inflection points of a y=f(x) graph through the engine: the second
// derivative's zeros and the zeros of its denominator, kept inside the
// view, stepped left to right; a candidate is taken where the second
// derivative changes sign and f runs on through it (a finite value, and
// no pole or jump hidden by the 13-digit candidate). Decimals of the
// function are made exact fractions first, so the candidates keep every
// digit.
//
// The function's text is spliced into the engine's command texts, so it
// must be one expression: a text holding a statement separator, a line
// end or a store arrow is refused with 27.

#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_view.h"

struct GraphInflectionState {
  std::vector<std::string> candidates;
  int index = -1;
  std::string secondDerivative;  // display text of f''
};

// Finds the candidates (on the first call) and steps in the direction
// (608 left, 609 right): 0 with *x; 21 none (at the right end on the first
// call); 27 the engine cannot tell; 1 a break.
int GraphFindInflection(GraphView& view, int item, GraphInflectionState& state, int direction, bool firstCall,
                        BcdReal* x);
