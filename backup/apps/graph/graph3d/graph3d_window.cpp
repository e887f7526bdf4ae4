/*
 * Turns commands, keys and pointer events into a drawn 3D surface. Message sends clicks and posted
 * ids to Command, keys through HandleKey to KeyInMode, and pointer events to PointerInput. Load
 * evaluates the surface into loaded_, and Draw3D paints it with the angles and zoom of state_.
 * mode_ tells whether trace, z-Cal or text placing runs; a new one begins only after EndMode has
 * cleared the old one and put display_ back into the edit line. shownView_ keeps the view window
 * as last read, so a window that regains the menu can tell whether its picture is out of date.
 */
#include "backup/apps/graph/graph3d/graph3d_window.h"

#include "backup/apps/graph/windows/graph_dialog_parts.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/analysis/graph_trace.h"
#include "backup/apps/graph/analysis/graph_zoom.h"
#include "backup/apps/graph/graph3d/graph3d_drawing.h"
#include "backup/apps/graph/graph3d/graph3d_editor.h"
#include "backup/apps/graph/graph3d/graph3d_function_items.h"
#include "backup/apps/graph/graph3d/graph3d_view_dialog.h"
#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/window/graph_edit_line.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/apps/graph/window/graph_picture_items.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/controls/progress.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/ui/text_input_dialog.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr std::uint16_t kEditLineId = 2600;
constexpr std::uint16_t kEditLineStyle = 0x2102;
constexpr std::uint16_t kEditLineCapacity = 3072;
constexpr int kFrameFlag = 28;
// ShowPoint reads three values: 2 hides the readouts, 1 shows polar coordinates, anything else
// shows x and y.
constexpr int kWindowPolarFlag = 27;
// The value readouts carry this id so that Message can recognise a click on them. The message
// label gets id 0 instead and stays silent.
constexpr std::uint16_t kMessageLabelId = 2500;
// A typed text: a 204-byte buffer, at most 100 characters of up to two
// bytes.
constexpr std::uint16_t kTextBufferBytes = 204;
constexpr std::uint16_t kTextCharacters = 100;

// Each id owns sixteen message types from 136 + 16 * id; the remainder test accepts only the first
// of them, and the code must name the same id.
bool IsClickSignal(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

// The plain name dialog: an item of folder "main".
// The Store Data or Recall Data dialog for pictures (item type 77).
bool AskPictureName(bool store, char folder[9], char name[9]) {
  std::string chosenFolder;
  std::string chosenName;
  if (GraphSelectData(store ? kGraphStoreDataTitle : kGraphRecallDataTitle, 77, &chosenFolder, &chosenName) !=
      gui_id::kOk) {
    return false;
  }
  // Nine bytes hold eight characters and the terminator, so a longer name is cut rather than
  // overrunning the caller's array.
  std::snprintf(folder, 9, "%s", chosenFolder.c_str());
  std::snprintf(name, 9, "%s", chosenName.c_str());
  return true;
}

// One slot shared by all 3D windows. While it is null, StorePicture and RecallPicture fall back to
// AskPictureName.
Graph3DPictureNamer& PictureNamer() {
  static Graph3DPictureNamer namer = nullptr;
  return namer;
}

constexpr std::uint16_t kOn = gui_menu::kEnabled;
constexpr MenuFullItem kEnd = {nullptr, 0, 0, 0, nullptr};

// Every table stands last entry first, the bar's and the submenus' alike:
// a menu shows its table from the last entry to the first.
const MenuFullItem kRotating[] = {{"", 825, 3058, kOn, nullptr},
                                  {"", 824, 3057, kOn, nullptr},
                                  {"", 823, 3056, kOn, nullptr},
                                  {"", 822, 3055, kOn, nullptr},
                                  kEnd};
// An entry that opens a submenu has command 0 and a table; the others carry an id that Command
// handles.
const MenuFullItem kPictureMenu[] = {{"", 670, 3014, kOn, nullptr},
                                     {"", 669, 3088, kOn, nullptr},
                                     {"", 673, 3087, kOn, nullptr},
                                     {"", 821, 0, kOn, kRotating},
                                     kEnd};
const MenuFullItem kSketch[] = {{"", 150, 3021, kOn, nullptr},
                                {"", 694, 3101, kOn, nullptr},
                                kEnd};
const MenuFullItem kAnalysis[] = {{"", 816, 3068, kOn, nullptr},
                                  {"", 701, 0, kOn, kSketch},
                                  {"", 674, 3008, kOn, nullptr},
                                  kEnd};
const MenuFullItem kZoom[] = {{"", 815, 3045, kOn, nullptr},
                              {"", 814, 3054, kOn, nullptr},
                              {"", 813, 3053, kOn, nullptr},
                              {"", 812, 3052, kOn, nullptr},
                              {"", 684, 3038, kOn, nullptr},
                              {"", 683, 3037, kOn, nullptr},
                              kEnd};
const MenuFullItem kEdit[] = {{"", 48, 1914, kOn, nullptr}, kEnd};
const MenuFullItem kMenus[] = {{"", 110, 0, kOn, kPictureMenu},
                               {"", 759, 0, kOn, kAnalysis},
                               {"", 682, 0, kOn, kZoom},
                               {"", 41, 0, kOn, kEdit},
                               kEnd};

// Six of these are ids for Command. 1904 is not: Message lets its click pass on to the base
// window.
constexpr std::uint16_t kToolIds[7] = {209, 3004, 3008, 3037, 3038, 203, 1904};

// A readout on the picture area whose click reaches the window (the area
// passes on only keys and the pointer). It clears its own rectangle first,
// so the mesh does not run through the text.
class Readout3DLabel : public ValueLabel {
 public:
  Readout3DLabel(const Rect& bounds, const char* text, std::uint16_t labelId, std::uint16_t labelStyle, Widget* window)
      : ValueLabel(bounds, text, labelId, labelStyle), window_(window) {}
  // Clearing needs a parent to draw in, so a label not yet added skips it.
  void Draw() override {
    if (parent != nullptr) {
      BeginDraw();
      FillClient();
      EndDraw();
    }
    ValueLabel::Draw();
  }
  // Id 0 makes a label mute, and n must stay within the sixteen types of an id or it would run
  // into those of the next id. The source is set because Message reads the clicked label's text
  // through it.
  void SendSignal(int n) override {
    if (id == 0 || n < 0 || n > 15) return;
    GuiMessage m(GuiMessage::SignalType(id, n), window_);
    m.code = id;
    m.source = this;
    GuiPost(m);
  }

 private:
  Widget* window_;
};

}  // namespace

