#pragma once
// The application demos of kitdemo: each starts the store (and what the
// application needs), a main window holding the application or a stand-in
// for the window that opens it, runs the script against it, prints the
// final state and writes the screen when the script has ended.
#include <string>
#include <vector>

class GuiScript;
class GuiRoot;
class Widget;

// The modal window the focus is in, else the front-most modal window;
// null when none is up (for script commands that press its buttons).
Widget* DemoFrontModal();

// The Variable Manager opened from a work window with an edit line (the
// "command 1904" step, as the Variable Manager button does). Script
// commands with ids of 1000 and above press that button or menu item in
// the topmost modal window. Prints the folders, the edit line's text and
// the manager's result. false when the screen could not be written.
bool RunVarmgrDemo(GuiScript* script, GuiRoot* root, const std::string& png);

// Numeric Solve in the main window, opened through its window maker (217),
// over a started core with the math editor. Commands with ids of 1000 and
// above press that button or menu item in the topmost modal window, else
// in the Numeric Solve window. Prints each variable row's text.
bool RunNumSolveDemo(GuiScript* script, GuiRoot* root, const std::string& png);

// The Main work area in the main window, opened through its window maker
// (203) after the Main start-up, over a started core with the math editor.
// Keys go to the focused row; commands with ids of 1000 and above press
// that button or menu item in the topmost modal window, else in the work
// area. Prints every row's text and the Answer. "seed flag N V" lines set
// setup flag N to V once the core runs (V 1 and 2 of flag 0 are Fix and
// Sci, flag 1 their digits).
bool RunMainDemo(GuiScript* script, GuiRoot* root, const std::string& png, const std::vector<std::string>& seeds);

// The program editor's view of a text-only program item, opened by a
// program's call of it in the main window, over a started core with the
// Program application's windows. Prints the view's item, text and title,
// then, after the view is closed, the text and name it kept in @APLWORK.
// Then the program "prog" in editing mode with the focus: the script's
// keys edit it, command 3881 closes it and ids of 1000 and above press
// that button in the topmost modal window (else in the editor). Prints
// the stored text of "prog" and whether it compiled.
bool RunPrgEditDemo(GuiScript* script, GuiRoot* root, const std::string& png);
