#include "backup/apps/numsolve/num_solve_window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "backup/apps/numsolve/num_solve_continue_box.h"
#include "backup/apps/numsolve/num_solve_items.h"
#include "backup/apps/numsolve/num_solve_values.h"
#include "backup/apps/varmgr/var_manager_window.h"
#include "backup/framework/controls/picture_art.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/answer/answer_eval.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/status_bar.h"
#include "backup/widgets/widget_geometry.h"

namespace {

using namespace numsolve;

constexpr int kMsgEquation = 126;
constexpr int kMsgLower = 866;
constexpr int kMsgUpper = 867;
constexpr int kMsgResult = 868;
constexpr int kMsgContinue = 872;
constexpr int kMsgWarning = 450;
constexpr int kMsgCantSolve = 453;
constexpr int kMsgClearAtoZ = 119;
constexpr int kMsgClearAtoZAsk = 113;
constexpr std::uint16_t kOkStyle = 34;
constexpr char kLockMark[] = {static_cast<char>(0xEE), 0x7B, 0};

const char* T(int n) { return SysMessageText(n); }
std::int16_t S(int v) { return static_cast<std::int16_t>(v); }

std::uint16_t Sig(std::uint16_t id, int n) { return GuiMessage::SignalType(id, n); }

std::string WindowCurrentFolder() {
  char name[9] = {};
  McsGetCurrentFolder(name, nullptr, nullptr);
  return std::string(name, strnlen(name, 8));
}

std::uint16_t ShowBox(const char* title, const char* line1, const char* line2, std::uint16_t style) {
  auto* box = new (std::nothrow) MessageWindow(title, line1, line2, style, 0, nullptr, 1);
  return box != nullptr ? box->RunModalAndDestroy() : 1005;
}

// A field that knows its row: the variable's position, or the bound tags.
class NumSolveValueField : public EditString {
 public:
  NumSolveValueField(const Rect& r, const char* text, int tag)
      : EditString(r, text, kValueFieldId, 0x101, 0x0C00, 1), tag(tag) {}
  int tag;
};

// The equation's entry box: the edit's focus-in and Enter signals go on to
// the window, which lists the variables on Enter.
class EquationBox : public MathEntryBox {
 public:
  using MathEntryBox::MathEntryBox;
  std::uint16_t Message(GuiMessage& m) override {
    if ((m.type == Sig(kEquationId, gui_signal::kFocusIn) || m.type == Sig(kEquationId, gui_signal::kClicked)) &&
        Parent() != nullptr) {
      GuiMessage forwarded(m.type, Parent());
      forwarded.code = kEquationId;
      return Parent()->Message(forwarded);
    }
    return MathEntryBox::Message(m);
  }
};

struct Menus {
  MenuShortItem first[3];
  MenuShortItem solve[2];
  MenuShortItem edit[7];
  MenuShortItem bar[4];
};

}  // namespace

NumSolveWindow::NumSolveWindow(const Rect& r, AppMainWindow* main) : AppWorkWindow(r, nullptr, nullptr, main) {
  SetTypeCode(kTypeCode);
  const Rect& c = client;
  equationLabel_ = new (std::nothrow) TextLabel(c.left + 1, c.top + 1, T(kMsgEquation), 0, 0, nullptr);
  int top = c.top + 12;
  if (equationLabel_ != nullptr) {
    Add(equationLabel_, 0);
    top = equationLabel_->bounds.bottom + 1;
  }
  equationBox_ = new (std::nothrow) EquationBox(GuiPoint{S(c.left + 5), S(top)}, GuiPoint{S(c.right - 12), S(top + 14)},
                                                 0, kEquationId, 0x0C00, false, 3072, 3072);
  if (equationBox_ != nullptr) {
    Add(equationBox_, 0);
    // Focus-in (1) and Enter (8) of the equation reach the window.
    if (MathEdit* edit = Equation()) edit->SetSignalMask(static_cast<std::uint16_t>(edit->signalMask | 0x0102));
    const std::string text = NumSolveReadEquation();
    if (MathEdit* edit = Equation(); edit != nullptr && !text.empty()) edit->InsertText(CalcString(text.c_str()), false);
  }
  SetScrollMode(2);
  BuildVariableList(false);
}

NumSolveWindow::~NumSolveWindow() { NumSolveForgetVariables(); }