void Graph3DSetPictureNamer(Graph3DPictureNamer namer) { PictureNamer() = namer; }

Graph3DWindow::Graph3DWindow(const Rect& pane, AppMainWindow* main) : AppWorkWindow(pane, nullptr, nullptr, main) {
  SetTypeCode(kType);
  // The answer is dropped: the call is made for its effect on the change mark, so that
  // ShownDataChanged later asks about changes made after the window was opened.
  McsTestChangedFor(kType);
  const GraphPaneLayout placed = GraphPaneLayoutFor(client, bounds);
  // Esc typed into the line while Trace, z-Cal or Text runs ends the mode.
  editLine_ = new GraphEditLine(placed.editLine, kEditLineId, kEditLineStyle, kEditLineCapacity, this,
                               [this] { return mode_ != kIdle; });
  Add(editLine_, 0);
  area_ = new GraphArea(placed.area);
  // The height flag is set before Rebuild, here as in Resize. TextTop reads it later to convert
  // pointer rows to picture rows.
  area_->tall = placed.tall;
  Add(area_, 0);
  area_->Rebuild();
}

// The edit line's callback reads mode_; from here on it answers that no mode is running.
Graph3DWindow::~Graph3DWindow() { mode_ = kIdle; }

Widget* Graph3DWindow::DefaultFocusChild() { return area_; }

::StatusBar* Graph3DWindow::CreateStatusBar() { return new ModeStatusBar(0); }

const MenuFullItem* Graph3DWindow::MenuPart() { return kMenus; }

AppToolBar* Graph3DWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return bar;
  for (std::uint16_t id : kToolIds) {
    // A button that cannot be allocated is left out and the bar keeps the others.
    auto* button = new (std::nothrow) BitmapButton(0, 0, &GraphIconPicture(id), id, gui_button::kEnabled, 1);
    if (button != nullptr) bar->AddToPage(button, 0, 0);
  }
  return bar;
}

void Graph3DWindow::OnMenuOwnerGained() {
  AppWorkWindow::OnMenuOwnerGained();
  if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
  area_->Rebuild();
  // Posted rather than run here, so the evaluation and its busy window start from the message
  // queue, after the switch of owner is finished.
  if (ShownDataChanged()) PostToSelf(3121);
}

