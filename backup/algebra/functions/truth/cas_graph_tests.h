#pragma once
// plotTest (207) and pxlTest (208): whether the graph window shows a lit
// point at graph coordinates x, y, or a lit pixel at column, row. 1 lit,
// 0 not lit; no graph window open is error 21 (Not Found), a point or
// pixel outside the view error 16. Non-real coordinates, non-integer
// pixels and matrices give 43; pixels beyond -32767..32767 give 16. Lists
// are threaded. The answers come from the program services. Each handler
// consumes its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalPlotTest(CasNode* node);
CasNode* CasEvalPxlTest(CasNode* node);