MathEdit* NumSolveWindow::Equation() const { return equationBox_ != nullptr ? equationBox_->Edit() : nullptr; }

const MenuShortItem* NumSolveWindow::ShortMenuPart() {
  static Menus m;
  m.first[0] = {T(871), kInitBounds, 0x8000, nullptr};
  m.first[1] = {T(119), kClearAtoZ, 0x8000, nullptr};
  m.first[2] = {nullptr, 0, 0, nullptr};
  m.solve[0] = {T(127), kExecute, 0x8000, nullptr};
  m.solve[1] = {nullptr, 0, 0, nullptr};
  m.edit[0] = {T(48), kClearAll, 0x8000, nullptr};
  m.edit[1] = {"", 0, 0x0100, nullptr};
  m.edit[2] = {T(47), 1030, 0x8000, nullptr};
  m.edit[3] = {T(46), 1028, 0x8000, nullptr};
  m.edit[4] = {T(45), 1027, 0x8000, nullptr};
  m.edit[5] = {T(44), 1026, 0x8000, nullptr};
  m.edit[6] = {nullptr, 0, 0, nullptr};
  // Last entry first, like every level: Edit, Solve and the icon menu from
  // the left.
  m.bar[0] = {T(110), 0, 0x8000, m.first};
  m.bar[1] = {T(870), 0, 0x8000, m.solve};
  m.bar[2] = {T(41), 0, 0x8000, m.edit};
  m.bar[3] = {nullptr, 0, 0, nullptr};
  return m.bar;
}

::StatusBar* NumSolveWindow::CreateStatusBar() { return new (std::nothrow)::StatusBar(); }

void NumSolveWindow::InitStatusBar(::StatusBar* bar) {
  if (bar == nullptr) return;
  bar->AddField(25, 1, "");
  bar->AddField(26, 2, "");
  RefreshStatus();
}

void NumSolveWindow::RefreshStatus() {
  ::StatusBar* bar = StatusBar();
  if (bar == nullptr) return;
  bar->SetFieldText(1, T(SysGetSetupFlag(kSetupAngleUnit) == 0 ? 67 : 68));
  bar->SetFieldText(2, T(SysGetSetupFlag(kSetupComplexFormat) == 1 ? 76 : 75));
}

AppToolBar* NumSolveWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  // Solve, the Variable Manager, graph editor, 3D graph editor, Main.
  static const PictureArt solve = PictureArt::OneBit({"#...#", ".#.#.", "..#..", ".#.#.", "#...#"});
  static const PictureArt manager = PictureArt::OneBit({"####", "#..#", "####", "#..#", "####"});
  static const PictureArt graph = PictureArt::OneBit({"#....", "#..#.", "#.#.#", "##...", "#####"});
  static const PictureArt graph3d = PictureArt::OneBit({"..###", ".#.##", "###.#", "#.##.", "###.."});
  static const PictureArt mainArea = PictureArt::OneBit({"#...#", "##.##", "#.#.#", "#...#", "#...#"});
  const struct {
    const PictureArt* art;
    std::uint16_t id;
  } buttons[] = {{&solve, kSolveButton}, {&manager, kVariableManager}, {&graph, 208}, {&graph3d, 209}, {&mainArea, 203}};
  for (const auto& b : buttons) {
    auto* button = new (std::nothrow) BitmapButton(0, 0, &b.art->Bitmap(), b.id, 0x8000, 1);
    if (button != nullptr) bar->AddToRow(button, 0);
  }
  return bar;
}

void NumSolveWindow::Draw() {
  // A bar may have come with the window's first showing, after its rows.
  FitFieldsToClient();
  // One drawing pass for the window and its line: a pass that ends takes
  // the invalid area with it, so a line drawn in a pass of its own after
  // the window's would be drawn nowhere.
  BeginDraw();
  AppWorkWindow::Draw();
  if (equationBox_ != nullptr) {
    const int y = equationBox_->bounds.bottom + 1;
    DrawRect(Rect{client.left, S(y), client.right, S(y)}, ColorSet(1, 1, ColorSet::kFilled), 0);
  }
  EndDraw();
}

void NumSolveWindow::ShowError(int code, bool report) {
  if (report && code != 0) AppShowError(code, 0);
}