// The view window is read back after the write. Without that, ShownDataChanged would take the
// window's own new angles for a change from outside and load the surface again.
void Graph3DWindow::StoreAngles() {
  state_.StoreAngles();
  Graph3DLoadViewWindow(shownView_);
}

bool Graph3DWindow::ShownDataChanged() {
  if (McsTestChangedFor(kType) == 1) return true;
  // What the picture was made from, read again: the view window, and the
  // selected surface unless an expression was dropped.
  View3DRecord view{};
  Graph3DLoadViewWindow(view);
  // A comparison of bytes, so any difference in the stored record counts, even one that leaves the
  // numbers equal; the cost is one extra redraw.
  if (std::memcmp(&view, &shownView_, sizeof view) != 0) return true;
  // A dropped expression has no stored function behind it, so a change of selection does not make
  // its picture out of date.
  if (Dropped()) return false;
  const int n = Graph3DFirstSelected(Graph3DGetActiveSheet());
  // Catches another function being selected as well as none, for which n is 0.
  if (n != loaded_.number) return true;
  const char* body = nullptr;
  // The same number can hold an edited function, so the stored body is compared with the text that
  // was evaluated.
  return n != 0 && Graph3DFindFunction(n, &body, nullptr) == 1 && loaded_.tokenText != body;
}

void Graph3DWindow::OnMenuOwnerLost() {
  AppWorkWindow::OnMenuOwnerLost();
  // Asked on leaving with the answer dropped, so that the question on return covers the time away.
  McsTestChangedFor(kType);
}

// Builds the same message as a button click, so the id comes back through Message to Command: 3121
// gives type 3121 * 16 + 136 = 50072. The type has 16 bits, so an id above 4087 would wrap around.
void Graph3DWindow::PostToSelf(int id) {
  GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), this);
  m.code = static_cast<std::uint16_t>(id);
  GuiGetMessageQueue()->Push(m);
}

std::string Graph3DWindow::EditText() const {
  const char* t = editLine_->Text();
  return t != nullptr ? t : "";
}

// Labels 1 and 2 share the bottom row, 3 and 4 the row 8 pixels higher. In a client area from 0 to
// 126 across with bottom 63, label 1 is 1..63 by 56..63, label 2 is 70..126 in the same rows, and
// label 3 is 1..63 by 48..55.
Rect Graph3DWindow::ReadoutRect(int n, bool wide) const {
  const Rect& a = area_->client;
  const int middle = (a.left + a.right) / 2;
  const int up = n >= 3 ? 8 : 0;
  const int top = a.bottom - 7 - up;
  if (n == 4 && wide) return geo::Make(a.left, top, a.right, top + 7);
  if (n == 1 || n == 3) return geo::Make(a.left + 1, top, middle, top + 7);
  return geo::Make(middle + 7, top, a.right, top + 7);
}

void Graph3DWindow::Resize(const Rect& rect) {
  AppWorkWindow::Resize(rect);
  const GraphPaneLayout placed = GraphPaneLayoutFor(client, bounds);
  editLine_->Resize(placed.editLine);
  area_->tall = placed.tall;
  area_->Resize(placed.area);
  area_->Rebuild();
  for (int n = 1; n <= 4; ++n) {
    if (labels_[n - 1] != nullptr) labels_[n - 1]->Resize(ReadoutRect(n, false));
  }
  // The cursor's place comes from the kept trace point, so it can be shown again after the rebuild
  // without evaluating anything. A hidden point has no cursor to show.
  if ((mode_ == kTrace || mode_ == kZCal) && !trace_.hidden) {
    area_->ShowCursor(static_cast<int>(trace_.column), static_cast<int>(trace_.row));
  }
}

void Graph3DWindow::SetEditText(const std::string& text) {
  editLine_->SetText(text.c_str());
  editLine_->InvalidateBounds();
  editLine_->Draw();
}

// Paints from loaded_ without evaluating again, which keeps zooming and turning cheap. The
// clearing also removes text written on the picture and any recalled picture. With shown_ false
// the result is an empty picture.
void Graph3DWindow::Draw3D() {
  Graph3DClearPicture(area_->picture);
  if (shown_) {
    // The surface comes first because drawing it yields the positions of the axis names.
    const Graph3DNamePositions names = Graph3DDrawSurface(area_->picture, loaded_.surface, state_.theta, state_.phi,
                                                          state_.zoom, SysGetSetupFlag(kFrameFlag));
    Graph3DDrawAxisNames(area_->picture.main, names);
  }
  area_->DrawPicture();
}

