#pragma once
// The 3D graph window (widget type 207): the picture area over an edit
// line that shows the surface; it loads and draws the first selected
// surface (Cls 3101, ReDraw 3014, settings 3121), zooms (3037, 3038, keys
// '+' and '-'), looks along an axis (3052..3054, keys 'x', 'y', 'z'),
// goes back to the last complete draw (3045), rotates (3055..3058), turns
// by 10 degrees with the cursor keys, cycles the frame with '=' and
// resets its view with Clear All (1914). Trace, z-Cal, Text and the
// picture commands are not built yet.

#include <cstdint>
#include <string>

#include "backup/apps/graph/graph3d/graph3d_load.h"
#include "backup/apps/graph/graph3d/graph3d_view_state.h"
#include "backup/framework/windows/app_work_window.h"

class EditLine;
class GraphArea;

class Graph3DWindow : public AppWorkWindow {
 public:
  static constexpr std::uint8_t kType = 207;

  Graph3DWindow(const Rect& pane, AppMainWindow* main);
  ~Graph3DWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  Widget* DefaultFocusChild() override;

  // Runs one command; the error code shown, else 0.
  int Command(int id);
  bool Shown() const { return shown_; }
  const Graph3DViewState& State() const { return state_; }
  const GraphArea& Area() const { return *area_; }

 private:
  int Load(bool rememberAngles);
  void Forget();
  void Draw3D();
  void SetEditText(const std::string& text);

  EditLine* editLine_ = nullptr;
  GraphArea* area_ = nullptr;
  Graph3DLoaded loaded_;
  bool shown_ = false;
  Graph3DViewState state_;
};

// Registers the window for request 3101 with the window factory.
void Graph3DRegisterWindow();
