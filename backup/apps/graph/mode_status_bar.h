#pragma once
// The status bar of the graph, table and conics windows: the angle unit
// ("Rad"/"Deg") and the complex mode ("Cplx"/"Real"), or in the statistics
// graph window the automatic-view mark ("Auto"). The sequence history's
// variant shows Standard/Decimal, Real/Cplx and Rad/Deg.

#include "backup/widgets/status_bar.h"

class Window;
class GraphView;

class ModeStatusBar : public StatusBar {
 public:
  explicit ModeStatusBar(int statisticsGraph);
  // The fields from the setup flags, then the bar redrawn.
  void ShowModes();
  // The bar's id while the pointer readout is shown.
  static constexpr std::uint16_t kPointerReadoutId = 2580;

  // The pointer readout of a drag: the bar's id becomes 2580 and one field
  // of 180 columns (field 3) replaces the mode fields; nothing when the id
  // is already set. End puts the mode fields back (only from 2580).
  void BeginPointerReadout();
  void EndPointerReadout();
  // "(x,y)" of a screen position clamped into the area (tall: a tall
  // pane), converted by the view; only while the readout is on.
  void ShowPointer(int x, int y, const Window& area, bool tall, const GraphView& view);

 private:
  void DropFields();
  void AddModeFields();
  int statisticsGraph_ = 0;
};

class SeqHistoryStatusBar : public StatusBar {
 public:
  SeqHistoryStatusBar();
  void ShowModes();
};