// The state is reset before Draw3D so that it paints an empty picture. Clearing display_ also
// makes Dropped() false, so the next redraw goes back to the selected function.
void Graph3DWindow::Forget() {
  shown_ = false;
  loaded_ = Graph3DLoaded{};
  display_.clear();
  SetEditText("");
  Draw3D();
}

int Graph3DWindow::DrawSelected(bool showErrors) {
  EndMode();
  return Load(true, showErrors);
}

int Graph3DWindow::Load(bool rememberAngles, bool showErrors, const std::string* dropped) {
  // The result is gathered here and moved into loaded_ only on success; on failure Forget empties
  // the window instead of leaving the earlier surface up.
  Graph3DLoaded loaded;
  // The busy window while the grid is evaluated.
  auto* busy = new (std::nothrow) ProgressBox(SysMessageText(138), SysMessageText(142), 0, 0,
                                              progress::kShowValue | progress::kPercent | gui_border::kThin, nullptr,
                                              this);
  if (busy != nullptr) GuiGetRoot()->Add(busy, 1);
  // The box may be null when memory is short; the evaluation then runs without showing progress.
  const Graph3DProgress progress = [busy](int percent) {
    if (busy != nullptr && busy->Bar() != nullptr) busy->Bar()->SetValue(static_cast<std::int16_t>(percent), 1);
  };
  const int code = dropped != nullptr ? Graph3DLoadText(*dropped, &loaded, progress)
                                      : Graph3DLoadSelected(&loaded, progress);
  // Read before the error test, so that after a failure too the comparison in ShownDataChanged
  // uses the view window that was tried.
  Graph3DLoadViewWindow(shownView_);
  // Taken down before an error box or the new picture appears.
  if (busy != nullptr) GuiGetRoot()->Destroy(busy);
  if (code != 0) {
    Forget();
    if (showErrors) AppShowError(code, 0);
    return code;
  }
  // Past phi = 180 the stored pair (theta -+ 180, 360 - phi) looks from the
  // same direction but turned upside down: while it still is the pair this
  // window stored, the window keeps its own angles.
  int storedTheta = 0;
  int storedPhi = 0;
  Graph3DStoredAngles(state_.theta, state_.phi, &storedTheta, &storedPhi);
  // For example, theta 30 with phi 200 is stored as 210 and 160; finding that pair again keeps 30
  // and 200, and the picture does not flip. Before the first draw the window has no angles of its
  // own, so the stored ones are taken.
  const bool ownView = shown_ && loaded.view.theta == storedTheta && loaded.view.phi == storedPhi;
  loaded_ = std::move(loaded);
  shown_ = true;
  if (!ownView) {
    state_.theta = loaded_.view.theta;
    state_.phi = loaded_.view.phi;
  }
  // The zoom is not kept across loads: a redraw undoes earlier zooming in or out.
  state_.zoom = 16;
  // ReDraw (3014) passes false, so the angles to which 3045 returns stay those of the last Cls,
  // settings or dropped draw.
  if (rememberAngles) state_.RememberAngles();
  CalcString display;
  TokStringFromTokenForm(display, loaded_.tokenText.c_str());
  char head[16];
  // The head is more than a label: Dropped() looks for '=' as the second character. "z=" marks a
  // dropped expression, while "z3=" has a digit there.
  if (dropped != nullptr) {
    std::snprintf(head, sizeof head, "z=");
  } else {
    std::snprintf(head, sizeof head, "z%d=", loaded_.number);
  }
  display_ = std::string(head) + display.Text();
  SetEditText(display_);
  Draw3D();
  return 0;
}

bool Graph3DWindow::DropExpression(std::string* text) {
  // The edit line asks the focused widget as it does for its own drops.
  CalcString dragged;
  if (!editLine_->RequestDropText(dragged)) return false;
  AppEvalStringInPlace(dragged);
  *text = dragged.Text() != nullptr ? dragged.Text() : "";
  // An empty result counts as no drop, so Drop then leaves the mode and the picture as they are.
  return !text->empty();
}

void Graph3DWindow::Drop() {
  std::string text;
  if (DropExpression(&text)) {
    EndMode();
    int status = 0;
    CalcString tokens;
    // The text is turned into tokens first because Load expects token form. A syntax error is
    // shown and empties the window, just as a failed evaluation does.
    TokStringToTokenForm(tokens, CalcString(text.c_str()), &status);
    if (status != 0) {
      AppShowError(status, 0);
      Forget();
    } else {
      const std::string tokenText = tokens.Text() != nullptr ? tokens.Text() : "";
      Load(true, true, &tokenText);
    }
  }
  McsTestChangedFor(kType);
  // The drag came from another widget, so the focus is brought back to the picture for the keys
  // that follow.
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(area_);
  // Messages queued for this window during the drop, such as a posted 3121, are discarded instead
  // of acting on the new picture.
  GuiGetMessageQueue()->PurgeTarget(this);
}

