#pragma once
// The graph demo of kitdemo: the core started, the main window with a
// home pane, the graph application's windows registered, and the script's
// seed lines applied before the screen comes up:
//
//   seed function N KIND TEXT   graph function N (kind 3123..3134) stored and selected
//   seed flag N VALUE           setup flag N
//   seed real CODE VALUE        the system variable of two-byte code CODE (hex)
//   seed variable NAME VALUE    the real NAME stored in the current folder
//   seed surface N TEXT         3D surface z<N> stored and selected
//   seed conic TEXT             the conic equation ConicsEq stored
//   seed clock jump             the jump clock installed (waits take no time)
//   seed sequence N KIND TEXT   the formula of sequence N (1..3) for the kind (3136..3140),
//                               selected; a_n, a_n1, a_n2 spell a(n), a(n+1), a(n+2)
//   seed start N K VALUE        start value K (0..2) of sequence N
//   seed autoview V             the View Window's automatic setting (0 or 1)
//   seed leadsnap N             the screen is taken when the N-th leading cursor
//                               of a plot has been drawn, not at the end
//
// Command ids go as click signals to the front modal window when one is
// up (1002 presses its OK), else to the active pane's window; the home
// pane opens the window of a request id it receives (as an editor's Draw
// would). Command 9000 prints the trace variables ("xc=... yc=..."),
// 9001 the table FResult, one row a line in 6 digits as the cells show it,
// 9002 the view's x and y ranges; 9003 gives the other pane the focus;
// 9004 prints the sequence table SqResult as 9001 does FResult.

#include <string>
#include <vector>

class GuiRoot;
class GuiScript;

// Runs the demo; the screen goes to png when the script has ended. false
// when a seed line is malformed.
bool RunGraphDemo(GuiRoot* root, GuiScript& script, const std::vector<std::string>& seeds, const std::string& png);
