// The conics editor window, its forms dialog and its factory row.

#include "backup/apps/tables/conics/conics_window.h"

#include <new>
#include <vector>

#include "backup/apps/graph/conics/conic_items.h"
#include "backup/apps/graph/conics/conics_graph_window.h"
#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/tables/conics/conics_form_picture.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/answer/answer_eval.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// This and the next number go to AppShowError: this one when an equation cannot be put into a
// form, the next when the equation cannot be written.
constexpr int kConicsCantTransform = 72;
constexpr int kConicsOutOfMemory = 4;
// The dialog's radio buttons take consecutive ids from here, and the chosen row is the id minus
// this number.
constexpr std::uint16_t kConicsRadioFirst = 1280;
// The command ids serve as tool button ids, picture keys and menu codes alike, so a button and a
// menu entry with the same id reach the same branch of Message.
constexpr std::uint16_t kConicsInsertForm = 3099;
constexpr std::uint16_t kConicsFit = 3100;
constexpr std::uint16_t kConicsClearAll = 3158;
// Also the window type that DrawCommand opens.
constexpr std::uint16_t kConicsDraw = 3098;

struct ConicsFormRow {
  const char* text;
  int form;
};

// The order is that of the dialog's rows, so a radio button's index picks both template and form
// number. The numbers are those conicsForm and the sketches use and do not follow the row: row 4
// is form 7. A template shown in the picture needs a glyph for each character, which the last row,
// with its f, g and comma, does not have.
constexpr ConicsFormRow kConicsForms[11] = {
    {"x=A*(y-K)^2+H", 2},
    {"x=A*y^2+B*y+C", 3},
    {"y=A*(x-H)^2+K", 4},
    {"y=A*x^2+B*x+C", 5},
    {"(x-H)^2+(y-K)^2=R^2", 7},
    {"A*x^2+A*y^2+B*x+C*y+D=0", 8},
    {"(x-H)^2/A^2+(y-K)^2/B^2=1", 9},
    {"(x-H)^2/A^2-(y-K)^2/B^2=1", 11},
    {"(y-K)^2/A^2-(x-H)^2/B^2=1", 12},
    {"A*x^2+B*x*y+C*y^2+D*x+E*y+F=0", 1},
    {"f(x,y)=g(x,y)", 0},
};

// Labels and buttons get an empty text instead of null when a message number has no text.
const char* ConicsMessageText(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

// The message type is derived from the id: 3099 gives 16 * 3099 + 136 = 49720. Type and code must
// both match.
bool IsEditorClick(const GuiMessage& m, int id) {
  return m.type == static_cast<std::uint16_t>(16 * id + 136) && m.code == id;
}

}  // namespace

// A row outside 0..10 gives an empty template here, while ConicsFormNumber returns such a row
// unchanged.
const char* ConicsFormTemplate(int row) { return row >= 0 && row <= 10 ? kConicsForms[row].text : ""; }
int ConicsFormNumber(int row) { return row >= 0 && row <= 10 ? kConicsForms[row].form : row; }

// Allocations that fail leave a null pointer and the window goes on without that part, which is
// why the other methods test Edit() before using it.
ConicsWindow::ConicsWindow(const Rect& pane, AppMainWindow* main) : AppWorkWindow(pane, nullptr, nullptr, main) {
  SetTypeCode(kConicsWindowType);
  const Rect& c = client;
  label_ = new (std::nothrow) TextLabel(c.left, c.top, ConicsMessageText(852), 0, 0x4041, nullptr);
  if (label_ != nullptr) Add(label_, 0);
  entry_ = new (std::nothrow)
      MathEntryBox(GuiPoint{c.left, static_cast<std::int16_t>(c.top + 13)},
                   GuiPoint{static_cast<std::int16_t>(c.right - 11), c.bottom}, 0, kConicsEntryId, 1, false, 3072, 3072);
  // Fills the entry before it is added to the window.
  Load();
  SetScrollMode(2);
  if (entry_ != nullptr) {
    Add(entry_, 0);
    // Enter (signal 8) of the equation reaches the window.
    if (MathEdit* edit = Edit()) edit->SetSignalMask(static_cast<std::uint16_t>(edit->signalMask | 0x0100));
  }
}

ConicsWindow::~ConicsWindow() {
  // Leaving the application keeps what was typed; a failure here cannot
  // be shown any more, and the stored equation stays as it was.
  Save(false);
}

MathEdit* ConicsWindow::Edit() const { return entry_ != nullptr ? entry_->Edit() : nullptr; }

