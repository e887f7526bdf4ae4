// The 2D graph window: its children, the owner side of the graph view, the
// commands and the trace and G-Solve modes.

#include "backup/apps/graph/window/graph_window.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>

#include "backup/apps/graph/analysis/graph_integral.h"
#include "backup/apps/graph/conics/conic_items.h"
#include "backup/apps/graph/analysis/graph_point_trace.h"
#include "backup/apps/graph/analysis/graph_trace.h"
#include "backup/apps/graph/analysis/graph_zoom.h"
#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/program/prg_graph_services.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/window/graph_edit_line.h"
#include "backup/apps/graph/window/graph_picture_items.h"
#include "backup/apps/graph/windows/graph_dialog_parts.h"
#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/core/stat_items.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/apps/graph/window/graph_linked_x.h"
#include "backup/apps/graph/window/seq_graph_window.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/apps/graph/view/graph_settled_value.h"
#include "backup/apps/graph/view/graph_slopes.h"
#include "backup/apps/graph/view/graph_trace_eval.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/graph_editor_dialogs.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/apps/graph/windows/view_window_dialog.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

const char* MessageText(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

constexpr std::uint16_t kEditLineId = 2600;
constexpr std::uint16_t kEditLineStyle = 0x2102;
constexpr std::uint16_t kEditLineCapacity = 3072;
constexpr int kKeyEscape = 27;
constexpr int kKeyRefresh = 602;

constexpr std::uint16_t kViewWindowIcon = 1905;

bool IsClickSignal(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

int WindowVariant(const AppWorkWindow* window) { return static_cast<const GraphWindow*>(window)->Variant(); }

AppWorkWindow* BuildGraphWindow(const Rect& pane, AppMainWindow* main) { return new GraphWindow(pane, main); }

GraphWindow* OpenGraphWindow() {
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return nullptr;
  AppWorkWindow* w = main->MenuOwner();
  if (w != nullptr && w->typeCode == GraphWindow::kType) return static_cast<GraphWindow*>(w);
  w = main->OtherPane(w);
  if (w != nullptr && w->typeCode == GraphWindow::kType) return static_cast<GraphWindow*>(w);
  return nullptr;
}

}  // namespace

GraphWindow::GraphWindow(const Rect& pane, AppMainWindow* main, GraphMenuLayout layout)
    : AppWorkWindow(pane, nullptr, nullptr, main), menus_(layout) {
  SetTypeCode(kType);
  McsTestChangedFor(kType);
  const GraphPaneLayout placed = GraphPaneLayoutFor(client, bounds);
  editLine_ = new GraphEditLine(placed.editLine, kEditLineId, kEditLineStyle, kEditLineCapacity, this,
                               [this] { return mode_ != kGraphModeIdle; });
  Add(editLine_, 0);
  area_ = new GraphArea(placed.area);
  area_->tall = placed.tall;
  Add(area_, 0);
  view_ = std::make_unique<GraphView>(*this);
  area_->Rebuild();
}

GraphWindow::~GraphWindow() {
  // Modify's saved picture lives in the work folder until its mode ends.
  if (mode_ == kGraphModeModify) GraphModifyEnd(*view_);
  mode_ = kGraphModeIdle;
  view_.reset();
}

Widget* GraphWindow::DefaultFocusChild() { return area_; }

::StatusBar* GraphWindow::CreateStatusBar() { return new ModeStatusBar(0); }

AppToolBar* GraphWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  GraphFillIconBar(bar);
  return bar;
}

GraphMenuState GraphWindow::MenuState() {
  GraphMenuState state;
  if (view_ != nullptr) {
    for (int i = 0; i < view_->ItemCount(); ++i) state.itemFlags.push_back(view_->Item(i).flags);
  }
  state.autoView = GraphGetAutoView() != 0;
  state.logX = GraphGetXLog() != 0;
  state.logY = GraphGetYLog() != 0;
  return state;
}

void GraphWindow::UpdateMenus() { menus_.Apply(MenuState(), MenuBar()); }

std::string GraphWindow::EditText() const {
  const char* t = editLine_->Text();
  return t != nullptr ? t : "";
}

bool GraphWindow::EditSelection(int* start, int* end) const {
  if (editLine_->HasSelection() == 0) return false;
  *start = editLine_->SelectionStart();
  *end = editLine_->SelectionEnd();
  if (*end < *start) std::swap(*start, *end);
  return *start < *end;
}

void GraphWindow::SetEditSelection(const std::string& text, int start, int end) {
  editLine_->SetText(text.c_str());
  if (start < end) {
    editLine_->Select(start, end);
  } else {
    editLine_->SetCaretOffset(start);
  }
  editLine_->InvalidateBounds();
  editLine_->Draw();
}

GraphPicture& GraphWindow::Picture() { return area_->picture; }

bool GraphWindow::TallPane() const { return area_->tall; }

void GraphWindow::EchoPixel(int column, int row, bool lit) { area_->PlotPixelDirect(column, row, lit); }

void GraphWindow::ShowPicture() { area_->DrawPicture(); }

void GraphWindow::ShowLeadingCursor(int column, int row) { area_->ShowLeadCursor(column, row); }

void GraphWindow::SetEditLine(const std::string& text) {
  editLine_->SetText(text.c_str());
  editLine_->InvalidateBounds();
  editLine_->Draw();
}

void GraphWindow::ShowError(int code) {
  if (code != 0) AppShowError(code, 0);
}

void GraphWindow::PurgeMessages() {
  FreeQueuedStatSets();
  GuiGetMessageQueue()->PurgeTarget(this);
}

void GraphWindow::ShowReadouts(bool on) {
  if (!on) {
    for (ValueLabel** box : {&readoutX_, &readoutY_, &readoutC_, &readoutD_}) {
      area_->Destroy(*box);
      *box = nullptr;
    }
    boxDFullWidth_ = false;
    return;
  }
  const Rect& a = area_->client;
  const int middle = (a.left + a.right) / 2;
  if (readoutX_ == nullptr) {
    readoutX_ = new ValueLabel(geo::Make(a.left + 1, a.bottom - 7, middle, a.bottom), "", 2500, 0xA040);
    readoutX_->status &= static_cast<std::uint16_t>(~0x40);
    area_->Add(readoutX_, 1);
  }
  if (readoutY_ == nullptr) {
    readoutY_ = new ValueLabel(geo::Make(middle + 7, a.bottom - 7, a.right, a.bottom), "", 2500, 0xA040);
    readoutY_->status &= static_cast<std::uint16_t>(~0x40);
    area_->Add(readoutY_, 1);
  }
}

void GraphWindow::PlaceReadouts() {
  const Rect& a = area_->client;
  const int middle = (a.left + a.right) / 2;
  const Rect bottomLeft = geo::Make(a.left + 1, a.bottom - 7, middle, a.bottom);
  const Rect bottomRight = geo::Make(middle + 7, a.bottom - 7, a.right, a.bottom);
  if (readoutX_ != nullptr) readoutX_->Resize(bottomLeft);
  if (readoutY_ != nullptr) readoutY_->Resize(bottomRight);
  if (readoutC_ != nullptr) readoutC_->Resize(geo::Make(a.left + 1, a.bottom - 15, middle, a.bottom - 8));
  if (readoutD_ != nullptr) {
    readoutD_->Resize(geo::Make(boxDFullWidth_ ? a.left : middle + 7, a.bottom - 15, a.right, a.bottom - 8));
  }
}

