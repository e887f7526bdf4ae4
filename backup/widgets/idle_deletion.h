#pragma once
// Deletion of a widget that has left the tree, put off until no handler
// can still be running on it: after the main loop's current message, or
// when the root stops. For a window whose last owner lets go while a modal
// loop runs inside one of its own handlers (a quit taken in a dialog
// closes every window): the handlers below the loop come back to a live
// window. One thread.

class Widget;

// Takes ownership; a widget handed over twice is deleted once.
void GuiDeleteWhenIdle(Widget* widget);
