#pragma once
// The 3D graph window (widget type 207): the picture area over an edit
// line that shows the surface. It loads and draws the first selected
// surface (Cls 3101, ReDraw 3014, settings 3121) behind a busy window,
// zooms (3037, 3038, keys '+' and '-'), looks along an axis (3052..3054,
// keys 'x', 'y', 'z'), goes back to the last complete draw (3045), rotates
// (3055..3058), turns by 10 degrees with the cursor keys, cycles the frame
// with '=', draws an expression dropped on it, traces over the grid
// points (3008), computes z at a typed
// point (z-Cal 3068), writes text onto the picture (3021), stores and
// recalls the picture as an item (3087, 3088) and resets its view with
// Clear All (1914). Its menus and icon bar carry the same commands.

#include <cstdint>
#include <string>

#include "backup/apps/graph/graph3d/graph3d_load.h"
#include "backup/apps/graph/graph3d/graph3d_trace.h"
#include "backup/apps/graph/graph3d/graph3d_view_state.h"
#include "backup/framework/windows/app_work_window.h"

class EditLine;
class GraphArea;
class ValueLabel;

// Asks where a picture goes to (store) or comes from: folder and item
// name (at most 8 bytes each), true on OK.
using Graph3DPictureNamer = bool (*)(bool store, char folder[9], char name[9]);
// Installed by the application that owns the store and recall data
// dialog; null goes back to the plain name dialog (folder "main").
void Graph3DSetPictureNamer(Graph3DPictureNamer namer);

class Graph3DWindow : public AppWorkWindow {
 public:
  static constexpr std::uint8_t kType = 207;
  // Modes.
  static constexpr int kIdle = 0;
  static constexpr int kTrace = 5;
  static constexpr int kTextTyped = 16;
  static constexpr int kTextPlacing = 17;
  static constexpr int kZCal = 31;

  Graph3DWindow(const Rect& pane, AppMainWindow* main);
  ~Graph3DWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  Widget* DefaultFocusChild() override;
  void Resize(const Rect& rect) override;
  ::StatusBar* CreateStatusBar() override;
  AppToolBar* CreateToolBar() override;
  const MenuFullItem* MenuPart() override;
  void OnMenuOwnerGained() override;
  void OnMenuOwnerLost() override;

  // Runs one command; the error code shown, else 0.
  int Command(int id);
  bool Shown() const { return shown_; }
  int Mode() const { return mode_; }
  const Graph3DViewState& State() const { return state_; }
  const GraphArea& Area() const { return *area_; }
  const Graph3DLoaded& Loaded() const { return loaded_; }
  const Graph3DTracePoint& TracePoint() const { return trace_; }
  // Readout label 1..3, or the message label (4); null when absent.
  ValueLabel* Readout(int n) const { return n >= 1 && n <= 4 ? labels_[n - 1] : nullptr; }
  std::string EditText() const;
  EditLine* EditLineWidget() const { return editLine_; }
  // The Rect of readout n (1..4) inside the area; wide spans label 4
  // across the whole area.
  Rect ReadoutRect(int n, bool wide) const;
  // z-Cal at a point, as after the Enter Value dialog.
  int ZCal(const BcdReal& x, const BcdReal& y);
  // Leaves the current mode.
  void EndMode();
  // Ends the mode and draws the first selected surface of the active 3D
  // sheet (as Cls); the code, shown only with showErrors.
  int DrawSelected(bool showErrors);

 private:
  // The first selected surface, or the given text in token form (a
  // dropped expression, shown as "z=" and its display form).
  int Load(bool rememberAngles, bool showErrors = true, const std::string* dropped = nullptr);
  bool Dropped() const { return display_.size() > 1 && display_[1] == '='; }
  // The text of an expression dragged from the focused widget, evaluated.
  bool DropExpression(std::string* text);
  void Drop();
  void Forget();
  void Draw3D();
  void SetEditText(const std::string& text);
  void HandleKey(int key);
  void KeyInMode(int key);
  void PointerInput(const GuiMessage& m);
  void Settings(int code);
  void PostToSelf(int id);
  // The angles stored, and remembered as part of what is shown.
  void StoreAngles();
  // Whether the view window or the selected surface differ from what the
  // picture was made from (or the store says it changed for this window).
  bool ShownDataChanged();
  void TraceStart();
  bool AskPoint(int key, BcdReal* x, BcdReal* y);
  void ShowPoint();
  void CreateReadouts();
  void ShowMessage(const char* text);
  void RemoveReadouts();
  void StartText();
  void StorePicture();
  void RecallPicture();
  int TextTop(int pointerY) const;

  EditLine* editLine_ = nullptr;
  GraphArea* area_ = nullptr;
  ValueLabel* labels_[4] = {};
  Graph3DLoaded loaded_;
  View3DRecord shownView_{};
  std::string display_;
  bool shown_ = false;
  bool firstShow_ = true;
  int mode_ = kIdle;
  Graph3DTracePoint trace_;
  std::string text_;
  Graph3DViewState state_;
};

// The program's Draw3D: opens the 3D graph window (request 207) and draws
// the first selected surface of the active 3D sheet. 0, or 49 when none is
// selected, the view's or the evaluation's code; not shown (the program
// reports it).
int Graph3DDrawForProgram();

// Registers the window (requests 3101 and 207), the 3D Graph editor (209)
// and the 3D View Window dialog (3004) with the window factory.
void Graph3DRegisterWindow();
