#pragma once
// The 2D graph window (widget type 204): a work window with the picture
// area and, below it, a one-line edit line of 16 rows; it owns the graph
// view, turns commands into view operations and runs the trace and
// G-Solve modes, whose keys it takes. Commands arrive as click signals
// (type 16 x id + 136, code id), from menus, the factory or scripts.
//
// Built here: its menus (entries enabled by the drawn items, the automatic
// view and the log axes) and icon bar, drawing (3097, ReDraw 3014, Cls
// 3013), Trace (3008), the G-Solve searches, the Zoom commands (Factor,
// In, Out, 3039..3051), Built-In templates, the Graph Controller dialog,
// texts drawn for other applications (3090), Clear All, the settings
// broadcast, and the factory rows of the graph window. The pointer modes,
// the sketch tools, Modify, the integrals and the picture dialogs are
// added beside these by their own code.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "backup/apps/graph/analysis/graph_selection.h"
#include "backup/apps/graph/analysis/graph_solve.h"
#include "backup/apps/graph/modify/graph_modify.h"
#include "backup/apps/graph/sketch/graph_sketch.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/view/graph_view_owner.h"
#include "backup/apps/graph/window/graph_menus.h"
#include "backup/framework/windows/app_work_window.h"

class EditLine;
class GraphArea;
class ModeStatusBar;
class ValueLabel;

// Modes of the window.
enum GraphWindowMode : int {
  kGraphModeIdle = 0,
  kGraphModeAnalysis = 5,  // trace on a chosen graph
  kGraphModeChoosing = 6,
  kGraphModeStepping = 7,  // G-Solve results
  kGraphModeProgramPoint = 36,  // a program's Plot marked
  kGraphModeConics = 8,    // conics G-Solve
  // The pointer tools: each waits for a press, drags, and (Line, Circle,
  // Distance) waits for a second point; 13, 22, 25 and 28 wait for Enter
  // to show the equation (setup flag 26 = 2).
  kGraphModePanWait = 1,
  kGraphModePanDrag = 2,
  kGraphModeBoxWait = 3,
  kGraphModeBoxDrag = 4,
  kGraphModeLineWait = 9,
  kGraphModeLineWaitEnter = 13,
  kGraphModePlotWait = 14,
  kGraphModeTextWait = 16,
  kGraphModeCircleWait = 18,
  kGraphModeCircleWaitEnter = 22,
  kGraphModeVerticalWait = 23,
  kGraphModeVerticalWaitEnter = 25,
  kGraphModeHorizontalWait = 26,
  kGraphModeHorizontalWaitEnter = 28,
  kGraphModeController = 29,
  kGraphModeModify = 30,
  kGraphModeDistanceWait = 32,
  kGraphModeDistanceEnd = 35,
};

// The commands of the trace linked to the number table beside the graph:
// 3009 traces the table's points, 3011 a y=f(x) graph at the table's x;
// 3120 carries (source index, row, end flag) from the table, 3187 ends
// the link.
inline constexpr int kLinkedPointTrace = 3009;
inline constexpr int kLinkedFunctionTrace = 3011;
inline constexpr int kTableCursorSignal = 3120;
inline constexpr int kEndGraphLink = 3187;

class GraphLinkedXSource;

class GraphWindow : public AppWorkWindow, public GraphViewOwner {
 public:
  static constexpr std::uint8_t kType = 204;

  GraphWindow(const Rect& pane, AppMainWindow* main) : GraphWindow(pane, main, GraphMenuLayout::kGraph) {}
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
  ValueLabel* ReadoutC() const { return readoutC_; }
  // Leaves the mode; 0 or the view window's error code.
  int EndMode(bool redraw);
  // This window is the main window's front pane and no modal loop runs:
  // then it may take the status bar's readout and redraw on a notice.
  bool ActiveAndUnblocked() const;
  // Cls: the recorded program drawing again (the selected functions or the
  // table graphs), otherwise every item deleted and the background drawn
  // by the current settings. 0, or 1 after an error was shown.
  int ClearScreen();
  void SetProgramDrawId(std::uint16_t id) { programDrawId_ = id; }
  // The statistics graphs: a prepared set drawn (3091 alone, 3093 with the
  // selected graph functions; the set is taken over), or the set prepared
  // again from the settings and drawn (3092). 0, or 1 after an error (the
  // picture then shows its background).
  int DrawStatRecords(int request, statcalc::StatGraphSet* set);
  int ReloadStatGraphs();
  // A program's Plot: the point under the cursor mark, its coordinates in
  // boxes A and B while the coordinate display is on; the mode stays
  // until the next EndMode.
  void MarkProgramPoint(const BcdReal& x, const BcdReal& y, int column, int row);
  int Mode() const { return mode_; }
  // The program's drawing and the value dialogs leave the window in a
  // sketch state (13, 22, 25, 28 waiting for Enter) with this record.
  void SetMode(int mode) { mode_ = mode; }
  GraphSketchRecord& SketchRecord() { return sketch_; }
  const GraphModifyState& ModifyState() const { return modify_; }