// The linear text of the whole equation, which is the form that is stored, evaluated and shown
// again; empty when there is no edit.
std::string ConicsWindow::EquationText() const {
  MathEdit* edit = Edit();
  if (edit == nullptr) return {};
  CalcString text;
  edit->GetFullText(text, false);
  return text.Text();
}

::StatusBar* ConicsWindow::CreateStatusBar() { return new ModeStatusBar(0); }

AppToolBar* ConicsWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  bar->SetButtonShape(ToolButtonShape{21, 15, gui_type::kBitmapButton});
  // Each id selects the picture as well as the message the button sends.
  for (std::uint16_t id : {kConicsDraw, kConicsInsertForm, kConicsFit, std::uint16_t{1905}, std::uint16_t{1904}}) {
    bar->AddToRow(new BitmapButton(0, 0, &ConicsIconPicture(id), id, 0x8000, 1), 0);
  }
  return bar;
}

// The tables are static because they point to each other and the returned pointer is used after
// this call. A row with a null text ends each table.
const MenuFullItem* ConicsWindow::MenuPart() {
  constexpr std::uint16_t on = gui_menu::kEnabled;
  // Each table is read from its end: entries stand last first.
  static const MenuFullItem edit[] = {{"", 48, kConicsClearAll, on, nullptr},
                                      {"", -1, 0, gui_menu::kSeparator, nullptr},
                                      {"", 47, 1030, on, nullptr},
                                      {"", 46, 1028, on, nullptr},
                                      {"", 45, 1027, on, nullptr},
                                      {"", 44, 1026, on, nullptr},
                                      {nullptr, 0, 0, 0, nullptr}};
  static const MenuFullItem form[] = {{"", 853, kConicsInsertForm, on, nullptr}, {nullptr, 0, 0, 0, nullptr}};
  static const MenuFullItem fit[] = {{"", 854, kConicsFit, on, nullptr}, {nullptr, 0, 0, 0, nullptr}};
  static const MenuFullItem bar[] = {{"", 851, 0, on, fit},
                                     {"", 130, 0, on, form},
                                     {"", 41, 0, on, edit},
                                     {nullptr, 0, 0, 0, nullptr}};
  return bar;
}

// Shows the text as a two-dimensional expression if it evaluates to a usable node, otherwise as
// plain text, so an unfinished equation remains visible and editable. An empty text skips the
// evaluation and takes the plain way.
void ConicsWindow::ShowNode(const std::string& text) {
  MathEdit* edit = Edit();
  if (edit == nullptr) return;
  const CalcString shown(text.c_str());
  MathNodeHandle node;
  if (!text.empty()) node = AppEvalToMathNode(shown, true, false, 1);
  if (node.NodeOrNull() != nullptr && !node->IsEmptyNode()) {
    edit->InsertNode(node, false);
  } else {
    edit->InsertText(shown, false);
  }
  // The caret goes after the last position of the shown expression; the
  // linear text's length is no position in the two-dimensional node.
  if (edit->IsReady()) edit->CollapseTo(true);
}

void ConicsWindow::Load() {
  std::string stored;
  // An item of another type is no equation: the entry starts empty.
  if (ConicsReadEquation(&stored) != ConicsEqStatus::kFound) stored.clear();
  ShowNode(stored);
}

// Returns 0 or the store's error code. With report false a failure shows no message box, as the
// destructor needs.
int ConicsWindow::Save(bool report) {
  const std::string text = EquationText();
  if (text.empty()) {
    // An empty equation is stored as no item at all, which Load then shows as an empty entry.
    McsDeleteItem("system", kConicsEqName);
    return 0;
  }
  // The text and at least one NUL, in whole words. The new equation is
  // written over the old one rather than after deleting it, and a failed
  // write only reports the error: the stored equation and the one typed in
  // the edit both stay, so a full store never costs the person either.
  std::vector<std::uint8_t> data((text.size() + 4) & ~std::size_t{3}, 0);
  // The 13 characters of "x=A*(y-K)^2+H" give (13 + 4) & ~3 = 16 bytes with three NULs; a text of
  // 12 also gets 16, so that a NUL always follows it.
  std::copy(text.begin(), text.end(), data.begin());
  const int code = McsWriteItem("system", kConicsEqName, kConicsEqType, static_cast<std::uint32_t>(data.size()),
                                data.data());
  if (code != 0 && report) AppShowError(kConicsOutOfMemory, 0);
  return code;
}