namespace {
// Bounds are kept under their row tag; a variable name never starts with
// '#'.
std::string TypedKey(int tag, const std::vector<std::string>& names) {
  if (tag >= 1 && static_cast<std::size_t>(tag) <= names.size()) return names[static_cast<std::size_t>(tag - 1)];
  return "#" + std::to_string(tag);
}
}  // namespace

void NumSolveWindow::KeepTypedValues() {
  for (const Row& row : rows_) {
    if (row.field == nullptr || row.field->Text() == nullptr) continue;
    const std::string typed = row.field->Text();
    if (typed.empty() || typed == row.stored) continue;
    const std::string key = TypedKey(row.tag, variables_);
    std::erase_if(unstored_, [&](const auto& kept) { return kept.first == key; });
    if (StoreValue(row.field) != 0) unstored_.emplace_back(key, typed);
  }
}

void NumSolveWindow::ClearVariableRows() {
  // A focused row field going away must not hand the focus to the
  // equation, whose focus-in would clear the rows being rebuilt.
  rebuilding_ = true;
  // The rows go whenever the equation is edited, entered or solved: a value
  // typed without Enter is stored first so that it is not lost with them.
  KeepTypedValues();
  RememberFocus(nullptr);
  // Taken out of rows_ first: removing a child may redraw the window, and
  // its drawing walks rows_, which must not hold a widget already gone.
  std::vector<Row> going;
  going.swap(rows_);
  for (Row& row : going) {
    for (Widget* w : {static_cast<Widget*>(row.radio), static_cast<Widget*>(row.field)}) {
      if (w != nullptr) Destroy(w);
    }
    for (Widget* w : row.extras) Destroy(w);
  }
  captions_.clear();
  variables_.clear();
  rebuilding_ = false;
}

void NumSolveWindow::AddRow(int tag, const char* caption, bool radio, const std::string& value, int* top,
                            bool locked) {
  const Rect& c = client;
  Row row;
  row.tag = tag;
  const int markWidth = 9;
  int left = c.left + 1;
  if (locked) {
    auto* mark = new (std::nothrow) TextLabel(Rect{S(left), S(*top), S(left + 8), S(*top + 8)}, kLockMark, 0, 0x2041);
    if (mark != nullptr) {
      Add(mark, 0);
      row.extras.push_back(mark);
    }
  }
  left += markWidth + 3;
  int right = left + 30;
  int bottom = *top + 10;
  if (radio) {
    row.radio = new (std::nothrow) RadioButton(left, *top, caption, static_cast<std::uint16_t>(tag), 0xA000);
    if (row.radio != nullptr) {
      Add(row.radio, 0);
      right = row.radio->bounds.right;
      bottom = row.radio->bounds.bottom;
    }
  } else {
    auto* label = new (std::nothrow) TextLabel(left, *top + 1, caption, 0, 0x2041, nullptr);
    if (label != nullptr) {
      // Bound labels carry a non-zero id, so only lock marks have id 0.
      label->SetId(static_cast<std::uint16_t>(tag));
      Add(label, 0);
      row.extras.push_back(label);
      right = label->bounds.right;
      bottom = std::max<int>(bottom, label->bounds.bottom);
    }
  }
  row.field = new (std::nothrow)
      NumSolveValueField(Rect{S(right + 2), S(*top), c.right, S(std::max(bottom, *top + 10))}, value.c_str(), tag);
  row.stored = value;
  if (row.field != nullptr) {
    Add(row.field, 0);
    const std::string key = TypedKey(tag, variables_);
    const auto kept = std::find_if(unstored_.begin(), unstored_.end(), [&](const auto& k) { return k.first == key; });
    if (kept != unstored_.end()) {
      row.field->SetText(kept->second.c_str());
      unstored_.erase(kept);
    }
  }
  rows_.push_back(row);
  *top = std::max(bottom, *top + 10) + 2;
}

