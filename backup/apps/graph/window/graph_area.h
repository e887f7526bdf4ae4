#pragma once
// The picture area of a graph window: it owns the pictures the graph view
// draws into, shows them in the pane (a short pane shows picture rows 50
// to 126; the marker row of the x ticks then sits at the area's top or
// bottom edge), echoes single pixels, draws the trace cursor mark, and
// hands keys and pointer input on to its window.

#include "backup/apps/graph/view/graph_picture.h"
#include "backup/widgets/window.h"

// The pane of the graph windows: an edit line over the client's bottom 16
// rows and the area above it; a window of 120 rows or more is tall.
struct GraphPaneLayout {
  Rect area;
  Rect editLine;
  bool tall;
};
GraphPaneLayout GraphPaneLayoutFor(const Rect& client, const Rect& bounds);

// Called after each leading cursor was drawn, with its picture position,
// so that a demo can take the screen in the middle of a plot. None unless
// installed; installing null removes it.
using GraphLeadCursorObserver = void (*)(int column, int row);
void GraphSetLeadCursorObserver(GraphLeadCursorObserver observer);

class GraphArea : public Window {
 public:
  explicit GraphArea(const Rect& bounds);

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

  // Copies the pictures to the screen again.
  void DrawPicture();
  // The leading cursor of a plot at a picture position: the pictures
  // copied again (the previous cursor goes), then, on the screen only, a
  // black cross 7 pixels wide and high with arms 3 pixels thick, centred
  // on the point, and a white cross of 5 pixels through the point itself.
  void ShowLeadCursor(int column, int row);
  // One screen pixel of picture column and row; false outside the area.
  bool PlotPixelDirect(int column, int row, bool lit);

  // The arrow buttons (ids 606..609, setup flag 23) and the axis captions
  // "x" and "y" (setup flag 17) brought in line with the settings.
  void Rebuild();
  // Both pictures 8 columns left (key 609) or right (any other key).
  void ScrollPictures(int key);
  Widget* ArrowButton(int key) const;
  Widget* Caption(int axis) const { return axis == 0 ? xCaption_ : yCaption_; }

  // The trace and G-Solve cursor at a picture position (small while a
  // graph is chosen); hidden by default. It blinks on timer 2500, every 9
  // ticks, while it is shown.
  void ShowCursor(int column, int row, bool small = false);
  bool CursorShown() const { return cursorShown_ && !cursorBlankPhase_; }
  // Hides the cursor, the first graph's mark and the guide lines.
  void HideCursor();
  // The steady mark on the first graph chosen for Intersect.
  void ShowFirstMark(int column, int row);
  void HideFirstMark();
  bool FirstMarkShown() const { return firstMarkShown_; }
  static constexpr std::uint16_t kCursorTimer = 2500;
  static constexpr int kCursorBeat = 9;
  // Dotted vertical lines through picture columns from the area's top to
  // its bottom, on the screen only (the integral's bounds); -1 for none.
  void ShowGuides(int first, int second);
  int Guide(int index) const { return guides_[index]; }

  GraphPicture picture;
  bool tall = false;

 private:
  // The screen row of picture row 0.
  int Origin() const;
  void PlaceChildren();
  Widget* arrows_[4] = {};  // up 606, down 607, left 608, right 609
  Widget* xCaption_ = nullptr;
  Widget* yCaption_ = nullptr;
  bool cursorShown_ = false;
  bool cursorBlankPhase_ = false;
  bool cursorSmall_ = false;
  bool firstMarkShown_ = false;
  int firstMarkColumn_ = 0;
  int firstMarkRow_ = 0;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  int guides_[2] = {-1, -1};
};
