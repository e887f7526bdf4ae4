#pragma once
// kitdemo's statistics demo: a script whose first step is "demo stats"
// starts the calculator core with the statistics windows installed and
// shows the main window with the list editor in its pane, on a fresh
// store. The script's steps drive it (modal windows take the following
// steps); the PNG is the screen when the script has ended. Prints the
// editor's prefix and list1's values.
#include <string>

class GuiRoot;
class GuiScript;

namespace kitdemo {

// True (and remembered) for the line that asks for the statistics demo.
bool TakeStatsDemoLine(const std::string& trimmedLine);
bool StatsDemoWanted();
// A later line "seed statgraph N TYPE LIST" of the statistics demo: graph
// N (1..9) switched on as statistics type TYPE of list LIST (1..6) before
// the windows start; true when the line was taken.
bool TakeStatsSeedLine(const std::string& trimmedLine);
// False when the core cannot start or the PNG cannot be written.
bool RunStatsDemo(GuiRoot* root, GuiScript& script, const std::string& png);

}  // namespace kitdemo
