#pragma once
// The automatic view window that a redraw computes when the ViewWindow
// setting asks for it. The summary table code computes it and installs its
// routine after core start; core stop puts the default back, which shows
// error 85 and answers 1 (no automatic view without the summary code).

class GraphView;

using GraphAutoViewFn = int (*)(GraphView& view);

// 0 when the view window was set, else 1 after the error was shown.
int GraphRunAutoView(GraphView& view);
// Installs the routine (null puts the default back); 0 when core stop
// could not take the reset (nothing installed), else 1.
int GraphInstallAutoView(GraphAutoViewFn fn);
void GraphResetAutoView();