// Readouts and the cursor.

// Labels 1..3 and the message label at place 4.
void Graph3DWindow::CreateReadouts() {
  for (int n = 1; n <= 4; ++n) {
    // Labels already present are kept. In z-Cal this preserves the wide message that ShowMessage
    // put in place 4 before the first point was shown.
    if (labels_[n - 1] != nullptr) continue;
    labels_[n - 1] = new (std::nothrow) Readout3DLabel(ReadoutRect(n, false), "", kMessageLabelId, 0xA040, this);
    if (labels_[n - 1] != nullptr) area_->Add(labels_[n - 1], 1);
  }
}

void Graph3DWindow::ShowMessage(const char* text) {
  if (labels_[3] != nullptr) {
    labels_[3]->SetText(text);
    return;
  }
  labels_[3] = new (std::nothrow) Readout3DLabel(ReadoutRect(4, true), text, 0, 32, this);
  if (labels_[3] != nullptr) area_->Add(labels_[3], 1);
}

// The slots are set to null because CreateReadouts and ShowMessage take a non-null slot for a live
// label, and EndMode may come here several times in a row.
void Graph3DWindow::RemoveReadouts() {
  for (ValueLabel*& label : labels_) {
    if (label != nullptr) area_->Destroy(label);
    label = nullptr;
  }
}

// May be called with no mode running, as many commands do. It forgets the typed text and the trace
// point, so a caller must set up its new mode afterwards. The picture is drawn last to cover the
// places of the cursor, the labels and any text that followed the pointer.
void Graph3DWindow::EndMode() {
  area_->HideCursor();
  RemoveReadouts();
  text_.clear();
  mode_ = kIdle;
  trace_ = Graph3DTracePoint{};
  SetEditText(display_);
  // The line's own Esc puts back what it shows now, not the ended mode's text.
  if (GuiGetRoot()->Focus() == editLine_) editLine_->SaveText();
  area_->DrawPicture();
}

void Graph3DWindow::ShowPoint() {
  // The position is written out before the display setting is looked at, so its values are
  // available even with the readouts switched off.
  Graph3DWriteTracePosition(trace_);
  if (SysGetSetupFlag(kWindowPolarFlag) != 2) {
    CreateReadouts();
    if (SysGetSetupFlag(kWindowPolarFlag) == 1) {
      BcdReal r{};
      BcdReal theta{};
      Graph3DPolarOf(trace_, &r, &theta);
      if (labels_[0] != nullptr) labels_[0]->SetPrefixAndValue("rc=", r, 9);
      // The literal is split because a hex escape takes in every hex digit that follows: written
      // as one piece, the c would become part of \x6E.
      if (labels_[1] != nullptr) labels_[1]->SetPrefixAndValue("\xED\x6E" "c=", theta, 9);
    } else {
      if (labels_[0] != nullptr) labels_[0]->SetPrefixAndValue("xc=", trace_.x, 9);
      if (labels_[1] != nullptr) labels_[1]->SetPrefixAndValue("yc=", trace_.y, 9);
    }
    if (labels_[2] != nullptr) labels_[2]->SetPrefixAndValue("zc=", trace_.z, 9);
  }
  // A hidden point still shows its values in the labels; only the cursor is taken away.
  if (trace_.hidden) {
    area_->HideCursor();
  } else {
    area_->ShowCursor(static_cast<int>(trace_.column), static_cast<int>(trace_.row));
  }
  // The cursor is the area's and takes the focus, so the arrows reach it
  // even when the edit line held the focus before the mode began.
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(area_);
  InvalidateBounds();
  Draw();
}

void Graph3DWindow::TraceStart() {
  // Starts in the middle of the grid by integer division, so a grid of 25 starts at index 12.
  const int code = Graph3DTraceAt(loaded_, state_, loaded_.surface.xgrid / 2, loaded_.surface.ygrid / 2, &trace_);
  if (code != 0) {
    AppShowError(code, 0);
    // mode_ is already kTrace here, so a failed start has to end the mode itself.
    EndMode();
    return;
  }
  ShowPoint();
}

