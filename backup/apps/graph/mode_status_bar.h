#pragma once
// The status bar of the graph, table and conics windows: the angle unit
// ("Rad"/"Deg") and the complex mode ("Cplx"/"Real"), or in the statistics
// graph window the automatic-view mark ("Auto"). The sequence history's
// variant shows Standard/Decimal, Real/Cplx and Rad/Deg.

#include "backup/widgets/status_bar.h"

class ModeStatusBar : public StatusBar {
 public:
  explicit ModeStatusBar(int statisticsGraph);
  // The fields from the setup flags, then the bar redrawn.
  void ShowModes();
  // The pointer readout (bar id kPointerReadoutId, one wide field) gives
  // way to the mode fields again; nothing happens while it is not shown.
  static constexpr std::uint16_t kPointerReadoutId = 2580;
  void EndPointerReadout();

 private:
  void AddModeFields();
  int statisticsGraph_ = 0;
};

class SeqHistoryStatusBar : public StatusBar {
 public:
  SeqHistoryStatusBar();
  void ShowModes();
};
