#pragma once
// The conics analysis of a conics graph window (foci, vertices, lines and
// values of the drawn conic), which the conics code installs after core
// start. The graph window hands it the keys of its conics G-Solve state
// (8). Without it, and after core stop, the default answers 2: there is no
// conic analysis and the mode ends.

class GraphView;
struct GraphSolveState;

using GraphConicAnalysisFn = int (*)(GraphView& view, GraphSolveState& state, int key);

// The key to the installed analysis: 0 the mode stays, 2 it ends.
int GraphRunConicAnalysis(GraphView& view, GraphSolveState& state, int key);
// Installs the routine (null puts the default back); 0 when core stop
// could not take the reset (nothing installed), else 1.
int GraphInstallConicAnalysis(GraphConicAnalysisFn fn);
void GraphResetConicAnalysis();