int Graph3DWindow::ZCal(const BcdReal& x, const BcdReal& y) {
  if (!shown_) return 0;
  // Evaluated into a local point, so an error leaves the previous point, its cursor and its
  // readouts in place. The caller gets 2 whatever the code shown was.
  Graph3DTracePoint point;
  if (const int code = Graph3DZCalAt(loaded_, state_, x, y, &point); code != 0) {
    AppShowError(code, 0);
    return 2;
  }
  // mode_ is left alone: when a value is typed during Trace, the trace goes on, and its next step
  // starts from the i and j of this point.
  trace_ = point;
  ShowPoint();
  return 0;
}

// The key is the one that opened the dialog, or 0 when it comes from the menu. A dialog that
// cannot be allocated counts as cancelled.
bool Graph3DWindow::AskPoint(int key, BcdReal* x, BcdReal* y) {
  auto* dialog = new (std::nothrow)
      SeqTableInputDialog(SysMessageText(86), SysMessageText(157), x, SysMessageText(158), y, false, false, key);
  if (dialog == nullptr) return false;
  GuiGetRoot()->Add(dialog, 1);
  return dialog->RunModalAndDestroy() == gui_id::kOk;
}

// Text on the picture.

void Graph3DWindow::StartText() {
  char buffer[kTextBufferBytes] = {};
  auto* dialog =
      new (std::nothrow) TextInputDialog(SysMessageText(893), "", buffer, kTextBufferBytes - 1, 0, kTextCharacters);
  if (dialog == nullptr) return;
  GuiGetRoot()->Add(dialog, 1);
  const bool ok = dialog->RunModalAndDestroy() == gui_id::kOk;
  // The pointer places the text next: the window keeps the focus.
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(area_);
  if (!ok) return;
  // The pointer takes over from here: a press changes the mode to kTextPlacing, and the release
  // draws the text and ends the mode.
  text_ = buffer;
  mode_ = kTextTyped;
  ShowMessage(SysMessageText(150));
}

// The pointer marks the bottom of the text, hence the height is subtracted. In a short pane the
// picture starts at a later row, which the shift adds. In a tall one with client top 10, a pointer
// at 60 and text 8 high give row 60 + 0 - 8 - 10 = 42.
int Graph3DWindow::TextTop(int pointerY) const {
  const int shift = area_->tall ? 0 : kGraphHalfPaneFirstRow;
  return pointerY + shift - TextHeight(text_.c_str(), GuiDefaultFont()) - area_->client.top;
}

void Graph3DWindow::PointerInput(const GuiMessage& m) {
  // Only a press starts placing. A move or release arriving first, such as the end of the click
  // that closed the dialog, is ignored.
  if (mode_ == kTextTyped && m.type == GuiMessage::kPenDown) mode_ = kTextPlacing;
  if (mode_ != kTextPlacing) return;
  const int column = m.X() - area_->client.left;
  if (m.type == GuiMessage::kPenUp) {
    // The release writes into the picture itself, so the text lasts until the next Draw3D. This
    // must come before EndMode, which clears text_.
    Graph3DDrawText(area_->picture.main, column, TextTop(m.Y()), text_.c_str(), GuiDefaultFont());
    area_->DrawPicture();
    EndMode();
    return;
  }
  // Pressed or moving: the text follows the pointer on the screen only.
  area_->DrawPicture();
  area_->BeginDraw();
  // Screen drawing uses the pointer's own coordinates, while the release above converts them to
  // columns and rows of the picture.
  area_->DrawText(m.X(), m.Y() - TextHeight(text_.c_str(), GuiDefaultFont()), text_.c_str(), ColorSet(1, 0, 0),
                  GuiDefaultFont());
  area_->EndDraw();
}

// Pictures.

void Graph3DWindow::StorePicture() {
  char folder[9] = {};
  char name[9] = {};
  const Graph3DPictureNamer namer = PictureNamer() != nullptr ? PictureNamer() : AskPictureName;
  if (!namer(true, folder, name)) return;
  if (const int code = GraphStorePicture(folder, name, area_->picture); code != 0) AppShowError(code, 0);
}

void Graph3DWindow::RecallPicture() {
  char folder[9] = {};
  char name[9] = {};
  const Graph3DPictureNamer namer = PictureNamer() != nullptr ? PictureNamer() : AskPictureName;
  if (!namer(false, folder, name)) return;
  // The item is checked whole before a pixel changes (32 otherwise).
  if (const int code = GraphRecallPicture(folder, name, area_->picture); code != 0) {
    AppShowError(code, 0);
    return;
  }
  // Only the pixels change; loaded_ and state_ still describe the surface, so the next Draw3D
  // replaces the recalled picture.
  area_->DrawPicture();
}