void GraphWindow::ShowPrompt(const char* text) {
  if (readoutD_ != nullptr) {
    readoutD_->SetText(text);
    return;
  }
  const Rect& a = area_->client;
  readoutD_ = new ValueLabel(geo::Make(a.left, a.bottom - 15, a.right, a.bottom - 8), text, 0, 32);
  area_->Add(readoutD_, 1);
  boxDFullWidth_ = true;
}

void GraphWindow::Resize(const Rect& rect) {
  AppWorkWindow::Resize(rect);
  const GraphPaneLayout placed = GraphPaneLayoutFor(client, bounds);
  editLine_->Resize(placed.editLine);
  area_->tall = placed.tall;
  area_->Resize(placed.area);
  area_->Rebuild();
  PlaceReadouts();
  // The view itself takes the pane's geometry: every mapping after this
  // (cursors, the pointer readout, sketches) uses the new y range.
  ViewWindowRecord loaded{};
  if (view_->LoadView(loaded, false) == 0) view_->View() = loaded;
  view_->SetPixelBounds(area_->tall);
  // The y range follows the pane: a program's point is mapped again, an
  // analysis re-places its point through the refresh key.
  if (mode_ == kGraphModeProgramPoint) {
    point_.bits = view_->XToColumn(point_.x, &point_.column) | view_->YToRow(point_.y, &point_.row);
    if (point_.bits == 0) {
      area_->ShowCursor(point_.column, point_.row + (TallPane() ? 0 : kGraphHalfPaneFirstRow));
    } else {
      area_->HideCursor();
    }
    InvalidateBounds();
    Draw();
  } else if (mode_ == kGraphModeAnalysis || mode_ == kGraphModeStepping || mode_ == kGraphModeChoosing) {
    HandleKey(kKeyRefresh);
  }
  // A two-point sketch half done does not survive a new size.
  if ((mode_ >= 10 && mode_ <= 12) || (mode_ >= 19 && mode_ <= 21) || (mode_ >= 33 && mode_ <= 35)) EndMode(false);
}

ValueLabel* GraphWindow::UpperBox(bool right) {
  ValueLabel*& box = right ? readoutD_ : readoutC_;
  if (box == nullptr) {
    const Rect& a = area_->client;
    const int middle = (a.left + a.right) / 2;
    const Rect r = right ? geo::Make(middle + 7, a.bottom - 15, a.right, a.bottom - 8)
                         : geo::Make(a.left + 1, a.bottom - 15, middle, a.bottom - 8);
    box = new ValueLabel(r, "", 2500, 0xA040);
    box->status &= static_cast<std::uint16_t>(~0x40);
    area_->Add(box, 1);
  }
  return box;
}

// The readouts by the graph's kind: x and y (an inequality's relation in
// the box of its dependent side), r and theta, or t with x and y; with the
// derivative display the slopes join them.
void GraphWindow::WriteReadouts() {
  if (point_.item < 0 || point_.item >= view_->ItemCount()) return;
  const GraphPlotItem& item = view_->Item(point_.item);
  if (item.stat != nullptr && mode_ == kGraphModeAnalysis) {
    WriteStatReadouts();
    return;
  }
  const int member = (item.flags & kItemList) != 0 ? point_.member : 0;
  // The slopes evaluate the graph again, the point itself last in 13-digit
  // steps: they must leave xc and yc as the point's owner wrote them (a
  // trace or y-Cal wrote the settled value, where those steps keep noise).
  GraphQuietTraceScope quiet;
  // The integrals' bounds are chosen without slopes: box D holds the
  // prompt then.
  // A G-Solve result's box D holds the command's label.
  const bool derivative = (view_->DisplayFlags() & kShowDerivative) != 0 && (item.flags & kItemPoints) == 0 &&
                          !GraphIsIntegralStage(point_.command) && mode_ == kGraphModeAnalysis;
  GraphSlopes slopes;
  // A slope's box starts in its place and grows to the left where its
  // digits need the room, up to a glyph's gap after the text beside it
  // (the whole free strip where there is none).
  PlaceReadouts();
  const auto growTo = [&](ValueLabel* beside) {
    if (beside == nullptr || beside->Text() == nullptr || beside->Text()[0] == '\0') return area_->client.left + 1;
    return beside->client.left + beside->TextWidth(beside->Text(), beside->TextMixin::Font()) + 7;
  };
  if (mode_ == kGraphModeAnalysis && (item.flags & kItemPoints) != 0) {
    // A sequence point: n and the sequence's term or sum.
    std::string first, second;
    if (GraphSequenceReadoutPrefixes(item.ReadoutKind(), &first, &second)) {
      readoutX_->SetPrefixAndValue(first.c_str(), point_.x, 9);
      readoutY_->SetPrefixAndValue(second.c_str(), point_.y, 9);
      return;
    }
  }
  // A G-Solve result shows the readouts of its graph's kind (r and theta
  // of a polar graph, t of a parametric one); the conics variant's
  // analyses and the graph being chosen show x and y.
  const bool kindReadouts = mode_ == kGraphModeAnalysis || (mode_ == kGraphModeStepping && variant_ != 3001);
  if (!kindReadouts) {
    readoutX_->SetPrefixAndValue("xc=", point_.x, 0);
    readoutY_->SetPrefixAndValue("yc=", point_.y, 0);
    return;
  }
  // The conics' lines and curves (readout kinds 4 and 20) name their
  // slope "m"; a parametric conic shows its parameter above x and y.
  const bool conicLine = item.ReadoutKind() == 4 || item.ReadoutKind() == 20;
  if (item.IsParametric() && item.ReadoutKind() == 20) {
    UpperBox(false)->SetPrefixAndValue("tc=", point_.t, 9);
    readoutX_->SetPrefixAndValue("xc=", point_.x, 0);
    readoutY_->SetPrefixAndValue("yc=", point_.y, 0);
    if (derivative) {
      GraphSlopeParametric(item, point_.t, member, view_->AngleUnit(), &slopes);
      UpperBox(true)->SetPrefixAndFittedValue("m=", slopes.dydx, 6, slopes.dydxDigits, growTo(readoutC_));
    }
    return;
  }
  if (item.IsParametric()) {
    if (derivative) {
      GraphSlopeParametric(item, point_.t, member, view_->AngleUnit(), &slopes);
      readoutX_->SetPrefixAndValue("tc=", point_.t, 9);
      readoutY_->SetPrefixAndFittedValue("dy/dx=", slopes.dydx, 6, slopes.dydxDigits, growTo(readoutX_));
      UpperBox(false)->SetPrefixAndFittedValue("dx/dt=", slopes.dxdt, 6, slopes.dxdtDigits);
      // One number (x is t) shows one way in both boxes: with the digits
      // the narrower room left dy/dx.
      int dydtShown = 6;
      if (std::memcmp(slopes.dydx.bytes, slopes.dydt.bytes, sizeof slopes.dydx.bytes) == 0) {
        dydtShown = 0;
        bool leading = true;
        for (const char* c = std::strchr(readoutY_->Text(), '='); c != nullptr && *c != '\0'; ++c) {
          if (static_cast<unsigned char>(*c) == 0xEE) break;
          if (*c < '0' || *c > '9' || (leading && *c == '0')) continue;
          leading = false;
          ++dydtShown;
        }
        dydtShown = std::clamp(dydtShown, 1, 6);
      }
      UpperBox(true)->SetPrefixAndFittedValue("dy/dt=", slopes.dydt, dydtShown, slopes.dydtDigits, growTo(readoutC_));
    } else {
      UpperBox(false)->SetPrefixAndValue("tc=", point_.t, 9);
      readoutX_->SetPrefixAndValue("xc=", point_.x, 0);
      readoutY_->SetPrefixAndValue("yc=", point_.y, 0);
    }
    return;
  }
  if ((item.flags & kItemPolar) != 0) {
    GraphSlopePolar(item, point_.t, member, view_->AngleUnit(), &slopes);
    // r as the trace stored it.
    if ((item.flags & kItemList) == 0) {
      GraphSettleParamPoint(item, point_.t, view_->AngleUnit(), nullptr, nullptr, &slopes.r);
    }
    readoutX_->SetPrefixAndValue("rc=", slopes.r, 9);
    readoutY_->SetPrefixAndValue("\xED\x6E" "c=", point_.t, 9);
    if (derivative) {
      UpperBox(false)->SetPrefixAndFittedValue("dr/d\xED\x6E=", slopes.drdt, 6, slopes.drdtDigits);
      UpperBox(true)->SetPrefixAndFittedValue("dy/dx=", slopes.dydx, 6, slopes.dydxDigits, growTo(readoutC_));
    }
    return;
  }
  const char* relation = "=";
  if (item.IsInequality()) {
    const std::uint32_t r = item.flags & (kItemGreater | kItemOrEqual);
    relation = r == 0 ? "<" : r == kItemGreater ? ">" : r == kItemOrEqual ? "\xEE\x12" : "\xEE\x13";
  }
  const bool xSide = (item.flags & kItemX) != 0;
  const bool ySide = !xSide && (item.flags & kItemY) != 0;
  const std::string xPrefix = std::string("xc") + (xSide ? relation : "=");
  const std::string yPrefix = std::string("yc") + (ySide ? relation : "=");
  readoutX_->SetPrefixAndValue(xPrefix.c_str(), point_.x, 0);
  readoutY_->SetPrefixAndValue(yPrefix.c_str(), point_.y, 0);
  if (derivative && (item.flags & (kItemY | kItemX)) != 0) {
    GraphSlopeFromPoint(item, xSide ? point_.y : point_.x, member, &slopes);
    UpperBox(true)->SetPrefixAndFittedValue(conicLine ? "m=" : "dy/dx=", slopes.dydx, 6, slopes.dydxDigits,
                                            growTo(readoutC_));
  }
}

