#pragma once
// Whether a work window is still in its pane. A quit taken while a modal
// loop runs in a work window's handler (a dialog, an error box) closes the
// main window with its panes; the work window then waits, out of the
// tree, until the handler has returned (WorkWindowRef puts its deletion
// off while a modal loop runs). One thread.

class Widget;

// True when the work window holding `widget` (or `widget` itself) has left
// its pane: what the handler would still do must be dropped. False for a
// widget outside any work window.
bool AppPaneGone(const Widget* widget);