void Graph3DWindow::Settings(int code) {
  // Only these three codes rebuild the area. 1911 just refreshes the mode display and redraws,
  // while 1904 and 1905 only redraw.
  if (code == 1907 || code == 1909 || code == 1910) area_->Rebuild();
  if (code == 1907 || code == 1909 || code == 1910 || code == 1911) {
    if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
  }
  if (code == 1904 || code == 1905 || code == 1907 || code == 1909 || code == 1910 || code == 1911) {
    AppMainWindow* main = MainWindow();
    // A window that does not own the menu queues nothing; OnMenuOwnerGained decides about a redraw
    // when it comes back.
    if (main != nullptr && main->MenuOwner() == this) PostToSelf(3121);
  }
}

int Graph3DWindow::Command(int id) {
  switch (id) {
    case 3101:
      EndMode();
      return Load(true);
    case 3014:
    case 3121: {
      EndMode();
      if (Dropped()) {
        // Redrawing stays with the dropped expression; only Cls (3101) returns to the selected
        // function. The text is copied because Load replaces loaded_ while holding a pointer to
        // it.
        const std::string text = loaded_.tokenText;
        return Load(id == 3121, true, &text);
      }
      return Load(id == 3121);
    }
    case 3037:
    case 3038:
      if (!shown_) return 0;
      EndMode();
      if (id == 3037) {
        state_.ZoomIn();
      } else {
        state_.ZoomOut();
      }
      Draw3D();
      return 0;
    case 3052:
    case 3053:
    case 3054:
      if (!shown_) return 0;
      EndMode();
      state_.LookAlong(id);
      Draw3D();
      StoreAngles();
      return 0;
    case 3045:
      if (shown_) {
        EndMode();
        state_.ViewInit();
      }
      Draw3D();
      StoreAngles();
      return 0;
    case 3055:
    case 3056:
    case 3057:
    case 3058:
      if (!shown_) return 0;
      EndMode();
      // The callback paints through Draw3D during the rotation. The view window is read again
      // afterwards, as in StoreAngles, so that angles stored on the way do not look like a change
      // from outside.
      Graph3DRotate(state_, id, [this] { Draw3D(); });
      Graph3DLoadViewWindow(shownView_);
      return 0;
    case 3008:
      if (!shown_) return 0;
      EndMode();
      // Set after EndMode, which would reset it, and before TraceStart, whose error path must find
      // a mode to end.
      mode_ = kTrace;
      TraceStart();
      return 0;
    case 3068: {
      if (!shown_) return 0;
      EndMode();
      BcdReal x{};
      BcdReal y{};
      if (!AskPoint(0, &x, &y)) return 0;
      // The message takes place 4 before ZCal creates the other labels. Cancelling the dialog
      // returns earlier and leaves the window idle; an error from ZCal keeps the mode, so another
      // point can be typed.
      ShowMessage(SysMessageText(816));
      mode_ = kZCal;
      return ZCal(x, y);
    }
    case 3021:
      // There is no test of shown_ here: text can also be written onto an empty picture.
      EndMode();
      StartText();
      return 0;
    case 3087:
      StorePicture();
      return 0;
    case 3088:
      RecallPicture();
      return 0;
    case 1914: {
      EndMode();
      if (AppConfirmClearAll() != gui_id::kOk) return 0;
      // The texts follow the order of v[0] to v[9] in the record. Nothing is drawn afterwards:
      // Forget leaves the window empty until the next draw.
      static const char* const kReset[10] = {"-3", "3", "25", "-3", "3", "25", "-3", "3", "20", "70"};
      View3DRecord record{};
      for (int i = 0; i < 10; ++i) TxtParseReal(kReset[i], record.v[i]);
      Graph3DStoreViewWindow(record);
      Forget();
      return 0;
    }
    case 203:
    case 209:
    case 3004:
      AppOpenWindow(id, nullptr, 1);
      return 0;
    default:
      return 0;
  }
}