void GraphWindow::ShowPoint() {
  // The readout boxes only with the coordinate readouts switched on.
  const bool readouts = (view_->DisplayFlags() & kShowCoordinates) != 0;
  if (readouts) {
    ShowReadouts(true);
    WriteReadouts();
  }
  // G-Solve names its command in the prompt: while the graph is chosen,
  // and beside the result when the readouts are on.
  const bool choosing = mode_ == kGraphModeChoosing;
  const bool result = mode_ == kGraphModeStepping && readouts;
  if (choosing || result) {
    if (const int label = GraphSolveLabelMessage(point_.command); label != 0) ShowPrompt(MessageText(label));
  }
  const int offset = TallPane() ? 0 : kGraphHalfPaneFirstRow;
  if (point_.bits == 0) {
    area_->ShowCursor(point_.column, point_.row + offset, mode_ == kGraphModeChoosing);
  } else {
    area_->HideCursor();
  }
  // The cursor's keys go through the area: a mode begun while the edit
  // line held the focus (after an Esc there) takes it back.
  if (GuiRoot* root = GuiGetRoot(); root != nullptr && root->Focus() == editLine_) root->SetFocus(area_);
  if (mode_ == kGraphModeAnalysis && GraphIsIntegralStage(point_.command)) {
    // The integral's bounds: a dotted line through the cursor's column,
    // and through the lower bound's while the upper one is chosen.
    const bool upper = point_.command == kIntegralUpper || point_.command == kVolumeUpper;
    area_->ShowGuides(point_.column, upper ? point_.savedColumn : -1);
  }
  area_->DrawPicture();
}

void GraphWindow::MarkProgramPoint(const BcdReal& x, const BcdReal& y, int column, int row) {
  point_ = GraphSolveState{};
  point_.x = x;
  point_.y = y;
  point_.column = column;
  point_.row = row;
  point_.bits = 0;
  mode_ = kGraphModeProgramPoint;
  if ((view_->DisplayFlags() & kShowCoordinates) != 0) {
    ShowReadouts(true);
    readoutX_->SetPrefixAndValue("xc=", x, 9);
    readoutY_->SetPrefixAndValue("yc=", y, 9);
  }
  area_->ShowCursor(column, row + (TallPane() ? 0 : kGraphHalfPaneFirstRow));
  area_->DrawPicture();
}

bool GraphWindow::ActiveAndUnblocked() const {
  const AppMainWindow* main = MainWindow();
  const MessageQueue* queue = GuiGetMessageQueue();
  return main != nullptr && main->MenuOwner() == this && queue != nullptr && queue->StateWord() == 0;
}

int GraphWindow::EndMode(bool redraw) {
  if (mode_ != kGraphModeIdle) {
    // Modify draws over a saved copy of the picture, which comes back.
    if (mode_ == kGraphModeModify) {
      GraphModifyEnd(*view_);
      area_->DrawPicture();
    }
    // The readout is the status bar's only while this pane is in front and
    // no modal loop runs over it.
    if (ActiveAndUnblocked()) {
      if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->EndPointerReadout();
    }
    mode_ = kGraphModeIdle;
    sketch_ = GraphSketchRecord{};
    sketchText_.clear();
    area_->HideCursor();
    ShowReadouts(false);
    if (view_->ItemCount() == kGraphMaxItems) view_->PopItem();
    if (view_->ItemCount() == kGraphMaxItems - 1) view_->PopItem();
    GuiGetMessageQueue()->PurgeTarget(area_);
    if (redraw) {
      InvalidateBounds();
      Draw();
    }
  } else if (!EditText().empty()) {
    area_->HideCursor();
    ShowReadouts(false);
    SetEditLine("");
  }
  // The line's own Esc puts back what it shows now, not the ended mode's text.
  if (GuiGetRoot()->Focus() == editLine_) editLine_->SaveText();
  ViewWindowRecord check{};
  return view_->LoadView(check, false);
}

// The trace of the graph at item: the start of its kind.
int GraphWindow::Members(int item) const {
  const GraphPlotItem& it = view_->Item(item);
  return (it.flags & kItemList) != 0 && (it.flags & kItemPoints) == 0 && it.count > 1 ? it.count : 1;
}

bool GraphWindow::SameTraceKind(int a, int b) {
  if (IsStatTraceItem(a) || IsStatTraceItem(b) || GraphPointTraceable(*view_, a) || GraphPointTraceable(*view_, b)) {
    return false;
  }
  const std::uint32_t fa = view_->Item(a).flags;
  const std::uint32_t fb = view_->Item(b).flags;
  if (((fa | fb) & kItemPoints) != 0) return false;
  for (const std::uint32_t kind : {kItemY, kItemX, kItemPolar}) {
    if ((fa & kind) != 0 || (fb & kind) != 0) return (fa & kind) != 0 && (fb & kind) != 0;
  }
  return false;
}

int GraphWindow::TraceStart(int item, int member) {
  point_.item = item;
  point_.member = member;
  if (GraphPointTraceable(*view_, item)) return GraphPointTraceStart(*view_, point_);
  // The graph's formula in the edit line with the formula display on.
  if ((view_->DisplayFlags() & kShowFunction) != 0) view_->ShowItemText(item);
  if (IsStatTraceItem(item)) return StatTracePoint();
  const std::uint32_t f = view_->Item(item).flags;
  if ((f & kItemY) != 0) return GraphTraceStartX(*view_, point_);
  if ((f & kItemX) != 0) return GraphTraceStartY(*view_, point_);
  return GraphTraceStartParam(*view_, point_);
}