void NumSolveWindow::BuildVariableList(bool report) {
  ClearVariableRows();
  MathEdit* edit = Equation();
  if (edit == nullptr) return;
  CalcString text;
  edit->GetFullText(text, false);
  if (text.ByteLength() == 0) return;
  std::vector<std::string> names;
  if (const int code = NumSolveListVariables(text.Text(), &names); code != 0) {
    ShowError(code, report);
    return;
  }
  BcdReal lower{}, upper{};
  if (NumSolveReadBounds(&lower, &upper) != 0) {
    if (const int code = NumSolveInitBounds(); code != 0 || NumSolveReadBounds(&lower, &upper) != 0) {
      ShowError(code != 0 ? code : 4, report);
      return;
    }
  }
  captions_.reserve(names.size() + 2);
  variables_ = names;
  int top = equationBox_->bounds.bottom + 3;
  const std::string folder = WindowCurrentFolder();
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string value;
    if (const int code = NumSolveValueText(names[i], &value); code != 0) {
      ClearVariableRows();
      ShowError(code, report);
      return;
    }
    captions_.push_back(names[i] + "=");
    const bool locked = McsIsItemLocked(folder.c_str(), names[i].c_str()) != 0;
    AddRow(static_cast<int>(i + 1), captions_.back().c_str(), true, value, &top, locked);
  }
  AddRow(kLowerRow, T(kMsgLower), false, NumSolveRealText(lower), &top, false);
  AddRow(kUpperRow, T(kMsgUpper), false, NumSolveRealText(upper), &top, false);
  // Every row of the new listing has taken back what was typed into it; a
  // text kept for a variable the equation no longer has goes, so it cannot
  // come back with a later equation that has the variable again.
  unstored_.clear();
  int chosen = solveVariable_.empty() ? 1 : 0;
  for (std::size_t i = 0; i < names.size() && chosen == 0; ++i) {
    if (names[i] == solveVariable_) chosen = static_cast<int>(i + 1);
  }
  if (chosen != 0 && Radio(chosen) != nullptr) {
    Radio(chosen)->SetSelected(true);
    if (EditString* field = Field(chosen)) {
      RememberFocus(field);
      if (GuiRoot* root = GuiGetRoot(); root != nullptr && HasStatus(gui_status::kVisible)) root->SetFocus(field);
    }
  }
}

void NumSolveWindow::Refresh() {
  BuildVariableList(true);
  // The rows now show the store as it is: this window's own stores are no
  // change to react to when it next gains the focus.
  McsTestChangedFor(kTypeCode);
  UpdateBars();
  InvalidateClient();
  if (HasStatus(gui_status::kVisible)) Draw();
}

void NumSolveWindow::UpdateBars() {
  UpdateScrollBars();
  FitFieldsToClient();
}

void NumSolveWindow::FitFieldsToClient() {
  // The fields were laid out to the client's edge before a bar took its
  // room; left as they were they would paint over the bar.
  for (const Row& row : rows_) {
    if (row.field == nullptr || row.field->bounds.right == client.right) continue;
    Rect r = row.field->bounds;
    r.right = client.right;
    row.field->Resize(r);
  }
}

void NumSolveWindow::RedrawAfterFieldSignal() {
  UpdateBars();
  InvalidateClient();
  if (HasStatus(gui_status::kVisible)) Draw();
}

EditString* NumSolveWindow::Field(int row) const {
  for (const Row& r : rows_) {
    if (r.tag == row) return r.field;
  }
  return nullptr;
}

RadioButton* NumSolveWindow::Radio(int row) const {
  for (const Row& r : rows_) {
    if (r.tag == row) return r.radio;
  }
  return nullptr;
}

int NumSolveWindow::RowOf(const Widget* field) const {
  for (const Row& r : rows_) {
    if (r.field == field) return r.tag;
  }
  return 0;
}

int NumSolveWindow::StoreEquation() {
  MathEdit* edit = Equation();
  CalcString text;
  if (edit != nullptr) edit->GetFullText(text, false);
  if (NumSolveWriteEquation(text.Text()) != 0) {
    AppShowError(4, 0);
    return 4;
  }
  if (edit != nullptr && text.ByteLength() != 0) ShowEquationFromStart(text);
  solveVariable_.clear();
  return 0;
}

void NumSolveWindow::ShowEquationFromStart(const CalcString& text) {
  MathEdit* edit = Equation();
  if (edit == nullptr || equationBox_ == nullptr) return;
  // The equation as the engine reads it, not evaluated: a text it cannot
  // read stays as typed.
  const MathNodeHandle node = AppEvalToMathNode(text, true, false, 1);
  if (node.NodeOrNull() != nullptr && !node->IsEmptyNode()) edit->InsertNode(node, false);
  // Typing left the end in view; the stored equation is read from its start.
  const int toStart = equationBox_->client.left - edit->bounds.left;
  if (toStart > 0) equationBox_->ScrollBy(toStart);
  equationBox_->FitToContent();
}