  // Sketch elements by values, as the Enter Value dialogs and the
  // program's drawing make them: drawn into the picture, then the
  // equation by setup flag 26 (2: the prompt, the record and the state
  // that waits for Enter). A point off the screen or a radius that is not
  // positive gives 8 when report is set, else 0 and nothing drawn.
  int SketchPointByValues(const BcdReal& x, const BcdReal& y, bool report);
  int SketchLineByValues(const BcdReal& x1, const BcdReal& y1, const BcdReal& x2, const BcdReal& y2, bool report);
  int SketchCircleByValues(const BcdReal& x, const BcdReal& y, const BcdReal& r, bool report);
  int SketchVerticalByValues(const BcdReal& x, bool report);
  int SketchHorizontalByValues(const BcdReal& y, bool report);
  int SketchDistanceByValues(const BcdReal& x1, const BcdReal& y1, const BcdReal& x2, const BcdReal& y2);
  int Variant() const { return variant_; }
  int ProgramDrawId() const { return programDrawId_; }
  bool Unfocused() const { return unfocused_; }
  // The factors Zoom In or Zoom Out last handed to the view.
  const BcdReal& LastZoomX() const { return lastZoomX_; }
  const BcdReal& LastZoomY() const { return lastZoomY_; }
  // Activation: modes, menus and the area's buttons shown again, and one
  // Cls posted when
  // memory changed meanwhile; deactivation ends a half-done sketch.
  void OnMenuOwnerGained() override;
  void OnMenuOwnerLost() override;
  GraphView& View() { return *view_; }
  GraphArea& Area() { return *area_; }
  EditLine* EditLineWidget() const { return editLine_; }
  const GraphSolveState& Point() const { return point_; }
  std::string EditText() const;
  // The edit line's selection as byte offsets; false without one.
  bool EditSelection(int* start, int* end) const;
  void SetEditSelection(const std::string& text, int start, int end);

  // GraphViewOwner.
  GraphPicture& Picture() override;
  bool TallPane() const override;
  void EchoPixel(int column, int row, bool lit) override;
  void ShowPicture() override;
  void ShowLeadingCursor(int column, int row) override;
  void SetEditLine(const std::string& text) override;
  void UpdateMenus() override;
  void ShowError(int code) override;
  void PurgeMessages() override;

 protected:
  // For the window's variants (the conics and sequence graph windows): the
  // menu bar's layout, the variant, the mode, the drawing to repeat, and
  // the point readouts of an analysis.
  GraphWindow(const Rect& pane, AppMainWindow* main, GraphMenuLayout layout);
  void SetVariant(int variant) { variant_ = variant; }
  GraphMenus& VariantMenus() { return menus_; }
  GraphSolveState& AnalysisPoint() { return point_; }
  void ShowAnalysisPoint() { ShowPoint(); }
  void ShowAnalysisReadouts(bool on) { ShowReadouts(on); }

