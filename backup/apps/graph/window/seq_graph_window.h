#pragma once
// The sequence graph window: the 2D graph window in its variant 3000,
// opened for the requests 3000, 3010 (the sequence table's Link), 3111 and
// 3112 (G-Connect, G-Plot). Its icon bar holds the view chooser (the view
// modes 3104..3108, each opening the sequence table in that view) and the
// Sequence application's windows; its menus have no G-Solve, Modify or
// Built-In, and its Sketch only the elements drawn by the pointer. The
// sequence graphs, their trace point by point and everything else are the
// graph window's.

#include <cstdint>

#include "backup/apps/graph/window/graph_window.h"

class ChoiceBox;

inline constexpr int kSeqGraphVariant = 3000;

class SeqGraphWindow : public GraphWindow {
 public:
  SeqGraphWindow(const Rect& pane, AppMainWindow* main);
  ~SeqGraphWindow() override = default;

  std::uint16_t Message(GuiMessage& message) override;
  // The view chooser, then the Sequence editor (210), the sequence history
  // (216), the Sequence Table Input dialog (3006), View Window and the
  // Variable Manager.
  AppToolBar* CreateToolBar() override;
  void ReleaseBars() override;
  // The graph window's activation, then the chooser shows the view mode.
  void OnMenuOwnerGained() override;
  // Null until the icon bar is built (and after it was taken down).
  ChoiceBox* ViewChooser() const { return chooser_; }

 private:
  ChoiceBox* chooser_ = nullptr;
};

// The factory rows of the requests 3000, 3010, 3111 and 3112 (variant
// 3000), installed with the graph window's rows.
void SeqGraphRegisterWindows();