void GraphWindow::StartTrace() {
  // Every graph function, the sequences' points and the statistics graphs.
  std::vector<int> offered;
  for (int i = 0; i < view_->ItemCount(); ++i) {
    if (Traceable(i)) offered.push_back(i);
  }
  // Nothing drawn, or nothing to trace: the command does not start.
  if (offered.empty()) return;
  point_ = GraphSolveState{};
  point_.command = 3008;
  if (const int code = TraceStart(offered.front()); code != 0) {
    ShowError(code);
    return;
  }
  mode_ = kGraphModeAnalysis;
  ShowPoint();
}

void GraphWindow::StartSolve(int command) {
  point_ = GraphSolveState{};
  point_.command = command;
  const int started = selection_.Start(*view_, command);
  if (started < 0) {
    ShowError(-started);
    return;
  }
  if (started == 1) {
    ShowError(21);
    return;
  }
  if (started == 0) {
    // Several graphs: the user chooses with the up and down keys and EXE.
    mode_ = kGraphModeChoosing;
    ShowChoice();
    return;
  }
  RunSolve();
}

void GraphWindow::ShowChoice() {
  const GraphCandidate& c = selection_.Current();
  // The graph offered: its formula in the edit line with the display on.
  if ((view_->DisplayFlags() & kShowFunction) != 0) view_->ShowItemText(c.item);
  point_.x = c.x;
  point_.y = c.y;
  // Mapped now: the pane may have changed size since the graph was found.
  point_.bits = view_->XToColumn(c.x, &point_.column) | view_->YToRow(c.y, &point_.row);
  const int offset = TallPane() ? 0 : kGraphHalfPaneFirstRow;
  int column = 0;
  int row = 0;
  const GraphCandidate* first = selection_.FirstChosen();
  if (first != nullptr && (view_->XToColumn(first->x, &column) | view_->YToRow(first->y, &row)) == 0) {
    area_->ShowFirstMark(column, row + offset);
  } else {
    area_->HideFirstMark();
  }
  ShowPoint();
}

void GraphWindow::RunSolve() {
  const int command = point_.command;
  area_->HideFirstMark();
  selection_.Fill(point_);
  if (command == 3069 || command == 3074) {
    StartIntegral(command);
    return;
  }
  if (command == kSolveXCal || command == kSolveYCal) {
    // The value comes from the one-value dialog; y-Cal asks again while
    // the value lies outside the view.
    // Parametric items carry the parameter-driven bit of polar ones too;
    // only kItemParam tells t from theta.
    const std::uint32_t flags = view_->Item(point_.item).flags;
    const bool byParameter = (flags & kItemPolar) != 0;
    const int parameterLabel = (flags & kItemParam) != 0 ? 777 : 776;
    const int label = command == kSolveXCal ? (byParameter ? 775 : 158) : (byParameter ? parameterLabel : 157);
    const int asked = AskValue(
        label, 0, command == kSolveYCal, [this](const BcdReal& value) { return GraphSolveStart(*view_, point_, &value); },
        &point_.targetText);
    if (asked == kValueCancelled) EndMode(true);
    if (asked != kValueTaken) return;
  } else if (const int code = GraphSolveStart(*view_, point_); code != 0) {
    ShowError(code);
    EndMode(true);
    return;
  }
  // The result names its graph as the choice did, also when the graph was
  // taken without a choice.
  if ((view_->DisplayFlags() & kShowFunction) != 0) view_->ShowItemText(point_.item);
  mode_ = kGraphModeStepping;
  ShowPoint();
}

void GraphWindow::Command(int id) {
  switch (id) {
    case 3097:
      EndMode(false);
      if (view_->DrawGraphFunctions() == 0) {
        programDrawId_ = 3097;
      } else {
        ResetBackground();
      }
      return;
    case 3014:
      EndMode(false);
      if (view_->Redraw(true) != 0) ResetBackground();
      return;
    case kLinkedPointTrace:
    case kLinkedFunctionTrace:
      StartLinkedTrace(id);
      return;
    case kEndGraphLink:
      EndMode(false);
      return;
    case 3010:
      // The sequence table's Link: its terms drawn connected.
      SequenceGraphCommand(3111);
      return;
    case 3111:
    case 3112:
    case 3135:
    case 3183:
    case 3184:
    case 3185:
      SequenceGraphCommand(id);
      return;
    case 3092:
    case 3095:
    case 3096:
      ReloadStatGraphs();
      return;
    case 3109:
    case 3110:
      EndMode(false);
      if (view_->DrawTableGraphs(id == 3109) == 0) {
        programDrawId_ = static_cast<std::uint16_t>(id);
      } else {
        ResetBackground();
      }
      return;
    case 3013:
      Cls(false);
      return;
    case 3008:
      if (const int code = EndMode(false); code != 0) {
        ShowError(code);
        return;
      }
      StartTrace();
      return;
    case kSolveRoot:
    case kSolveMax:
    case kSolveMin:
    case kSolveYIntercept:
    case kSolveIntersect:
    case kSolveInflection:
    case kSolveXCal:
    case kSolveYCal:
    case 3069:  // the integrals
    case 3074:
      if (const int code = EndMode(false); code != 0) {
        ShowError(code);
        return;
      }
      StartSolve(id);
      return;
    case 208:
    case 3102:
    case 3103:
    case 3005:
      // The editor and the tables open beside the graph.
      AppOpenWindow(id, nullptr, 1);
      return;
    case 3036:
      ZoomFactorDialog();
      return;
    case 3037:
    case 3038:
      ZoomInOut(id == 3037);
      return;
    case 3041:
    case 3042:
    case 3043:
      if (const int code = EndMode(false); code != 0) {
        ShowError(code);
        return;
      }
      if (GraphZoomCommand(*view_, id) != 0) ResetBackground();
      return;
    case 3090:
      DrawRequestedExpression();
      return;
    case 3087:
    case 3088:
      PictureCommand(id == 3087);
      return;
    case 1914:
      ClearAll();
      return;
    default:
      if (id >= 3143 && id <= 3153) {
        BuiltIn(id - 3143);
      } else if (id >= 3039 && id <= 3051) {
        EndMode(false);
        if (GraphZoomCommand(*view_, id) != 0) ResetBackground();
      }
      return;
  }
}

int GraphWindow::DrawStatRecords(int request, statcalc::StatGraphSet* set) {
  EndMode(false);
  if (view_->DrawStatGraphs(request, set) != 0) {
    ResetBackground();
    return 1;
  }
  programDrawId_ = 3092;
  return 0;
}

int GraphWindow::ReloadStatGraphs() {
  if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->EndPointerReadout();
  EndMode(false);
  statcalc::StatGraphClearResults();
  statcalc::StatGraphSet* set = nullptr;
  std::uint16_t error = 0;
  // The preparation reports rather than shows its error: it is shown here.
  if (statcalc::StatGraphLoadAll(&set, 1, &error, 0) == 0) {
    view_->ClearItems();
    ResetBackground();
    ShowError(error);
    return 1;
  }
  return DrawStatRecords(StatSysGraphFlag() != 0 ? 3093 : 3091, set);
}

