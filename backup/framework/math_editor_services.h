#pragma once
// What the framework needs of the two-dimensional math editor, which sits
// above it. The framework owns this table; the editor fills it in and
// installs it once the core is up. The defaults answer as if there were no
// editor: no widget is a math entry, and no node has text (there can be no
// node without the editor).
//
// Installing hands the reset to core stop (SysAddStopReset), so the
// defaults are back whenever the core stops; the editor installs again
// after a new start. One thread (the calculator thread); nothing blocks.

class CalcString;
class MathNode;  // the editor's expression node, opaque here
class Widget;
struct Rect;

struct MathEditorServices {
  // The box of the cursor of a math entry widget, in screen coordinates.
  // Returns 1 with the box set, or 0 (box untouched) when the widget is no
  // math entry.
  int (*MathEntryCursorBox)(const Widget& entry, Rect& box);
  // The linear command text of a node, replacing out's text.
  void (*MathNodeToLinearText)(const MathNode& node, CalcString& out);
};

// The table in force: the installed one, else the defaults.
const MathEditorServices& FwMathEditorServices();

// Installs the editor's table; a null member keeps its default. Returns 0
// when core stop could not take the reset (nothing installed), else 1.
int FwInstallMathEditorServices(const MathEditorServices& services);

// Puts the defaults back.
void FwResetMathEditorServices();