int NumSolveWindow::StoreValue(EditString* field) {
  const int tag = RowOf(field);
  if (field == nullptr || tag == 0 || field->Text() == nullptr || field->Text()[0] == '\0') return 0;
  NumSolveTarget target;
  if (tag == kLowerRow) {
    target.kind = NumSolveTarget::kLower;
  } else if (tag == kUpperRow) {
    target.kind = NumSolveTarget::kUpper;
  } else {
    if (tag < 1 || static_cast<std::size_t>(tag) > variables_.size()) return 104;
    target.name = variables_[static_cast<std::size_t>(tag - 1)];
  }
  std::string shown;
  const int code = NumSolveStoreValue(field->Text(), target, &shown);
  if (code == 0) {
    field->SetText(shown.c_str());
    for (Row& row : rows_) {
      if (row.field == field) row.stored = field->Text() != nullptr ? field->Text() : "";
    }
  }
  return code;
}

int NumSolveWindow::StoreAllValues() {
  for (const Row& row : rows_) {
    const int code = StoreValue(row.field);
    if (code != 0 && code != 47) {
      FocusField(row.field);
      return code;
    }
  }
  return 0;
}

void NumSolveWindow::FocusField(EditString* field) {
  if (field == nullptr) return;
  // A field out of view comes into it first: what is typed next must go
  // where the user sees it.
  EnsureVisible(field->bounds);
  RememberFocus(field);
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(field);
}

bool NumSolveWindow::Solve() {
  int chosen = 0;
  for (const Row& row : rows_) {
    if (row.radio != nullptr && row.radio->IsSelected()) chosen = row.tag;
  }
  if (chosen < 1 || static_cast<std::size_t>(chosen) > variables_.size()) return false;
  solveVariable_ = variables_[static_cast<std::size_t>(chosen - 1)];
  CalcString text;
  if (MathEdit* edit = Equation()) edit->GetFullText(text, false);
  lastOutcome_ = NumSolveRun(text.Text(), solveVariable_);
  const NumSolveOutcome& out = lastOutcome_;
  bool again = false;
  if (out.code == 0) {
    ShowBox(T(kMsgResult), out.resultLine.c_str(), out.differenceLine.c_str(), kOkStyle);
  } else if (out.code == 29) {
    again = NumSolveAskContinue(T(kMsgResult), out.resultLine.c_str(), out.differenceLine.c_str(), T(kMsgContinue)) ==
            1006;
  } else if (out.code == 27) {
    ShowBox(T(kMsgWarning), nullptr, T(kMsgCantSolve), kOkStyle);
    return false;
  } else {
    AppShowError(out.code, 0);
    return false;
  }
  if (out.storeError != 0) AppShowError(out.storeError, 0);
  return again;
}

void NumSolveWindow::Execute() {
  if (rows_.empty()) {
    if (StoreEquation() == 0) Refresh();
    return;
  }
  if (const int code = StoreAllValues(); code != 0) {
    AppShowError(code, 0);
    return;
  }
  bool again = true;
  while (again) {
    again = Solve();
    Refresh();
  }
}