int GraphWindow::ClearScreen() {
  EndMode(false);
  // The background is drawn here; the first paint need not draw it again
  // over what a program draws next.
  redrawPending_ = false;
  switch (programDrawId_) {
    case 3097:
      return view_->DrawGraphFunctions() == 0 ? 0 : 1;
    case 3109:
    case 3110:
      return view_->DrawTableGraphs(programDrawId_ == 3109) == 0 ? 0 : 1;
    case 3092:
      return ReloadStatGraphs();
    default:
      view_->ClearItems();
      return view_->Redraw(true) == 0 ? 0 : 1;
  }
}

// Drawing failed (the view has shown the error and emptied its stack):
// the picture is cleared to its background.
void GraphWindow::ResetBackground() {
  programDrawId_ = 0;
  view_->RedrawBackground();
}

// Cls: the drawing a program or table asked for is repeated; posted by the
// window itself on activation it is a ReDraw; from the menu it clears.
void GraphWindow::Cls(bool selfPosted) {
  if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->EndPointerReadout();
  if (programDrawId_ != 0) {
    Command(programDrawId_);
    return;
  }
  if (selfPosted) {
    Command(3014);
    return;
  }
  if (const int code = EndMode(false); code != 0) {
    ShowError(code);
    return;
  }
  view_->ClearItems();
  view_->RedrawBackground();
}

namespace {

BcdReal ReadFactor(std::uint16_t code) {
  BcdReal v{};
  GraphReadSystemReal(code, &v);
  return v;
}

// Zoom In divides by the factor, Zoom Out multiplies; a negative factor
// turns the direction round.
BcdReal ZoomStep(const BcdReal& factor, bool zoomIn) {
  const bool negative = BcdValSign(factor) < 0;
  const BcdReal magnitude = negative ? BcdValNegate(factor) : factor;
  const bool reciprocal = zoomIn != negative;
  return reciprocal ? BcdValDiv(BcdValFromInt(1), &magnitude) : magnitude;
}

}  // namespace

void GraphWindow::ZoomFactorDialog() {
  EndMode(true);
  BcdReal x = ReadFactor(0xE424);
  BcdReal y = ReadFactor(0xE425);
  auto* dialog = new SeqTableInputDialog(MessageText(675), MessageText(692), &x, MessageText(693), &y, true, true, 0);
  GuiGetRoot()->Add(dialog, 1);
  if (dialog->RunModalAndDestroy() != gui_id::kOk) return;
  GraphWriteSystemReal(0xE424, x);
  GraphWriteSystemReal(0xE425, y);
}

void GraphWindow::ZoomInOut(bool zoomIn) {
  if (const int code = EndMode(false); code != 0) {
    ShowError(code);
    return;
  }
  const BcdReal x = ZoomStep(ReadFactor(0xE424), zoomIn);
  const BcdReal y = ZoomStep(ReadFactor(0xE425), zoomIn);
  lastZoomX_ = x;
  lastZoomY_ = y;
  if (view_->ZoomFactor(x, y) != 0) ResetBackground();
}

// One function given as text drawn on top of the picture as a y= graph.
int GraphWindow::DrawOnTop(const char* text) {
  if (view_->DrawFunctionText(text, kItemY, false) != 0) {
    ResetBackground();
    return 1;
  }
  GraphSetAutoView(0);
  return 0;
}

void GraphWindow::BuiltIn(int index) {
  EndMode(false);
  CalcString result;
  auto* dialog = new BuiltInFunctionDialog(index, &result);
  GuiGetRoot()->Add(dialog, 1);
  if (dialog->RunModalAndDestroy() != gui_id::kOk) return;
  // Less its leading "y=".
  const char* text = result.Text();
  DrawOnTop(std::strlen(text) >= 2 ? text + 2 : "");
  programDrawId_ = 0;
}

void GraphWindow::DrawRequestedExpression() {
  const std::string text = GraphTakeRequestedExpression();
  EndMode(false);
  if (McsTestChangedFor(kType) != 0 && view_->Redraw(true) != 0) {
    ResetBackground();
    return;
  }
  DrawOnTop(text.c_str());
  programDrawId_ = 0;
}

// Store Picture and Recall Picture through the Store Data or Recall Data
// dialog for pictures.
void GraphWindow::PictureCommand(bool store) {
  std::string folder;
  std::string name;
  if (GraphSelectData(store ? kGraphStoreDataTitle : kGraphRecallDataTitle, kPictureItemType, &folder, &name) !=
      gui_id::kOk) {
    return;
  }
  const int code = store ? GraphStorePicture(folder.c_str(), name.c_str(), area_->picture)
                         : GraphRecallPicture(folder.c_str(), name.c_str(), area_->picture);
  if (code != 0) {
    ShowError(code);
    return;
  }
  if (!store) area_->DrawPicture();
}

void GraphWindow::ClearAll() {
  EndMode(false);
  if (AppConfirmClearAll() != gui_id::kOk) return;
  view_->ClearItems();
  GraphSetAutoView(0);
  GraphSetXLog(0);
  GraphSetYLog(0);
  view_->SetDisplayFlags(static_cast<std::uint16_t>(view_->DisplayFlags() & ~(kShowXLog | kShowYLog)));
  GraphResetViewWindow(*view_);
  ResetBackground();
  UpdateMenus();
}

// A release over the unfocused window: the focused widget is asked for
// what is dragged; its answer is evaluated and drawn on top of the picture.
// False when nothing was dragged (the release is the pointer's own).
bool GraphWindow::Drop() {
  CalcString text;
  if (!AppAskDraggedText(this, text)) return false;
  AppEvalStringInPlace(text);
  const bool changed = McsTestChangedFor(kType) != 0;
  GuiGetRoot()->SetFocus(this);
  PurgeMessages();
  EndMode(false);
  if (changed) {
    // Cls dispatched by the window itself: the drawing shown is repeated
    // (or the functions redrawn); a failure ends the drop.
    const std::uint16_t shown = programDrawId_;
    if (shown != 0) {
      Command(shown);
      if (programDrawId_ != shown) return true;
    } else if (view_->Redraw(true) != 0) {
      ResetBackground();
      return true;
    }
  }
  if (std::strchr(text.Text(), '=') != nullptr) {
    if (DrawConicText(text.Text()) != 0) {
      view_->ClearItems();
      ResetBackground();
    } else {
      GraphSetAutoView(0);
    }
    return true;
  }
  DrawOnTop(text.Text());
  return true;
}

// An equation drawn as a conic on top of the picture: its items pushed and
// only they plotted; 1 after an error was shown.
int GraphWindow::DrawConicText(const char* text) {
  if (const int code = GraphConicItemsFromText(*view_, text); code != 0) {
    ShowError(code);
    return 1;
  }
  // A hyperbola's two halves (graph number 17) are two items.
  const int drawn = view_->Item(view_->ItemCount() - 1).number == 17 ? 2 : 1;
  if (const int code = view_->DrawTopItems(drawn); code != 0) {
    ShowError(code);
    return 1;
  }
  while (view_->ItemCount() > kGraphMaxItems - 2) view_->PopItem();
  ShowPicture();
  return 0;
}

void GraphWindow::OnMenuOwnerGained() {
  AppWorkWindow::OnMenuOwnerGained();
  if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
  UpdateMenus();
  area_->Rebuild();
  if (McsTestChangedFor(kType) != 0) {
    // Memory changed while another window was active: one Cls, which
    // (posted by the window itself) redraws.
    GuiMessage m(static_cast<std::uint16_t>(3013 * 16 + 136), this);
    m.code = 3013;
    m.source = this;
    GuiGetMessageQueue()->Push(m);
  }
}

