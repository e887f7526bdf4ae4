// The conics analysis hook and its default.

#include "backup/apps/graph/analysis/graph_conic_analysis.h"

#include "backup/core/core_stop_resets.h"

namespace {

// Sends conics keys through one replaceable function pointer and answers 2 while it is null;
// installing ties the pointer to core stop, whose reset clears it.
int NoConicAnalysis(GraphView&, GraphSolveState&, int) { return 2; }

GraphConicAnalysisFn conicAnalysisInstalled = nullptr;

}  // namespace

int GraphRunConicAnalysis(GraphView& view, GraphSolveState& state, int key) {
  return (conicAnalysisInstalled != nullptr ? conicAnalysisInstalled : NoConicAnalysis)(view, state, key);
}

int GraphInstallConicAnalysis(GraphConicAnalysisFn fn) {
  // Registered before the pointer changes, so a refusal leaves the earlier routine in place.
  if (SysAddStopReset(GraphResetConicAnalysis) == 0) return 0;
  conicAnalysisInstalled = fn;
  return 1;
}

void GraphResetConicAnalysis() { conicAnalysisInstalled = nullptr; }