std::uint16_t NumSolveWindow::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kFocusGained:
      if (firstFocus_) {
        firstFocus_ = false;
      } else if (McsTestChangedFor(kTypeCode) == 1) {
        if (MathEdit* edit = Equation()) {
          if (GuiRoot* root = GuiGetRoot()) root->SetFocus(edit);
        }
      }
      RefreshStatus();
      return AppWorkWindow::Message(m);
    case GuiMessage::kFocusLost:
      McsTestChangedFor(kTypeCode);
      return AppWorkWindow::Message(m);
    case app_msg::kStateChanged:
      RefreshStatus();
      return 0;
    default:
      break;
  }
  if (m.type == Sig(203, gui_signal::kClicked) || m.type == Sig(208, gui_signal::kClicked) ||
      m.type == Sig(209, gui_signal::kClicked)) {
    AppOpenWindow(GuiMessage::SignalId(m.type), nullptr, 1);
    return 0;
  }
  if (m.type == Sig(kVariableManager, gui_signal::kClicked)) {
    VarRunManager(MainWindow());
    return 0;
  }
  if (m.type == Sig(kEquationId, gui_signal::kFocusIn)) {
    if (!rebuilding_) ClearVariableRows();
    return AppWorkWindow::Message(m);
  }
  if (m.type == Sig(kEquationId, gui_signal::kClicked)) {
    if (StoreEquation() == 0) Refresh();
    return 0;
  }
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  const int row = RowOf(focus);
  if (m.type == Sig(kValueFieldId, gui_signal::kSelected) && row != 0) {
    const int above = row == kLowerRow ? static_cast<int>(variables_.size()) : row == kUpperRow ? kLowerRow : row - 1;
    if (row > 1) FocusField(Field(above));
    RedrawAfterFieldSignal();
    return 0;
  }
  if (m.type == Sig(kValueFieldId, gui_signal::kDeselected) && row != 0) {
    if (row != kUpperRow) {
      const int below = row == kLowerRow ? kUpperRow
                        : static_cast<std::size_t>(row) == variables_.size() ? kLowerRow
                                                                              : row + 1;
      FocusField(Field(below));
    }
    RedrawAfterFieldSignal();
    return 0;
  }
  if (m.type == Sig(kValueFieldId, gui_signal::kEnter) && row != 0) {
    auto* field = static_cast<EditString*>(focus);
    if (field->Text() != nullptr && field->Text()[0] != '\0') {
      if (const int code = StoreValue(field); code != 0) {
        AppShowError(code, 0);
        return 0;
      }
      if (row == kUpperRow) {
        if (root != nullptr) root->SetFocus(this);
      } else {
        const int below = row == kLowerRow ? kUpperRow
                          : static_cast<std::size_t>(row) == variables_.size() ? kLowerRow
                                                                                : row + 1;
        FocusField(Field(below));
      }
    }
    RedrawAfterFieldSignal();
    return 0;
  }
  if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalNumber(m.type) == gui_signal::kClicked) {
    switch (GuiMessage::SignalId(m.type)) {
      case kClearAll:
        if (AppConfirmClearAll() == gui_id::kOk) {
          // Clear All empties the window, not the variables: typed values
          // are stored, and what cannot be stored goes with the rows.
          ClearVariableRows();
          unstored_.clear();
          McsDeleteItem("system", "SolveEq");
          if (MathEdit* edit = Equation()) {
            edit->SelectAll();
            edit->DeleteSelectionNow();
          }
          NumSolveInitBounds();
          Refresh();
          // The value field that had the focus went with the rows: typing
          // goes on into the empty equation.
          if (MathEdit* edit = Equation()) {
            RememberFocus(edit);
            if (GuiRoot* root = GuiGetRoot()) root->SetFocus(edit);
          }
        }
        return 0;
      case kExecute:
      case kSolveButton:
        Execute();
        return 0;
      case kClearAtoZ:
        if (ShowBox(T(kMsgClearAtoZ), nullptr, T(kMsgClearAtoZAsk), 1058) == gui_id::kOk) {
          // Values typed into a-z are cleared with the stored ones; the
          // others are stored before the rows are listed anew.
          ClearVariableRows();
          std::erase_if(unstored_, [](const auto& kept) {
            return kept.first.size() == 1 && kept.first[0] >= 'a' && kept.first[0] <= 'z';
          });
          const std::string folder = WindowCurrentFolder();
          for (char letter = 'a'; letter <= 'z'; ++letter) {
            const char name[2] = {letter, 0};
            McsDeleteItem(folder.c_str(), name);
          }
          Refresh();
        }
        return 0;
      case kInitBounds:
        // Typed variable values are stored; typed bounds give way to the
        // defaults asked for.
        ClearVariableRows();
        std::erase_if(unstored_, [](const auto& kept) { return kept.first[0] == '#'; });
        NumSolveInitBounds();
        if (StoreEquation() == 0) Refresh();
        return 0;
      default:
        break;
    }
  }
  return AppWorkWindow::Message(m);
}

void NumSolveStartApplication() {
  const AppWindowRow row = AppWindowRowOf<NumSolveWindow>(kTypeCode);
  AppRegisterWindow(kTypeCode, row);
}
