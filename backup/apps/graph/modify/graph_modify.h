#pragma once
// Modify: a graph's formula changed live over a saved copy of the picture
// (edited in the window's edit line, or a selected number stepped with the
// left and right keys by GconWStep), and the Graph Controller, which steps
// the two real variables named in the system list "Modify" over the ranges
// of the Gcon variables and redraws every graph after each step (in Auto
// mode one key runs the variable through its range).
//
// The picture is saved in the work item @APLWORK\grp_mdfy (a picture item)
// while Modify runs; GraphModifyEnd puts it back and deletes the item.

#include <functional>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_view.h"

// The edit line Modify works in: its text and selection (byte offsets,
// start < end when something is selected).
class GraphModifyLine {
 public:
  virtual ~GraphModifyLine() = default;
  virtual std::string Text() const = 0;
  // False when nothing is selected.
  virtual bool Selection(int* start, int* end) const = 0;
  // The text, with [start, end) selected (start == end: the caret there).
  virtual void SetText(const std::string& text, int start, int end) = 0;
};

// A line held in memory (tests, and windows without an edit line).
class PlainModifyLine : public GraphModifyLine {
 public:
  std::string Text() const override { return text; }
  bool Selection(int* start, int* end) const override {
    *start = selStart;
    *end = selEnd;
    return selStart < selEnd;
  }
  void SetText(const std::string& t, int start, int end) override {
    text = t;
    selStart = start;
    selEnd = end;
  }
  std::string text;
  int selStart = 0;
  int selEnd = 0;
};

struct GraphModifyState {
  int item = -1;
  int member = 1;
  // Controller: the two variables and their current values.
  std::string names[2];
  BcdReal values[2]{};
  // Called after each controller step (the window renews its readouts).
  std::function<void()> stepped;
};

inline constexpr const char* kModifyFolder = "@APLWORK";
inline constexpr const char* kModifySave = "grp_mdfy";

// 0 (Modify runs; the formula is in the line), 2 (nothing to modify, or an
// error shown), 3 (an error shown, items cleared).
int GraphModifyStart(GraphView& view, GraphModifyLine& line, GraphModifyState& state);
// 0 stay, 2 end, 3 end after an error (items cleared).
int GraphModifyKey(GraphView& view, GraphModifyLine& line, GraphModifyState& state, int key);
// The picture back from the save (the background when it is missing or
// malformed), and the save deleted.
void GraphModifyEnd(GraphView& view);

// 0 (the controller runs), 2 (ended after an error or a refusal), 3 (the
// redraw failed).
int GraphControllerStart(GraphView& view, GraphModifyState& state);
// 0 stay, 2 end, 3 end after a failed redraw.
int GraphControllerKey(GraphView& view, GraphModifyState& state, int key);

// Element index of the system list "Modify": the variable name within the
// 12-byte element, cut at its NUL and at 8 characters; empty when missing.
std::string GraphModifyVariableName(int index);
