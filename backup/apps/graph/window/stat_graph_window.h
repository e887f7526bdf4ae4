#pragma once
// The statistics graph window: the 2D graph window in its variant 3002,
// opened for the requests 3002, 3091 and 3093. It draws the prepared
// statistics graphs (scatter, lines, histograms, box plots and the
// regression curves); its Cls prepares and draws them again. It has no
// Edit menu, a Calc menu whose DispStat shows the last calculation's
// results, and an icon bar with the list editor, the graph settings and a
// cycle button for the statistics View Window's automatic setting (setup
// flag 24). Everything else is the graph window's.
//
// The result window and the Set StatGraphs dialog belong to the statistics
// windows above this folder; they reach the window through
// GraphInstallStatWindowServices at start-up.

#include <array>
#include <cstdint>

#include "backup/apps/graph/window/graph_window.h"

class CycleBitmapButton;

inline constexpr int kStatGraphVariant = 3002;

// What the statistics windows lend the statistics graph window.
struct StatGraphWindowServices {
  // DispStat: the last calculation's results in the result window; 0, or
  // the error code when there are none (shown by the window).
  int (*showResults)() = nullptr;
  // Set StatGraphs run modally; 1 when the settings were stored.
  int (*runGraphSettings)() = nullptr;
};

// Installs the members (a null member: the entry does nothing); the
// reset puts the empty set back and frees the prepared sets still queued
// to graph windows.
void GraphInstallStatWindowServices(const StatGraphWindowServices& services);
void GraphResetStatWindowServices();

class StatGraphWindow : public GraphWindow {
 public:
  StatGraphWindow(const Rect& pane, AppMainWindow* main);
  ~StatGraphWindow() override = default;

  std::uint16_t Message(GuiMessage& message) override;
  // The mode bar with the automatic-view mark.
  ::StatusBar* CreateStatusBar() override;
  AppToolBar* CreateToolBar() override;
  const MenuFullItem* MenuPart() override { return bar_.data(); }
  // The graph window's rules, then Zoom > Auto always off (the
  // statistics View Window is fitted by the graph preparation).
  void UpdateMenus() override;
  void AfterCreateChildren() override;
  // The bar's fields and the cycle button from setup flag 24.
  void ShowModes();
  CycleBitmapButton* AutoButton() const { return autoButton_; }
  // Whether the entry of a command id is enabled in this window's menus.
  bool EntryEnabled(std::uint16_t id) const;

 private:
  void Settings(int code);
  void PostCommand(int id);

  std::array<MenuFullItem, 4> analysis_{};
  std::array<MenuFullItem, 18> calc_{};
  std::array<MenuFullItem, 10> picture_{};
  std::array<MenuFullItem, 5> bar_{};
  CycleBitmapButton* autoButton_ = nullptr;
};

// The factory rows of the requests 3002, 3091 and 3093 and DrawStat of
// the statistics commands, installed after core start.
void StatGraphRegisterWindows();

// DrawStat: the graphs prepared (its error, 134 when none is given), the
// statistics graph window opened and the set drawn there; 135 when the
// drawing failed.
int GraphDrawStatCommand();