void Graph3DWindow::KeyInMode(int key) {
  if (mode_ == kTrace) {
    if (key == 27) {
      EndMode();
      return;
    }
    int i = trace_.i;
    int j = trace_.j;
    // The step works on copies, and trace_ gets its new indices only through the evaluation. A key
    // that is no step falls through to the value entry below.
    if (Graph3DTraceStep(key, loaded_.surface.xgrid, loaded_.surface.ygrid, &i, &j)) {
      if (const int code = Graph3DTraceAt(loaded_, state_, i, j, &trace_); code != 0) {
        AppShowError(code, 0);
        EndMode();
        return;
      }
      ShowPoint();
      return;
    }
  }
  // Typing a value during Trace or z-Cal opens the point dialog with that key; cancelling it keeps
  // the current point.
  if ((mode_ == kTrace || mode_ == kZCal) && GraphIsValueEntryKey(key)) {
    BcdReal x{};
    BcdReal y{};
    if (AskPoint(key, &x, &y)) ZCal(x, y);
    return;
  }
  if (key == 27) {
    EndMode();
    return;
  }
  // Turning is left to the idle state, since Trace uses the cursor keys for its steps. Turn
  // returns false for keys it does not take, which then have no effect.
  if (mode_ == kIdle && shown_ && state_.Turn(key)) {
    Draw3D();
    StoreAngles();
  }
}

void Graph3DWindow::HandleKey(int key) {
  // The letter and sign shortcuts work only while idle. In a mode the same keys go straight to
  // KeyInMode, where they may begin a value.
  if (mode_ == kIdle) {
    switch (key) {
      case '+': Command(3037); return;
      case '-': Command(3038); return;
      case 'x': case 0xEDB8: Command(3052); return;
      case 'y': case 0xEDB9: Command(3053); return;
      case 'z': case 0xEDBA: Command(3054); return;
      case '=':
        // Steps through 0, 1, 2 and back to 0; the surface is only drawn again, not evaluated.
        SysSetSetupFlag(kFrameFlag, static_cast<std::uint8_t>((SysGetSetupFlag(kFrameFlag) + 1) % 3));
        Draw3D();
        break;
      default:
        break;
    }
  }
  KeyInMode(key);
}

std::uint16_t Graph3DWindow::Message(GuiMessage& message) {
  // Ids below 3000 other than these three belong elsewhere: clicks on readouts (2500) are handled
  // further down and 1904 goes to the base class.
  if (IsClickSignal(message) &&
      (message.code >= 3000 || message.code == 1914 || message.code == 203 || message.code == 209)) {
    Command(message.code);
    return 1;
  }
  switch (message.type) {
    case GuiMessage::kShow:
      // Cleared on the first show only, so showing the window again keeps what was drawn.
      if (firstShow_) {
        firstShow_ = false;
        Graph3DClearPicture(area_->picture);
      }
      break;
    case GuiMessage::kKey:
      HandleKey(message.code);
      return 1;
    case GuiMessage::kPenUp:
      // A release while the focus is outside this window ends a drag that began in another widget,
      // so it is taken as a drop and not as pointer input.
      if (!HasStatus(gui_status::kFocusPath)) {
        Drop();
        return 1;
      }
      PointerInput(message);
      return 1;
    case GuiMessage::kPenMove:
    case GuiMessage::kPenDown:
      PointerInput(message);
      return 1;
    case app_msg::kStateChanged:
      Settings(message.code);
      return 1;
    case app_msg::kMayClose:
      // The mode ends first, then the base class answers whether the window may close.
      EndMode();
      break;
    default:
      break;
  }
  // A click on a readout copies its text into the edit line until EndMode restores the surface.
  // The type code is checked before the cast because the id alone does not prove what the source
  // is.
  if (message.type == GuiMessage::SignalType(kMessageLabelId, gui_signal::kClicked) && message.source != nullptr &&
      message.source->TypeCode() == 17) {
    SetEditText(static_cast<ValueLabel*>(message.source)->DisplayText());
    return 1;
  }
  return AppWorkWindow::Message(message);
}

int Graph3DDrawForProgram() {
  auto* window = dynamic_cast<Graph3DWindow*>(AppOpenWindow(Graph3DWindow::kType, nullptr, 1));
  // The cast also gives null when no window was opened, so both cases return 4.
  if (window == nullptr) return 4;
  return window->DrawSelected(false);
}

void Graph3DRegisterWindow() {
  const AppWindowRow row = AppWindowRowOf<Graph3DWindow>(Graph3DWindow::kType);
  // Both requests share one row, so either of them opens the same kind of window.
  AppRegisterWindow(3101, row);
  AppRegisterWindow(Graph3DWindow::kType, row);
  Graph3DEditorRegisterWindow();
  Graph3DRegisterViewDialog();
}
