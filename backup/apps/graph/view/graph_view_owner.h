#pragma once
// What a GraphView needs of the window that owns it: the pictures, the
// pane height, the screen echo of single pixels, the edit line that shows
// the formula being drawn, menu updates and the error box. The graph
// window implements it; tests use the plain owner, which draws into its
// own pictures, echoes nothing and records the errors it is asked to show.

#include <string>
#include <vector>

#include "backup/apps/graph/view/graph_picture.h"

class GraphViewOwner {
 public:
  virtual ~GraphViewOwner() = default;
  virtual GraphPicture& Picture() = 0;
  // True when the window stands in a tall (enlarged) pane.
  virtual bool TallPane() const = 0;
  // The combined state of a picture pixel changed: draw it on the screen.
  virtual void EchoPixel(int column, int row, bool lit) {
    (void)column;
    (void)row;
    (void)lit;
  }
  // The pictures copied to the screen again.
  virtual void ShowPicture() {}
  // The leading cursor of a plot at a picture position: the pictures are
  // shown again, which wipes the previous cursor, and the cursor is drawn
  // on the screen only (the pictures keep the graph alone).
  virtual void ShowLeadingCursor(int column, int row) {
    (void)column;
    (void)row;
  }
  virtual void SetEditLine(const std::string& text) { (void)text; }
  virtual void UpdateMenus() {}
  // Shows an error box for the code (never 0).
  virtual void ShowError(int code) = 0;
  // Drops the queued messages addressed to the window.
  virtual void PurgeMessages() {}
};

class PlainGraphOwner : public GraphViewOwner {
 public:
  GraphPicture& Picture() override { return picture; }
  bool TallPane() const override { return tall; }
  void SetEditLine(const std::string& text) override { editLine = text; }
  void ShowError(int code) override { errors.push_back(code); }

  GraphPicture picture;
  bool tall = false;
  std::string editLine;
  std::vector<int> errors;
};
