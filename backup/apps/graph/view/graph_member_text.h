#pragma once
// The text of one graph of a list-valued function ({1,2} - sin x draws
// 1 - sin x and 2 - sin x): the engine's answer to the item's text with
// the variable kept, element by element. The engine's roads that settle a
// value or a slope (exact points, bounds) read one graph's text, not a
// list. Writes no trace variable.

#include <string>

#include "backup/apps/graph/view/graph_plot_item.h"

// The display text of member `member` (from 1) of the item's function
// text; the whole text of an item that is no list. Empty where the engine
// gives no list with that member, or where its answer holds a function it
// may have simplified as if it had no break (mod, frac, abs ...). 0, or a
// break.
int GraphMemberText(const GraphPlotItem& item, int member, std::string* text);

// The same for the components of a parameter-driven list item, as
// GraphComponentTexts gives them for one graph: x(t) and y(t) of member
// `member`, or its r cos(theta), r sin(theta) and r. A component that is
// no list is the same for every member. All empty where a component's
// member is not to be had (as above). The variable's name, or null. 0, or
// a break.
int GraphMemberComponentTexts(const GraphPlotItem& item, int member, std::string texts[3], const char** variable);