// The linked trace: on the table's points (3009, after the table graph was
// drawn by 3109) or on the first y=f(x) graph (3011, after Draw), starting
// at the table's first row.
void GraphWindow::StartLinkedTrace(int command) {
  EndMode(false);
  point_ = GraphSolveState{};
  point_.command = command;
  const std::uint32_t wanted = command == kLinkedPointTrace ? kItemPoints : kItemY;
  int item = -1;
  for (int i = 0; i < view_->ItemCount() && item < 0; ++i) {
    const std::uint32_t f = view_->Item(i).flags;
    if ((f & wanted) != 0 && (command == kLinkedPointTrace || (f & kItemPoints) == 0)) item = i;
  }
  if (item < 0) {
    ShowError(21);
    return;
  }
  point_.item = item;
  mode_ = kGraphModeAnalysis;
  // The table beside the graph is told to send its cursor's point (key
  // 602); a table of rows shows its first row meanwhile. Other windows
  // (the editor that asked for the link) get no key.
  AppMainWindow* main = MainWindow();
  AppWorkWindow* other = main != nullptr ? main->OtherPane(this) : nullptr;
  const bool xTable = LinkedXSource(other) != nullptr;
  if (!xTable) FollowTable(0, 1, 0);
  if (other != nullptr && (xTable || other->typeCode == 205)) {
    GuiMessage key = GuiMessage::Key(602, 0);
    key.target = other;
    GuiGetMessageQueue()->Push(key);
  }
}

// The other pane's window when it is a table whose cursor stands for an x
// value; a sender that is not the other pane is never looked into.
const GraphLinkedXSource* GraphWindow::LinkedXSource(const Widget* sender) const {
  AppMainWindow* main = MainWindow();
  const AppWorkWindow* other = main != nullptr ? main->OtherPane(this) : nullptr;
  if (sender == nullptr || sender != other) return nullptr;
  return dynamic_cast<const GraphLinkedXSource*>(other);
}

// Signal 3120 from a table of x values: the trace on the y=f(x) graph goes
// to that x (the cursor's column held at the edge when x lies off the
// screen); end flag 1 ends the link.
void GraphWindow::FollowLinkedX(const BcdReal& x, int end) {
  if (mode_ != kGraphModeAnalysis || point_.command != kLinkedFunctionTrace) return;
  if (end != 0) {
    EndMode(true);
    return;
  }
  if (point_.item < 0 || point_.item >= view_->ItemCount()) return;
  int column = point_.column;
  const int bits = view_->XToColumn(x, &column);
  if ((bits & kOutXNotFinite) != 0) return;
  point_.x = x;
  point_.column = (bits & kOutRight) != 0 ? view_->Right() : (bits & kOutLeft) != 0 ? view_->Left() : column;
  if (const int code = GraphTraceFunctionSettled(view_->Item(point_.item), x, 0, &point_.y); code != 0) {
    ShowError(code);
    EndMode(true);
    return;
  }
  point_.bits = view_->YToRow(point_.y, &point_.row);
  ShowPoint();
}

// Signal 3120: the table's cursor row (from 1); end flag 1 ends the link.
void GraphWindow::FollowTable(int source, int row, int end) {
  (void)source;
  if (mode_ != kGraphModeAnalysis ||
      (point_.command != kLinkedPointTrace && point_.command != kLinkedFunctionTrace)) {
    return;
  }
  if (end != 0 || ModeGraphGone()) {
    EndMode(true);
    return;
  }
  BcdReal x{};
  if (GraphReadMatrixReal("system", "\xE4\x2F", row, 1, &x) != 0) return;
  point_.x = x;
  if (point_.command == kLinkedPointTrace) {
    // The point of the table item: y from its value column.
    if (GraphReadMatrixReal("system", "\xE4\x2F", row, 2, &point_.y) != 0) return;
    GraphWriteSystemReal(0xE430, point_.x);  // xc and yc follow the point
    GraphWriteSystemReal(0xE431, point_.y);
  } else if (const int code = GraphTraceFunctionSettled(view_->Item(point_.item), x, 0, &point_.y); code != 0) {
    ShowError(code);
    EndMode(true);
    return;
  }
  point_.bits = view_->XToColumn(point_.x, &point_.column) | view_->YToRow(point_.y, &point_.row);
  ShowPoint();
}

// Message 3841: a setting changed (the code is the settings entry whose
// dialog closed).
void GraphWindow::Settings(int code) {
  if (code == 1907 || code == 1909 || code == 1910) area_->Rebuild();
  if (code == 1907 || code == 1909 || code == 1910 || code == 1911) {
    if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
  }
  if (code == 1904 || code == 1905 || code == 1907 || code == 1909 || code == 1910 || code == 1911) {
    UpdateMenus();
    if (ActiveAndUnblocked()) {
      GuiMessage m(static_cast<std::uint16_t>(3014 * 16 + 136), this);
      m.code = 3014;
      GuiGetMessageQueue()->Push(m);
    }
    if (code == 1905) return;
  }
  if (code == 1904 || code == 1907 || code == 1909 || code == 1910 || code == 1911 || code == 1914) {
    const bool dataDrawing = programDrawId_ == 3109 || programDrawId_ == 3110 || programDrawId_ == 3135 ||
                             programDrawId_ == 3183 || programDrawId_ == 3184 || programDrawId_ == 3185;
    if (!dataDrawing) return;
    EndMode(false);
    SetEditLine("");
    programDrawId_ = 0;
    view_->ClearItems();
    view_->RedrawBackground();
  }
}

// EXE: a table window in the other pane appends the point's coordinate
// (x, y, theta or t by the graph's kind) as a row (command 3186, with the
// graph's flag word in the payload).
void GraphWindow::SendToTable() {
  AppMainWindow* main = MainWindow();
  AppWorkWindow* other = main != nullptr ? main->OtherPane(this) : nullptr;
  if (other == nullptr || other->typeCode != 205) return;
  const std::uint32_t flags = view_->Item(point_.item).flags;
  view_->SetTableValue((flags & kItemY) != 0 ? point_.x : (flags & kItemX) != 0 ? point_.y : point_.t);
  GuiMessage m(static_cast<std::uint16_t>(3186 * 16 + 136), other);
  m.code = 3186;
  m.source = this;
  std::memcpy(m.payload, &flags, sizeof flags);
  GuiGetMessageQueue()->Push(m);
}

// A key that types a value during trace: the value dialog opens with it
// and asks again while the value lies outside the view.
void GraphWindow::TraceToTypedValue(int key) {
  const std::uint32_t flags = view_->Item(point_.item).flags;
  const int label = (flags & kItemY) != 0 ? 157 : (flags & kItemX) != 0 ? 158 : (flags & kItemParam) != 0 ? 777 : 776;
  if (AskValue(label, key, true, [this](const BcdReal& value) { return GraphTraceToValue(*view_, point_, value); }) ==
      kValueTaken) {
    ShowPoint();
  }
}

// The one-value dialog (Enter Value) with label, its first character typed
// by key; apply takes the value: 8 "Incorrect Argument" asks again when
// again is set, another error is shown and ends the mode.
int GraphWindow::AskValue(int label, int key, bool again, const std::function<int(const BcdReal&)>& apply,
                          std::string* typed) {
  for (;;) {
    BcdReal value{};
    auto* dialog = new SeqTableInputDialog(MessageText(86), MessageText(label), &value, key);
    dialog->KeepTypedText(typed);
    GuiGetRoot()->Add(dialog, 1);
    if (dialog->RunModalAndDestroy() != gui_id::kOk) return kValueCancelled;
    const int code = apply(value);
    if (code == 0) return kValueTaken;
    ShowError(code);
    if (code == 8 && again) {
      key = 0;
      continue;
    }
    EndMode(true);
    return kValueEnded;
  }
}