// Sends the typed text through ShowNode again, which turns linear input into its two-dimensional
// form when it evaluates.
void ConicsWindow::Reformat() {
  ShowNode(EquationText());
  InvalidateBounds();
  Draw();
}

// Reads the store again, since the equation may have changed while the window was inactive. This
// replaces the content of the entry, so typed text has to be saved when the window is left.
void ConicsWindow::OnMenuOwnerGained() {
  AppWorkWindow::OnMenuOwnerGained();
  active_ = true;
  Load();
  InvalidateBounds();
  Draw();
}

// Saves when the window is left, unless DrawCommand has just done so. The flag skips one save
// only: it is set back to 1 here for the next time.
void ConicsWindow::OnMenuOwnerLost() {
  if (saveFlag_ == 1) {
    Save(true);
  } else {
    saveFlag_ = 1;
  }
  active_ = false;
  AppWorkWindow::OnMenuOwnerLost();
}

// The equation is stored before the graph window opens, and a failed save stops the command. An
// empty equation stops it too, after Save has removed the stored item.
bool ConicsWindow::DrawCommand() {
  SysBusyClockStart();
  Reformat();
  if (Save(true) != 0) return false;
  if (EquationText().empty()) return false;
  // Set before the window opens, so that OnMenuOwnerLost already finds it when the new window
  // takes over.
  saveFlag_ = 0;
  AppOpenWindow(kConicsDraw, nullptr, 1);
  return true;
}

void ConicsWindow::InsertForm(int row) {
  ShowNode(ConicsFormTemplate(row));
  InvalidateBounds();
  Draw();
}

// Returns 0 and replaces the text, or returns an error number and leaves the text as it was.
int ConicsWindow::FitToForm(std::string* text, int row) {
  // A text that would change the command around it is refused before it is
  // evaluated; like any other text the engine cannot rewrite, it cannot be
  // put into the form.
  if (!ConicsIsOneExpression(*text)) return kConicsCantTransform;
  int code = 0;
  // For row 4 the command is conicsForm(text,7): the form number goes in, not the row.
  const std::string answer = ConicsText(
      ConicsEvaluate("conicsForm(" + *text + "," + std::to_string(ConicsFormNumber(row)) + ")", ConicsProtect::kNone,
                     &code));
  if (code != 0) return kConicsCantTransform;
  // The equation is one element of the answer list; an empty element counts as a failed rewrite.
  const std::string rewritten = GraphListElementText(answer, 7);
  if (rewritten.empty()) return kConicsCantTransform;
  *text = rewritten;
  return 0;
}

// Works on a copy of the equation, so a failed fit leaves the entry untouched. The result is only
// shown here; it reaches the store with the next save.
int ConicsWindow::FitCommand(int row) {
  std::string text = EquationText();
  if (text.empty()) return 0;
  if (const int code = FitToForm(&text, row); code != 0) {
    AppShowError(code, 0);
    return code;
  }
  ShowNode(text);
  InvalidateBounds();
  Draw();
  return 0;
}

// Each message handled here returns 0 and goes no further; the rest go to the base window.
std::uint16_t ConicsWindow::Message(GuiMessage& m) {
  if (IsEditorClick(m, kConicsWindowType)) {
    AppOpenWindow(kConicsWindowType, nullptr, 1);
    return 0;
  }
  if (m.type == app_msg::kStateChanged) {
    // Only these two state changes refresh the modes in the status bar, but other state changes
    // end here as well.
    if (m.code == 1907 || m.code == 1911) {
      if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
    }
    return 0;
  }
  if (m.type == 3848) {
    UpdateScrollBars();
    InvalidateBounds();
    Draw();
    return 0;
  }
  // Signal 8 is the one whose mask bit, 0x0100 = 1 << 8, the constructor switched on. It acts only
  // while the equation has the focus, and then formats before saving.
  if (m.type == GuiMessage::SignalType(kConicsEntryId, 8)) {
    if (GuiGetRoot()->Focus() == Edit()) {
      Reformat();
      Save(true);
    }
    return 0;
  }
  if (IsEditorClick(m, kConicsDraw)) {
    DrawCommand();
    return 0;
  }
  if (IsEditorClick(m, kConicsInsertForm)) {
    // The dialog destroys itself when it ends, so the choice is written to this local through the
    // pointer. It is used only after OK.
    int row = 0;
    auto* dialog = new ConicsFormDialog(&row);
    GuiGetRoot()->Add(dialog, 1);
    if (dialog->RunModalAndDestroy() == gui_id::kOk) InsertForm(row);
    return 0;
  }
  if (IsEditorClick(m, kConicsFit)) {
    // Without an equation there is nothing to fit, so the dialog does not open.
    if (EquationText().empty()) return 0;
    int row = 0;
    auto* dialog = new ConicsFormDialog(&row);
    GuiGetRoot()->Add(dialog, 1);
    if (dialog->RunModalAndDestroy() == gui_id::kOk) FitCommand(row);
    return 0;
  }
  // Shows the stored equation again; text typed since the last save is replaced by it.
  if (m.type == 50072) {
    Load();
    InvalidateBounds();
    Draw();
    return 0;
  }
  if (IsEditorClick(m, kConicsClearAll)) {
    // Clears the entry only after the person confirms. The stored item goes with the next save,
    // which finds an empty text.
    if (AppConfirmClearAll() == gui_id::kOk) {
      ShowNode("");
      InvalidateBounds();
      Draw();
    }
    return 0;
  }
  return AppWorkWindow::Message(m);
}

