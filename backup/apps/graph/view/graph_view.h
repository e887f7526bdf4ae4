#pragma once
// The drawing engine behind a 2D graph window: the view window in pixel
// terms, the display flags, a stack of up to 32 plot items, the point
// buffer, and the operations that map values to pixels, draw axes, grid,
// lines and marks into the owner's pictures and plot the function items.
//
// One per graph window; the window owns it. Single-threaded.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_plot_item.h"
#include "backup/apps/graph/view/graph_view_owner.h"

// Display flags.
enum GraphDisplayFlag : std::uint16_t {
  kShowConnect = 0x001,
  kShowDerivative = 0x002,
  kShowCoordinates = 0x004,
  kShowLabels = 0x008,
  kShowFunction = 0x010,
  kShowSimul = 0x020,
  kShowAxes = 0x040,
  kShowGrid = 0x080,
  kShowLeadCursor = 0x200,
  kShowXLog = 0x400,
  kShowYLog = 0x800,
};

// Mode bits.
enum GraphModeBit : std::uint16_t {
  kModeExtents = 0x02,
  kModeRightStrip = 0x04,
  kModeStrip = 0x08,
  kModeNoEcho = 0x20,
};

// Out-of-view bits of a mapped point (0 = inside).
enum GraphOutBit : int {
  kOutAbove = 0x100,
  kOutBelow = 0x200,
  kOutRight = 0x400,
  kOutLeft = 0x800,
  kOutYNotFinite = 0x1000,
  kOutXNotFinite = 0x2000,
};

struct GraphPoint {
  std::int16_t column = 0;
  std::int16_t row = 0;
  std::int16_t bits = 0;
  std::int16_t styleCounter = 0;
};

// The four extents gathered by the automatic-view pass; the error value 3
// stands for "not set yet".
struct GraphExtents {
  BcdReal xLow, xHigh, yLow, yHigh;
};

struct ConicsSolveState;
// The columns an integral shading item shades: up to two spans.
struct GraphIntegralRange {
  struct Span {
    int from = 0;
    int to = -1;
  };
  Span spans[2];
  int count = 0;
};

inline constexpr int kGraphMaxItems = 32;
inline constexpr int kGraphPointRecords = 256;

class GraphView {
 public:
  explicit GraphView(GraphViewOwner& owner);
  ~GraphView();
  GraphView(const GraphView&) = delete;
  GraphView& operator=(const GraphView&) = delete;

  // ---- items ----
  // Refused (and deleted) when 32 items are on the stack.
  void PushItem(std::unique_ptr<GraphPlotItem> item);
  void PopItem();
  void ClearItems();
  int ItemCount() const { return static_cast<int>(items_.size()); }
  GraphPlotItem& Item(int i) { return *items_[static_cast<std::size_t>(i)]; }

  // ---- redraw and drawing entry points (0, or 1 after an error shown) ----
  int Redraw(bool background);
  int RedrawBackground();
  // The selected graph functions of the active sheet; 49 when none.
  int DrawGraphFunctions();
  // Draws only the top n items (their view loaded and checked), then puts
  // the whole stack back: 0, or the load's or plot's code (not shown).
  int DrawTopItems(int n);
  // The functions of the table type (setup flag 31) drawn from the rows of
  // FResult (16 without it, 49 without functions).
  int DrawTableGraphs(bool joined);
  // The selected sequences of the current kind drawn from the rows of
  // SqResult (16 without it, 52 without sequences): columns per sequence,
  // the column offset (the running sums), joined points.
  int DrawSequenceGraphs(int columns, bool offset, bool joined);
  // The statistics graphs of a prepared set (taken over and freed): one
  // item per graph in use, box plots stacked from the top; request 3093
  // draws the selected graph functions too. 0, or 1 after the error was
  // shown (50 without graphs, 49 for 3093 with nothing at all); 1 without
  // an error for a set with nothing drawn (its preparation was cancelled).
  int DrawStatGraphs(int request, statcalc::StatGraphSet* set);
  // A statistics point item: marks, joined lines, histogram bars, box
  // plots (extents pass included); 0 or 1 after a break.
  int PlotStatItem(int index);
  int PlotBoxItem(int index);
  void DrawHistogramBar(const BcdReal& x0, const BcdReal& x1, const BcdReal& frequency);
  // Draws a sequence item's points (extents pass included): 0 or 1 after
  // a break.
  int PlotSequenceItem(int index);
  // The SqResult column of a sequence item: its place among the sequence
  // items times its columns per sequence, plus 2 (3 for the running sums).
  int SequenceColumn(int index);
  // Point a (the table row, from 1) of a sequence item: n and its term or
  // sum, undefined where the matrix has no real. false for other items.
  bool SequencePoint(int index, int a, BcdReal* x, BcdReal* y);
  // One y=f(x) (0x100) or x=f(y) (0x200) function given as display text,
  // plotted on top of the picture; temporary: the item is popped after
  // drawing (also when 31 items are then on the stack). 0, or 1 after the
  // error was shown and the stack emptied.
  int DrawFunctionText(const char* text, std::uint32_t flags, bool temporary);
  // The formula of an item in the owner's edit line ("y1=x^2-1").
  void ShowItemText(int index);