bool GraphWindow::ModeGraphGone() const {
  const int count = view_->ItemCount();
  const auto gone = [count](int index) { return index < 0 || index >= count; };
  switch (mode_) {
    case kGraphModeAnalysis:
    case kGraphModeStepping:
      return gone(point_.item) || point_.secondItem >= count;
    case kGraphModeChoosing:
      return count == 0;
    case kGraphModeModify:
      return gone(modify_.item);
    default:
      return false;
  }
}

void GraphWindow::HandleKey(int key) {
  // The mode ends rather than read past the stack.
  if (ModeGraphGone()) {
    SetEditLine("");
    EndMode(true);
    return;
  }
  if (SketchKey(key)) return;
  if (mode_ == kGraphModeAnalysis && GraphIsIntegralStage(point_.command)) {
    IntegralKey(key);
    return;
  }
  if (mode_ == kGraphModeAnalysis && point_.command == 3008 && GraphPointTraceable(*view_, point_.item)) {
    const int result = GraphPointTraceKey(*view_, point_, key);
    if (result == 2) {
      EndMode(true);
      return;
    }
    // 7: up or down reached a graph function, traced from its own start.
    if (result == 7) {
      if (const int code = TraceStart(point_.item); code != 0) {
        ShowError(code);
        EndMode(true);
        return;
      }
    }
    ShowPoint();
    return;
  }
  if ((mode_ == kGraphModeAnalysis || mode_ == kGraphModeStepping) && key == 13 && !IsStatTraceItem(point_.item)) {
    SendToTable();
    return;
  }
  if (mode_ == kGraphModeChoosing) {
    const int chosen = selection_.Key(key);
    if (chosen == 2) {
      SetEditLine("");
      EndMode(true);
    } else if (chosen == 5) {
      RunSolve();
    } else {
      ShowChoice();
    }
    return;
  }
  int result = 0;
  if (mode_ == kGraphModeAnalysis && point_.command == 3008 && IsStatTraceItem(point_.item) && key != 606 &&
      key != 607) {
    if (StatTraceKey(key) != 0) EndMode(true);
    return;
  }
  // A typed value moves every trace on a graph function (Trace, the
  // linked trace, the point of Tangent and Normal).
  if (mode_ == kGraphModeAnalysis && GraphIsValueEntryKey(key) && !IsStatTraceItem(point_.item) &&
      (view_->Item(point_.item).flags & kItemPoints) == 0) {
    TraceToTypedValue(key);
    return;
  }
  if (mode_ == kGraphModeAnalysis && (key == 606 || key == 607)) {
    // The previous or next graph, wrapping around, a list-valued function
    // element by element (backwards onto one: its last element); point
    // items without a trace of their own are skipped.
    const int n = view_->ItemCount();
    const int from = point_.item;
    // A statistics graph's member is its point number, not a list element.
    const bool fromStat = IsStatTraceItem(from);
    int item = from;
    int member = fromStat ? 1 : point_.member;
    int graphs = 0;
    for (int i = 0; i < n; ++i) graphs += Members(i);
    for (int i = 0; i < graphs; ++i) {
      if (key == 607 && member < Members(item)) {
        ++member;
      } else if (key == 606 && member > 1) {
        --member;
      } else {
        item = (item + (key == 607 ? 1 : n - 1)) % n;
        member = key == 607 ? 1 : Members(item);
      }
      if (Traceable(item)) break;
    }
    // The place is kept on a graph of the same kind: the point number
    // (limited to the new graph's count), x, y or the parameter.
    if (fromStat && IsStatTraceItem(item)) member = point_.member;
    if (SameTraceKind(from, item)) {
      point_.item = item;
      point_.member = member;
      if ((view_->DisplayFlags() & kShowFunction) != 0) view_->ShowItemText(item);
      if (const int code = GraphTraceKeep(*view_, point_); code != 0) {
        ShowError(code);
        EndMode(true);
        return;
      }
      ShowPoint();
      return;
    }
    if (const int code = TraceStart(item, member); code != 0) {
      ShowError(code);
      EndMode(true);
      return;
    }
    ShowPoint();
    return;
  }
  if (mode_ == kGraphModeAnalysis) {
    const std::uint32_t f = view_->Item(point_.item).flags;
    if ((f & kItemY) != 0) {
      result = GraphTraceKeyX(*view_, point_, key);
    } else if ((f & kItemX) != 0) {
      result = GraphTraceKeyY(*view_, point_, key);
    } else {
      result = GraphTraceKeyParam(*view_, point_, key);
    }
  } else if (mode_ == kGraphModeStepping) {
    if (key == kKeyEscape) {
      SetEditLine("");
      result = 2;
    } else {
      result = GraphSolveKey(*view_, point_, key);
      if (result != 0) {
        ShowError(result);
        result = 2;
      }
    }
  }
  if (result != 0) {
    EndMode(true);
    return;
  }
  ShowPoint();
}