// ---- the forms dialog ----

ConicsFormDialog::ConicsFormDialog(int* row)
    : DialogWindow(3, 0, ConicsMessageText(850), nullptr, 2, 2), row_(row) {
  const Rect c = client;
  auto* ok = new (std::nothrow) TextButton(geo::Make(c.left + 30, c.bottom - 15, c.left + 68, c.bottom - 4),
                                           ConicsMessageText(93), gui_id::kOk, 0x8080);
  auto* cancel = new (std::nothrow) TextButton(geo::Make(c.left + 76, c.bottom - 15, c.left + 114, c.bottom - 4),
                                               ConicsMessageText(94), gui_id::kCancel, 0x8080);
  for (TextButton* b : {ok, cancel}) {
    if (b == nullptr) continue;
    b->status &= static_cast<std::uint16_t>(~0x40);
    Add(b, 0);
  }
  // Each button is 15 pixels high and starts 16 below the one before: row 3 runs from top + 59 to
  // top + 74. The step must equal the picture's row height, or sketches and buttons drift apart.
  for (int i = 0; i < kConicsFormRows; ++i) {
    auto* radio = new (std::nothrow)
        RadioButton(geo::Make(c.left + 3, c.top + 11 + 16 * i, c.right - 3, c.top + 26 + 16 * i), "",
                    static_cast<std::uint16_t>(kConicsRadioFirst + i), 0x8000);
    if (radio == nullptr) continue;
    radio->status &= static_cast<std::uint16_t>(~0x40);
    // One row is selected from the start, so OK has a choice to report even if the person picks
    // nothing.
    if (i == 0) radio->SetSelected(true);
    Add(radio, 0);
  }
}

// On OK the selected row is stored before the base class handles the message: id 1284 gives row 4.
// Cancel goes straight to the base class and leaves the caller's row unchanged.
std::uint16_t ConicsFormDialog::Message(GuiMessage& m) {
  if (m.type == GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked)) {
    for (Widget* w = FirstChild(); w != nullptr; w = w->NextSibling()) {
      // The children include the OK and Cancel buttons, so the type is checked before the cast.
      if (w->TypeCode() != gui_type::kRadioButton) continue;
      auto* radio = static_cast<RadioButton*>(w);
      if (radio->IsSelected()) {
        *row_ = radio->id - kConicsRadioFirst;
        return DialogWindow::Message(m);
      }
    }
    // With no button selected the click is swallowed and the base class never sees it.
    return 0;
  }
  return DialogWindow::Message(m);
}

// The picture of the forms beside the radio buttons, one form every 16
// rows.
void ConicsFormDialog::Draw() {
  // The picture belongs to the dialog's own drawing block: drawn after that
  // block has ended, it would reach no pixel.
  BeginDraw();
  // The base class draws first and the picture goes on top; its 0 pixels are transparent, so the
  // radio buttons beneath stay visible.
  DialogWindow::Draw();
  DrawBitmap(client.left + 12, client.top + 10, &ConicsFormPicture());
  EndDraw();
}

// Registers the editor under its type code and the conics graph windows along with it, so one call
// covers both.
void ConicsRegisterWindows() {
  const AppWindowRow row = AppWindowRowOf<ConicsWindow>(kConicsWindowType);
  AppRegisterWindow(kConicsWindowType, row);
  ConicsGraphRegisterWindows();
}
