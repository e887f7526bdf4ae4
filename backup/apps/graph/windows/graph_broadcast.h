#pragma once
// What the graph application tells the open windows: that graph functions
// or settings changed elsewhere (the editors get the click signal of 3121,
// or of 3188 when the sheet changed; the first graph or table window gets
// 3881 and is closed when it answers 0), and whether the open 2D graph
// window stands in a tall pane.

// flag 1: the sheet changed (the function editors get 51144), else 50072.
void GraphBroadcastUpdate(int flag);
// 1 when the 2D graph window (active pane first) stands in a pane at least
// 120 rows high; 0 when it does not or none is open.
int GraphFindWindowView();
