#pragma once
// Start-up of the statistics windows: installs what this folder offers to
// the calculations below it (the result window of DispStat, the list editor of
// DispListEditor with its refresh and reset, and the graph-set builder
// that prepares the statistics graphs) into their window interface. Core stop resets that
// interface; StatWindowsStop does the same at once.

namespace statwin {

void StatWindowsStart();
// Only what drawing the statistics graphs needs (the graph-set builder,
// the graph side, the statistics graph window with DrawStat): for tools
// that run programs without the other statistics windows. Part of
// StatWindowsStart.
void StatGraphsStart();
void StatWindowsStop();

}  // namespace statwin