std::uint16_t GraphWindow::Message(GuiMessage& message) {
  if (IsClickSignal(message) && message.code == kTableCursorSignal) {
    std::int16_t values[3] = {};
    std::memcpy(values, message.payload, sizeof values);
    if (const GraphLinkedXSource* table = LinkedXSource(message.source)) {
      FollowLinkedX(table->LinkedX(), values[2]);
    } else {
      FollowTable(values[0], values[1], values[2]);
    }
    return 1;
  }
  if (IsClickSignal(message) && (message.code == 3091 || message.code == 3093)) {
    // The set rides as the payload; the window takes it over.
    DrawStatRecords(message.code, message.Pointer<statcalc::StatGraphSet>());
    return 1;
  }
  if (IsClickSignal(message) && message.code == 3013 && message.source == this) {
    Cls(true);
    return 1;
  }
  if (IsClickSignal(message) && message.code == kViewWindowIcon) {
    // The View Window icon: the 2D dialog for the view this window shows;
    // after OK the window takes the new view as after any setting.
    if (GraphRunViewWindowDialog() == gui_id::kOk) {
      GuiMessage changed(app_msg::kStateChanged, this);
      changed.code = kViewWindowIcon;
      GuiGetMessageQueue()->Push(changed);
    }
    return 1;
  }
  if (IsClickSignal(message) && (message.code >= 3000 || message.code == 208 || message.code == 1914)) {
    if (!SketchCommand(message.code, &message)) Command(message.code);
    return 1;
  }
  if (message.type == GuiMessage::SignalType(kEditLineId, gui_signal::kEnter)) {
    // Enter in the edit line reaches the mode as the key Enter.
    GuiMessage key = GuiMessage::Key(13, 0);
    key.target = this;
    GuiGetMessageQueue()->Push(key);
    return 1;
  }
  if (message.type == GuiMessage::SignalType(2500, gui_signal::kClicked) && message.source != nullptr &&
      message.source->TypeCode() == gui_type::kTextLabel) {
    // A readout clicked: its text goes to the edit line.
    auto* label = static_cast<TextLabel*>(message.source);
    auto* readout = dynamic_cast<ValueLabel*>(label);
    SetEditLine(readout != nullptr ? readout->DisplayText() : label->Text());
    return 1;
  }
  if (message.type == GuiMessage::kPenUp && unfocused_ && Drop()) return 1;
  if (message.type == GuiMessage::kPenMove || message.type == GuiMessage::kPenDown ||
      message.type == GuiMessage::kPenUp) {
    HandlePointer(message);
    return 1;
  }
  if (message.type == GuiMessage::kFocusGained || message.type == GuiMessage::kFocusLost) {
    unfocused_ = message.type == GuiMessage::kFocusLost;
    return AppWorkWindow::Message(message);
  }
  if (message.type == GuiMessage::kKey && mode_ == kGraphModeIdle && (message.code == 'x' || message.code == 0xEDB8)) {
    // Steps grid and axes (none, grid, axes, both); the redraw reads both
    // from the setup flags again.
    const std::uint16_t flags = view_->DisplayFlags();
    const int step = ((flags & kShowGrid) != 0 ? 1 : 0) + ((flags & kShowAxes) != 0 ? 2 : 0);
    const int next = (step + 1) % 4;
    view_->SetDisplayFlags(static_cast<std::uint16_t>((flags & ~(kShowGrid | kShowAxes)) | ((next & 1) != 0 ? kShowGrid : 0) |
                                                      ((next & 2) != 0 ? kShowAxes : 0)));
    if (view_->Redraw(true) != 0) ResetBackground();
    return 1;
  }
  if (message.type == GuiMessage::kKey && mode_ != kGraphModeIdle) {
    HandleKey(message.code);
    return 1;
  }
  if (message.type == GuiMessage::kKey && message.code == kKeyEscape) {
    // Idle: Esc clears the edit line (a Distance shown, an equation).
    EndMode(true);
    SetEditLine("");
    return 1;
  }
  if (message.type == GuiMessage::kKey && message.code >= 606 && message.code <= 609) {
    // Idle: the cursor keys pan the view by 12 pixels.
    constexpr int kPan = 12;
    const int columns = message.code == 609 ? kPan : message.code == 608 ? -kPan : 0;
    const int rows = message.code == 606 ? kPan : message.code == 607 ? -kPan : 0;
    if (const int code = EndMode(false); code != 0) {
      ShowError(code);
      return 1;
    }
    if (view_->ScrollView(columns, rows, true) != 0) {
      programDrawId_ = 0;
      view_->RedrawBackground();
    }
    return 1;
  }
  if (message.type == app_msg::kStateChanged) {
    Settings(message.code);
    return 1;
  }
  if (message.type == GuiMessage::kKey && mode_ == kGraphModeIdle &&
      (message.code == '+' || message.code == '-' || message.code == '=')) {
    // Zoom In, Zoom Out and Auto, posted to the window itself.
    const int id = message.code == '+' ? 3037 : message.code == '-' ? 3038 : 3039;
    GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), this);
    m.code = static_cast<std::uint16_t>(id);
    GuiGetMessageQueue()->Push(m);
    return 1;
  }
  if (message.type == app_msg::kMayClose) {
    EndMode(false);
    return AppWorkWindow::Message(message);
  }
  if (message.type == 8 && redrawPending_) {
    // The picture is made before the window becomes visible, so that the
    // first paint of the pane shows it.
    redrawPending_ = false;
    view_->RedrawBackground();
    return AppWorkWindow::Message(message);
  }
  return AppWorkWindow::Message(message);
}

void GraphRegisterVariant(int variant, AppWorkWindow* (*build)(const Rect& pane, AppMainWindow* main),
                          std::initializer_list<int> requests) {
  AppWindowRow row;
  row.type = GraphWindow::kType;
  row.variant = variant;
  row.build = build;
  row.variantOf = WindowVariant;
  for (int id : requests) AppRegisterWindow(id, row);
}

void GraphRegisterWindows() {
  GraphRegisterVariant(GraphWindow::kType, BuildGraphWindow, {204, 3090, 3097, 3109, 3110});
  SeqGraphRegisterWindows();
  // The table's trace requests: the table or the functions drawn first.
  AppWindowRow table;
  table.type = GraphWindow::kType;
  table.variant = GraphWindow::kType;
  table.build = BuildGraphWindow;
  table.variantOf = WindowVariant;
  table.extraType = static_cast<std::uint16_t>(3109 * 16 + 136);
  table.extraCode = 3109;
  AppRegisterWindow(3009, table);
  table.extraType = static_cast<std::uint16_t>(3097 * 16 + 136);
  table.extraCode = 3097;
  AppRegisterWindow(3011, table);
  // The program language's PxlTest and PointTest ask the open graph window.
  PrgGraphServices services;
  services.TestPixel = [](std::int16_t column, std::int16_t row) { return GraphTestPixel(column, row); };
  services.TestPoint = GraphTestPoint;
  PrgInstallGraphServices(services);
}

int GraphTestPixel(int column, int row) {
  GraphWindow* w = OpenGraphWindow();
  if (w == nullptr) return -1;
  GraphView& v = w->View();
  if (row < v.Top() + 1 || row > v.Bottom() + 1 || column < v.Left() || column > v.Right()) return -2;
  const int pictureRow = (row - 1) + (w->TallPane() ? 0 : kGraphHalfPaneFirstRow);
  return w->Picture().Lit(column, pictureRow) ? 1 : 0;
}

int GraphTestPoint(const BcdReal& x, const BcdReal& y) {
  GraphWindow* w = OpenGraphWindow();
  if (w == nullptr) return -1;
  GraphView& v = w->View();
  // Outside is judged by the ranges themselves (on the log scale of a log
  // axis): the pixel mapping puts points up to a pixel and a half beyond
  // the left and bottom edges on the edge.
  const ViewWindowRecord& range = v.View();
  const BcdReal xv = (v.DisplayFlags() & kShowXLog) != 0 ? graphbcd::Log10(x) : x;
  const BcdReal yv = (v.DisplayFlags() & kShowYLog) != 0 ? graphbcd::Log10(y) : y;
  const auto inside = [](const BcdReal& value, const BcdReal& low, const BcdReal& high) {
    return graphbcd::Finite(value) && graphbcd::LessEq(low, value) && graphbcd::LessEq(value, high);
  };
  if (!inside(xv, range.v[kViewXMin], range.v[kViewXMax]) || !inside(yv, range.v[kViewYMin], range.v[kViewYMax])) {
    return -2;
  }
  int column = 0;
  int row = 0;
  if (v.XToColumn(x, &column) != 0 || v.YToRow(y, &row) != 0) return -2;
  const int pictureRow = row + (w->TallPane() ? 0 : kGraphHalfPaneFirstRow);
  return w->Picture().Lit(column, pictureRow) ? 1 : 0;
}

namespace {
std::string requestedExpression;
}  // namespace

void GraphRequestExpression(const char* text, int focus) {
  requestedExpression = text != nullptr ? text : "";
  AppMainWindow* main = AppFindMainWindow();
  AppWorkWindow* active = main != nullptr ? main->MenuOwner() : nullptr;
  AppWorkWindow* w = AppOpenWindow(3090, nullptr, focus);
  if (w == nullptr) {
    requestedExpression.clear();
  } else if (w == active) {
    // The factory reuses an active graph window without a signal: the
    // request is posted here.
    GuiMessage m(static_cast<std::uint16_t>(3090 * 16 + 136), w);
    m.code = 3090;
    GuiGetMessageQueue()->Push(m);
  }
}

std::string GraphTakeRequestedExpression() {
  std::string text;
  text.swap(requestedExpression);
  return text;
}

void GraphWindowPostReset() {
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return;
  AppWorkWindow* w = main->MenuOwner();
  if (w == nullptr || w->typeCode != GraphWindow::kType) w = main->OtherPane(main->MenuOwner());
  if (w == nullptr || w->typeCode != GraphWindow::kType) return;
  GuiMessage m(app_msg::kStateChanged, w);
  m.code = 1914;
  GuiGetMessageQueue()->Push(m);
}