  // ---- view ----
  // The system view checked and in drawing form into dest: 0 or 48, 81,
  // 82, 83, 84; dest untouched on failure. enlarged: 176 rows.
  int LoadView(ViewWindowRecord& dest, bool enlarged);
  int StoreView(const ViewWindowRecord& record);
  void RefreshDisplayFlags();
  void SetPixelBounds(bool enlarged);
  ViewWindowRecord& View() { return view_; }
  const ViewWindowRecord& View() const { return view_; }
  std::uint16_t DisplayFlags() const { return display_; }
  void SetDisplayFlags(std::uint16_t flags) { display_ = flags; }
  std::uint16_t& ModeBits() { return mode_; }

  // ---- mapping ----
  int XToColumn(const BcdReal& x, int* column) const;
  int YToRow(const BcdReal& y, int* row) const;
  // The same, outside only when more than 100 pixels beyond the edge.
  int XToColumnWide(const BcdReal& x, int* column) const;
  int YToRowWide(const BcdReal& y, int* row) const;
  BcdReal ColumnToX(int column) const;
  BcdReal RowToY(int row) const;
  int Left() const { return left_; }
  int Right() const { return right_; }
  int Top() const { return top_; }
  int Bottom() const { return bottom_; }

  // ---- pixels and lines ----
  void PlotPixel(int column, int row);
  void PlotStripPixel(int column, int row);
  void DrawLine(int x0, int y0, int x1, int y1, int style);
  void DrawLineFrom(int x0, int y0, int x1, int y1, int style);
  void DrawMark(int column, int row, int mark);
  // One point of a marked (and, when joined, connected) point graph: its
  // mark where it is inside the view, a line from the previous point when
  // both are inside, and its place as the last point drawn.
  struct PointRun {
    bool previousInside = false;
    int previousColumn = 0;
    int previousRow = 0;
  };
  void DrawRunPoint(const BcdReal& x, const BcdReal& y, int mark, bool joined, PointRun& run);
  void DrawRectangle(int x0, int y0, int x1, int y1, bool fill);
  // The leading cursor at a point of the view (in drawing rows) while a
  // graph is plotted; nothing without screen echo.
  void ShowLeadingCursor(int column, int row);
  void SetPen(int pen) { pen_ = static_cast<std::uint8_t>(pen); }
  void SelectPicture(int selector) { pictureSelector_ = selector; }
  // View changes from pixel input: 0, or 1 after an error was shown (28).
  // Each saves the view as the previous one, stores the new one and
  // redraws (the scroll only with redraw set).
  int ZoomBox(int x0, int y0, int x1, int y1);
  int ScrollView(int columns, int rows, bool redraw);
  int ZoomFactor(const BcdReal& xFactor, const BcdReal& yFactor);
  // 0, or 1 after a break.
  int DrawBackground();
  int DrawAxes();

