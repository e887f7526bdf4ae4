#pragma once
// The conics graph window: the 2D graph window in its variant 3001, opened
// for the requests 3001 and 3098. Its draw command draws the stored conic
// equation; its G-Solve menu holds the thirteen conic analyses, enabled by
// the drawn conic's kind, which run in mode 8 and step with the left and
// right keys. Everything else is the graph window's.

#include <array>
#include <cstdint>

#include "backup/apps/graph/window/graph_window.h"

struct GuiBitmap;

inline constexpr int kConicsGraphVariant = 3001;
// ReDraw, and the Draw of the conics editor.
inline constexpr int kConicsDrawCommand = 3098;
// The conics editor's request id (its window type).
inline constexpr int kConicsEditorRequest = 211;

class ConicsGraphWindow : public GraphWindow {
 public:
  ConicsGraphWindow(const Rect& pane, AppMainWindow* main);
  ~ConicsGraphWindow() override = default;

  std::uint16_t Message(GuiMessage& message) override;
  // The graph window's layout; a running conic analysis shown again.
  void Resize(const Rect& rect) override;
  AppToolBar* CreateToolBar() override;
  const MenuFullItem* MenuPart() override { return bar_.data(); }
  // The graph window's rules, then the G-Solve entries by the kind of the
  // first conic item (none without one).
  void UpdateMenus() override;
  // The running analysis's result: the point with its readouts and cursor,
  // the value in the first readout box, or the lines' equations in the
  // edit line (the conic's equation there for a point or a value when the
  // formula is shown); the command's label as the prompt.
  void ShowConicsResult();
  // Whether the G-Solve entry of the command is enabled now.
  bool SolveEntryEnabled(int command) const;

 private:
  void StartSolve(int command);
  void Draw3098();

  std::array<MenuFullItem, 2> edit_{};
  std::array<MenuFullItem, 8> sketch_{};
  std::array<MenuFullItem, 14> solve_{};
  std::array<MenuFullItem, 4> analysis_{};
  std::array<MenuFullItem, 5> picture_{};
  std::array<MenuFullItem, 5> bar_{};
};

// The pictures of the Conics application's buttons (the editor 211, Draw
// and ReDraw 3098, Insert form 3099, Fit 3100; the graph window's own for
// other ids).
const GuiBitmap& ConicsIconPicture(std::uint16_t id);

// The factory rows of the requests 3001 and 3098, installed after core
// start.
void ConicsGraphRegisterWindows();