 private:
  void Command(int id);
  // The sequence graphs: 3111 and 3135 connected, 3112 and 3183 plotted,
  // 3184 and 3185 their sums; programDrawId keeps the drawing to repeat.
  void SequenceGraphCommand(int id);
  void HandleKey(int key);
  // True when the running mode's graph is no longer on the item stack (a
  // failed redraw empties it under the mode).
  bool ModeGraphGone() const;
  // Pointer move (9), press (10) and release (11) of the modes.
  void HandlePointer(const GuiMessage& message);
  // The sketch, Modify and value commands; false for other ids.
  bool SketchCommand(int id, const GuiMessage* message);
  // The keys of the sketch, Tangent/Normal/Inverse and Modify modes;
  // false when the mode is not one of them.
  bool SketchKey(int key);
  void SketchMove(int x, int y);
  void SketchRelease(int x, int y);
  void SketchFollowUp(int state, int x, int y);
  void SketchValueCommand(int id, int key);
  void SketchWaitForEnter(int prompt, int state, const GraphSketchRecord& record);
  void StartSketchLine(int command);
  void StartInverse();
  void RunInverse();
  void StartModify(bool controller);
  void ShowControllerReadouts();
  // Screen positions to picture columns and rows, and the drawing into
  // the picture.
  int PictureColumn(int x) const;
  int PictureRow(int y) const;
  void PictureLine(int c0, int r0, int c1, int r1);
  void PictureEllipse(int c, int r, int rx, int ry);
  void PictureCross(int c, int r);
  void PictureText(int c, int bottom, const std::string& text);
  // The circle's radius in graph units from its centre and a point
  // (screen positions), and its pixel half-axes.
  BcdReal SketchRadius(int cx, int cy, int x, int y) const;
  void RadiusPixels(const BcdReal& r, int* rx, int* ry) const;
  bool InsideArea(int x, int y) const;
  ModeStatusBar* PointerBar();
  void TraceToTypedValue(int key);
  enum AskedValue { kValueTaken, kValueCancelled, kValueEnded };
  int AskValue(int label, int key, bool again, const std::function<int(const BcdReal&)>& apply,
               std::string* typed = nullptr);
  void StartTrace();
  // Trace on the statistics graphs' points (point number in the state's
  // member): the point placed, its readouts by the graph's kind, the keys.
  bool IsStatTraceItem(int item);
  bool Traceable(int item);
  int StatTracePoint();
  void WriteStatReadouts();
  // 0, or non-zero to end the mode.
  int StatTraceKey(int key);
  // Prepared statistics sets still queued to the window (3091, 3093) are
  // freed: a purge or the window's end would otherwise lose them.
  void FreeQueuedStatSets();
  int TraceStart(int item, int member = 1);
  // Both graph functions traced by the same keys: y=f(x), x=f(y), or
  // parameter-driven.
  bool SameTraceKind(int a, int b);
  // The graphs an item stands for: a list-valued function's elements.
  int Members(int item) const;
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
  const GraphLinkedXSource* LinkedXSource(const Widget* sender) const;
  void FollowLinkedX(const BcdReal& x, int end);
  void ResetBackground();
  void Cls(bool selfPosted);
  void ZoomFactorDialog();
  void ZoomInOut(bool zoomIn);
  int DrawOnTop(const char* text);
  void BuiltIn(int index);
  void DrawRequestedExpression();
  void ClearAll();
  void PictureCommand(bool store);
  bool Drop();
  int DrawConicText(const char* text);
  void ShowPoint();
  void WriteReadouts();
  // Box C (left) or D (right) on the line above A and B, made on demand.
  ValueLabel* UpperBox(bool right);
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
  GraphSketchRecord sketch_;
  GraphModifyState modify_;
  int startX_ = 0, startY_ = 0;
  int secondX_ = 0, secondY_ = 0;
  std::string sketchText_;
  int mode_ = kGraphModeIdle;
  int variant_ = kType;
  std::uint16_t programDrawId_ = 0;
  bool redrawPending_ = true;
  bool unfocused_ = true;
  BcdReal lastZoomX_{};
  BcdReal lastZoomY_{};
};

// Another application asks for a text drawn as a y= function (request
// 3090): the graph keeps the text until the window takes it, so a purged
// request leaks nothing.
void GraphRequestExpression(const char* text, int focus);
std::string GraphTakeRequestedExpression();

// Message 3841 with code 1914 to the open 2D graph window (active pane
// first): a table or sequence drawing it shows is cleared.
void GraphWindowPostReset();

// Prepared statistics sets queued to graph windows (3091, 3093) are
// freed, those of one window or (null) of every window: the statistics
// windows' stop leaves none behind in the queue.
void GraphFreeQueuedStatSets(const Widget* target);

// The factory rows of the 2D graph window (request ids 204, 3009, 3011,
// 3090, 3097, 3109, 3110) and of the sequence graph window, and the
// program's pixel tests, installed after core start (core stop resets
// both).
void GraphRegisterWindows();
// The factory rows of a variant of the graph window: widget type 204, the
// variant compared with the window's own.
void GraphRegisterVariant(int variant, AppWorkWindow* (*build)(const Rect& pane, AppMainWindow* main),
                          std::initializer_list<int> requests);

// The pixel tests of the program commands on the open 2D graph window
// (active pane first): 1 set, 0 clear, -1 no such window, -2 outside.
int GraphTestPixel(int column, int row);
int GraphTestPoint(const BcdReal& x, const BcdReal& y);