  // ---- plotting ----
  int PlotItems();
  int PrepareItems(int* total);
  int PlotY(int index, int member);
  int PlotX(int index, int member);
  int PlotPolarParam(int index, int member);
  // One function item with every member of a list-valued function (as
  // PrepareItems counted them), each its own graph; the first error ends it.
  int PlotItemMembers(int index);
  int PlotYTogether(std::uint32_t mask);
  int PlotXTogether(std::uint32_t mask);
  int PlotPolarParamTogether(std::uint32_t mask);
  // A point item (table rows); 0, 1 after a break, or a function's error.
  int PlotPointItem(int index);
  // Simul Graph's table graphs: when the bottom item is a joined table
  // graph, every graph once more together with the parameter range widened
  // to the table's FStart..FEnd; then every point item.
  int PlotTableItems();
  // Widens the view's t-theta range to include the table's FStart and FEnd.
  void WidenParameterToTable();
  const GraphExtents& Extents() const { return extents_; }
  // The automatic-view pass: gathers the extents of every item, draws
  // nothing. 0 or an error code.
  int GatherExtents();

  // ---- conics (apps/graph/conics) ----
  // The stored conic equation drawn from an empty stack: 1 after an error
  // was shown, else Redraw's answer.
  int DrawConicsEquation();
  // The conic analyses: a start (command 3063..3086 of the conics G-Solve,
  // key 0) or a key of the running analysis (command 0). given: the value
  // of x-Cal or y-Cal at a start (null: the value dialog asks). 0 with the
  // result in ConicsState(), 2 to end the mode.
  int ConicsSolve(int command, int key, const BcdReal* given = nullptr);
  ConicsSolveState* ConicsState() { return conicsState_.get(); }
  void EndConicsSolve();

  GraphViewOwner& Owner() { return owner_; }
  // The coordinate the number table takes from a trace or G-Solve point.
  const BcdReal& TableValue() const { return tableValue_; }
  void SetTableValue(const BcdReal& value) { tableValue_ = value; }
  int AngleUnit() const { return angleUnit_; }

 private:
  friend class GraphViewPlotter;
  void PlotStyled(int column, int row, int style);
  void ConnectYPoints(int k, int style);
  void ConnectXPoints(int k, int style);
  void ShadeColumn(int column, int row, int bits, GraphPlotItem& item);
  void ShadeRow(int column, int row, int bits, GraphPlotItem& item);
  void AdvanceShading();
  // Integral shading: the columns of an item with two bounds (flag 0x40),
  // and one column's segment between the curve and y = 0 in the overlay.
  GraphIntegralRange IntegralRangeState(const GraphPlotItem& item) const;
  void ShadeIntegralColumn(int column, int row, int bits, const GraphIntegralRange& range);
  void ExtendExtents(const BcdReal& x, const BcdReal& y, int bits);
  int PlotMember(int index, int member);
  // The leading cursor of a point of a single-graph plot, when the setting
  // asks for it and the point is inside the view.
  void LeadPlotPoint(int column, int row, int bits);
  // The selected graph functions of the active sheet pushed on the stack.
  void PushGraphFunctions();

  GraphViewOwner& owner_;
  ViewWindowRecord view_{};
  bool viewLoaded_ = false;
  bool backgroundComplete_ = true;
  std::uint16_t display_ = 0;
  std::vector<std::unique_ptr<GraphPlotItem>> items_;
  std::uint16_t angleUnit_ = 0;
  std::uint8_t pen_ = 1;
  int pictureSelector_ = 0;
  int left_ = 1, right_ = 155, top_ = 0, bottom_ = kGraphShortRows;
  int width_ = 154, height_ = kGraphShortRows;
  std::uint16_t mode_ = 0;
  int shadingPhase_ = 0;
  std::array<GraphPoint, kGraphPointRecords> points_{};
  int styleCounter_ = 0;
  GraphExtents extents_{};
  BcdReal tableValue_{};
  std::unique_ptr<ConicsSolveState> conicsState_;
};

// The view memory of the Zoom commands Original and Previous. With logForm
// the saved copy holds the logarithms of the log axes' bounds. With
// tallForm the view has the enlarged pane's 176-row y range; the copy is
// kept in the 76-row form, so that either pane can refit it to its own.
void GraphSaveHomeView(const ViewWindowRecord& view, bool logForm, bool tallForm);
void GraphSavePreviousView(const ViewWindowRecord& view, bool tallForm);
// 0 with the record and the two log switches restored; 1 for an empty slot.
int GraphRestoreHomeView(ViewWindowRecord& out);
int GraphRestorePreviousView(ViewWindowRecord& out);
void GraphForgetViews();

// Replaces a value by exact zero when its decimal exponent is more than 8
// below the step's.
BcdReal GraphSnapToZero(const BcdReal& value, const BcdReal& step);
