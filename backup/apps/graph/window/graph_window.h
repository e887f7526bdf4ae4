#pragma once
// The 2D graph window (widget type 204): a work window with the picture
// area and, below it, a one-line edit line of 16 rows; it owns the graph
// view, turns commands into view operations and runs the trace and
// G-Solve modes, whose keys it takes. Commands arrive as click signals
// (type 16 x id + 136, code id), from menus, the factory or scripts.
//
// Built here: its menus (entries enabled by the drawn items, the automatic
// view and the log axes) and icon bar, drawing (3097, ReDraw 3014, Cls
// 3013), Trace (3008) on y=f(x) graphs, the G-Solve searches (Root, Max, Min, y-Intercept, Intersect),
// the Zoom commands 3039..3051, and the factory rows of the graph window.
// Commands that need the value dialogs, the sketch tools, Modify, the
// picture dialogs, the integrals and the Built-In templates answer
// nothing yet.

#include <cstdint>
#include <memory>
#include <string>

#include "backup/apps/graph/analysis/graph_selection.h"
#include "backup/apps/graph/analysis/graph_solve.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/view/graph_view_owner.h"
#include "backup/apps/graph/window/graph_menus.h"
#include "backup/framework/windows/app_work_window.h"

class EditLine;
class GraphArea;
class ValueLabel;

// Modes of the window.
enum GraphWindowMode : int {
  kGraphModeIdle = 0,
  kGraphModeAnalysis = 5,  // trace on a chosen graph
  kGraphModeChoosing = 6,
  kGraphModeStepping = 7,  // G-Solve results
};

// The commands of the trace linked to the number table beside the graph:
// 3009 traces the table's points, 3011 a y=f(x) graph at the table's x;
// 3120 carries (source index, row, end flag) from the table, 3187 ends
// the link.
inline constexpr int kLinkedPointTrace = 3009;
inline constexpr int kLinkedFunctionTrace = 3011;
inline constexpr int kTableCursorSignal = 3120;
inline constexpr int kEndGraphLink = 3187;

class GraphWindow : public AppWorkWindow, public GraphViewOwner {
 public:
  static constexpr std::uint8_t kType = 204;

  GraphWindow(const Rect& pane, AppMainWindow* main);
  ~GraphWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  Widget* DefaultFocusChild() override;
  ::StatusBar* CreateStatusBar() override;
  // Two pages of seven picture buttons (our own 1-bit art).
  AppToolBar* CreateToolBar() override;
  const MenuFullItem* MenuPart() override { return menus_.Items(); }
  void AfterCreateChildren() override { UpdateMenus(); }
  const GraphMenus& Menus() const { return menus_; }
  // The enabling rules' view of the window: drawn items, automatic view,
  // log axes.
  GraphMenuState MenuState();

  // Edit line along the bottom 16 rows, the area above it (tall from 120
  // rows), the readouts on the area's two bottom lines, the view's pixel
  // geometry, and the cursor of a running analysis placed again.
  void Resize(const Rect& rect) override;
  // A one-line prompt in readout box D, across the area's whole width when
  // the box is made here.
  void ShowPrompt(const char* text);
  ValueLabel* PromptBox() const { return readoutD_; }
  ValueLabel* ReadoutX() const { return readoutX_; }
  ValueLabel* ReadoutY() const { return readoutY_; }
  // Leaves the mode; 0 or the view window's error code.
  int EndMode(bool redraw);
  int Mode() const { return mode_; }
  int Variant() const { return variant_; }
  int ProgramDrawId() const { return programDrawId_; }
  GraphView& View() { return *view_; }
  GraphArea& Area() { return *area_; }
  const GraphSolveState& Point() const { return point_; }
  std::string EditText() const;

  // GraphViewOwner.
  GraphPicture& Picture() override;
  bool TallPane() const override;
  void EchoPixel(int column, int row, bool lit) override;
  void ShowPicture() override;
  void SetEditLine(const std::string& text) override;
  void UpdateMenus() override;
  void ShowError(int code) override;
  void PurgeMessages() override;

 private:
  void Command(int id);
  void HandleKey(int key);
  void StartTrace();
  int TraceStart(int item);
  void StartSolve(int command);
  void RunSolve();
  void ShowChoice();
  void SendToTable();
  void Settings(int code);
  void StartLinkedTrace(int command);
  // The integrals (3069, 3074): bounds by trace or typed, then the shading
  // and the value.
  void StartIntegral(int command);
  void IntegralKey(int key);
  void IntegralDialog(int key);
  void RunIntegral();
  void FollowTable(int source, int row, int end);
  void ShowPoint();
  void ShowReadouts(bool on);
  // Boxes A..D on the area's two bottom text lines.
  void PlaceReadouts();

  GraphArea* area_ = nullptr;
  EditLine* editLine_ = nullptr;
  ValueLabel* readoutX_ = nullptr;
  ValueLabel* readoutY_ = nullptr;
  ValueLabel* readoutC_ = nullptr;
  ValueLabel* readoutD_ = nullptr;
  bool boxDFullWidth_ = false;
  std::unique_ptr<GraphView> view_;
  GraphMenus menus_;
  GraphSolveState point_;
  GraphSelection selection_;
  int mode_ = kGraphModeIdle;
  int variant_ = kType;
  std::uint16_t programDrawId_ = 0;
  bool redrawPending_ = true;
};

// The factory rows of the 2D graph window (request ids 204, 3009, 3011,
// 3090, 3097, 3109, 3110) and the program's pixel tests, installed after
// core start (core stop resets both).
void GraphRegisterWindows();

// The pixel tests of the program commands on the open 2D graph window
// (active pane first): 1 set, 0 clear, -1 no such window, -2 outside.
int GraphTestPixel(int column, int row);
int GraphTestPoint(const BcdReal& x, const BcdReal& y);
