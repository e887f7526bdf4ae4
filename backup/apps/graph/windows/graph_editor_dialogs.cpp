// The dialogs of the graph functions.

#include "backup/apps/graph/windows/graph_editor_dialogs.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/editor/graph_function_row.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/windows/graph_dialog_parts.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/bridge/expression_handle.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Builds the modal dialogs in which a graph line's style, its relation, a function template's
// numbers and the controller's ranges are chosen. Each constructor loads the current values into
// radio buttons or value fields, and Message acts on the buttons and on the field signals that a
// GraphRowsPanel hands on. On a confirming button the input is checked and stored first, and only
// then does the click go to DialogWindow::Message. A return of 0 instead holds the click back, so
// the dialog stays open for a correction. Fields that fail GraphParseValueText get the focus.
constexpr std::uint16_t kBuiltInFieldStyle = 0x2102;
constexpr std::uint16_t kBuiltInFieldLength = 3072;
constexpr int kControllerNameLength = 8;
// One bit per signal number; 1 << 2 lets through signal 2, the one that leads to
// RestoreEmptyField.
constexpr std::uint16_t kDialogFieldSignals = (1u << 2) | (1u << 11) | (1u << 12) | (1u << 13);

bool SignalOf(const GuiMessage& m, std::uint16_t id, int n) { return m.type == GuiMessage::SignalType(id, n); }

// Null text and an empty string both count as empty, so Text() can be used directly once this has
// returned false.
bool EmptyField(const ValueEditLine* field) { return field->Text() == nullptr || field->Text()[0] == '\0'; }

// Radio buttons spanning the client less 3 pixels each side, 9 high, the
// first 10 rows below the client top, 10 apart.
// The buttons end `rightInset` pixels inside the client area: a button
// paints its whole rectangle, so whatever the dialog draws beside it must
// lie outside.
std::vector<RadioButton*> AddRadioColumn(DialogWindow* dialog, std::initializer_list<std::pair<int, int>> rows,
                                         int selectedId, int rightInset = 3) {
  std::vector<RadioButton*> buttons;
  const Rect& c = dialog->client;
  int top = c.top + 10;
  for (const auto& [caption, id] : rows) {
    // The last row is part of the rectangle, so top + 8 gives nine rows and the step of 10 leaves
    // one row free. With a client top of 20 the first two buttons cover rows 30 to 38 and 40 to
    // 48.
    auto* b = new RadioButton(geo::Make(c.left + 3, top, c.right - rightInset, top + 8), GraphMessageText(caption),
                              static_cast<std::uint16_t>(id), gui_button::kEnabled);
    dialog->Add(b, 0);
    // An id that matches no row leaves the whole column unselected, and SelectedOf then returns
    // null until the user picks a button.
    if (id == selectedId) b->SetSelected(true);
    buttons.push_back(b);
    top += 10;
  }
  return buttons;
}

RadioButton* SelectedOf(const std::vector<RadioButton*>& buttons) {
  for (RadioButton* b : buttons) {
    if (b->IsSelected()) return b;
  }
  return nullptr;
}

#define GRAPH_DOT "\xEE\x92"
// The position here is the template index: entry 0 uses the parameters a and b, entry 1 uses a to
// c, the others a to d. A new entry must use consecutive letters from a and agree with
// GraphBuiltInParameterCount, because the dialog derives letters from field numbers.
const char* const kBuiltInTexts[kBuiltInTemplates] = {
    "y=a" GRAPH_DOT "x+b",
    "y=a" GRAPH_DOT "x^2+b" GRAPH_DOT "x+c",
    "y=a" GRAPH_DOT "x^3+b" GRAPH_DOT "x^2+c" GRAPH_DOT "x+d",
    "y=a" GRAPH_DOT "sin(b" GRAPH_DOT "x+c)+d",
    "y=a" GRAPH_DOT "cos(b" GRAPH_DOT "x+c)+d",
    "y=a" GRAPH_DOT "tan(b" GRAPH_DOT "x+c)+d",
    "y=a" GRAPH_DOT "log(b" GRAPH_DOT "x+c)+d",
    "y=a" GRAPH_DOT "ln(b" GRAPH_DOT "x+c)+d",
    "y=a" GRAPH_DOT "\xEE\x02^(b" GRAPH_DOT "x+c)+d",
    "y=a^(b" GRAPH_DOT "x+c)+d",
    "y=a/(b" GRAPH_DOT "x+c)+d",
};
#undef GRAPH_DOT

// The controller's six system variables in value order.
constexpr std::uint16_t kControllerCodes[6] = {0xE426, 0xE427, 0xE428, 0xE429, 0xE42A, 0xE42B};

std::string ModifyName(int element) {
  std::uint8_t bytes[12] = {};
  int kind = 0;
  // An element that can't be read gives an empty name, which Store refuses until the user types
  // one.
  if (McsGetListElement("system", "Modify", sizeof bytes, static_cast<std::uint32_t>(element), &kind, bytes) != 0) {
    return "";
  }
  // Twelve bytes that may lack a NUL; shown cut to eight characters.
  const std::size_t n = strnlen(reinterpret_cast<const char*>(bytes), kControllerNameLength);
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

}  // namespace

// ---- line style ----

namespace {

// One line-style icon beside its button; as a child of the dialog it is
// drawn again whenever the dialog's children are.
class GraphLineStyleIconWidget : public Widget {
 public:
  // x + 30 and y + 8 are the last column and row, so the icon is 31 wide and 9 high, as high as
  // the radio button beside it.
  GraphLineStyleIconWidget(int x, int y, int style) : Widget(geo::Make(x, y, x + 30, y + 8), 0, 0), style_(style) {}
  void Draw() override {
    if (!HasStatus(gui_status::kVisible)) return;
    BeginDraw();
    GraphDrawLineStyleIcon(this, bounds.left, bounds.top, style_);
    EndDraw();
  }

 private:
  int style_;
};

}  // namespace

GraphPlotTypeDialog::GraphPlotTypeDialog(std::uint8_t* style)
    : DialogWindow(1, 1, GraphMessageText(740), nullptr, 2, 2), style_(style) {
  InitClient();
  GraphAddDialogButtons(this, 30, {{93, gui_id::kOk}, {94, gui_id::kCancel}});
  // The style is the offset from kFirstId, so style 2 selects the button with id 1282. With a null
  // pointer style 0 is shown, and OK has nowhere to store the choice.
  const int current = style != nullptr ? *style : 0;
  buttons_ = AddRadioColumn(this,
                            {{699, kFirstId}, {732, kFirstId + 1}, {741, kFirstId + 2}, {742, kFirstId + 3},
                             {743, kFirstId + 4}, {744, kFirstId + 5}},
                            kFirstId + current, kIconInset + 1);
  // Icon s starts on the same row as button s. The buttons end at client.right - 34 and the icons
  // start at client.right - 33, so neither paints over the other.
  for (int s = 0; s < 6; ++s) {
    Add(new GraphLineStyleIconWidget(client.right - kIconInset, client.top + 10 + 10 * s, s), 0);
  }
}


std::uint16_t GraphPlotTypeDialog::Message(GuiMessage& m) {
  if (SignalOf(m, gui_id::kOk, gui_signal::kClicked)) {
    RadioButton* chosen = SelectedOf(buttons_);
    // With no button selected the OK click is dropped and the caller's style keeps its old value.
    if (chosen == nullptr) return 0;
    if (style_ != nullptr) *style_ = static_cast<std::uint8_t>(chosen->id - kFirstId);
  }
  return DialogWindow::Message(m);
}

// ---- relation ----

GraphRelationTypeDialog::GraphRelationTypeDialog(int* kind)
    : DialogWindow(1, 1, GraphMessageText(719), nullptr, 2, 2), kind_(kind) {
  InitClient();
  GraphAddDialogButtons(this, 30, {{93, gui_id::kOk}, {94, gui_id::kCancel}});
  const int current = kind != nullptr ? *kind : kPlotY;
  // The codes of the two sides interleave (3126 is an x-kind between the y-kinds 3123 and 3127),
  // so a range test can't separate them and each y-kind is named. A code that is in neither list
  // ends up in the x column with no button selected.
  const bool yKind = current == 3123 || current == 3127 || current == 3129 || current == 3131 || current == 3133;
  if (yKind) {
    buttons_ = AddRadioColumn(this, {{720, 3123}, {724, 3127}, {725, 3129}, {726, 3131}, {727, 3133}}, current);
  } else {
    buttons_ = AddRadioColumn(this, {{723, 3126}, {728, 3128}, {729, 3130}, {730, 3132}, {731, 3134}}, current);
  }
}

std::uint16_t GraphRelationTypeDialog::Message(GuiMessage& m) {
  if (SignalOf(m, gui_id::kOk, gui_signal::kClicked)) {
    RadioButton* chosen = SelectedOf(buttons_);
    if (chosen == nullptr) return 0;
    // The button ids are the kind codes themselves, so no conversion is needed: the third y button
    // stores 3129.
    if (kind_ != nullptr) *kind_ = chosen->id;
  }
  return DialogWindow::Message(m);
}

// ---- Built-In ----

const char* GraphBuiltInTemplate(int index) {
  // An index outside 0 to 10 gives an empty string instead of reading past the table.
  return index >= 0 && index < kBuiltInTemplates ? kBuiltInTexts[index] : "";
}

// The index isn't checked: whatever is not 0 or 1 counts as four parameters. The result must not
// exceed 4, the size of values_ in the dialog.
int GraphBuiltInParameterCount(int index) { return index == 0 ? 2 : index == 1 ? 3 : 4; }

BuiltInFunctionDialog::BuiltInFunctionDialog(int index, CalcString* result)
    : DialogWindow(1, 0, GraphMessageText(762), nullptr, 2, 3),
      result_(result),
      index_(std::clamp(index, 0, kBuiltInTemplates - 1)) {
  InitClient();
  GraphAddDialogButtons(this, 30, {{93, gui_id::kOk}, {94, gui_id::kCancel}});
  // The caller's string holds the bare template from here on; a successful Finish replaces it with
  // the simplified text.
  if (result_ != nullptr) result_->InitFromText(GraphBuiltInTemplate(index_));
  const Rect c = client;
  auto* label = new TextLabel(c.left + 5, c.top + 2, GraphBuiltInTemplate(index_), 0, 0x2041, nullptr);
  Add(label, 0);
  // The panel fills the space between the template label and the button row; the 19 rows left at
  // the bottom keep it clear of the buttons.
  panel_ = new GraphRowsPanel(geo::Make(c.left, label->bounds.bottom + 1, c.right, c.bottom - 19));
  Add(panel_, 0);
  const Rect p = panel_->bounds;
  for (int i = 0; i < GraphBuiltInParameterCount(index_); ++i) {
    // Parameter i is the letter i places after a, so i = 2 gives the label "c:" and the field id
    // 3002. Finish and Message count on the same rule.
    const char name[3] = {static_cast<char>('a' + i), ':', '\0'};
    auto* l = new TextLabel(p.left + 5, p.top + 15 + 15 * i, name, 0, 0x2041, nullptr);
    panel_->Add(l, 0);
    auto* field = new ValueEditLine(geo::Make(l->bounds.right, p.top + 13 + 15 * i, p.right - 6, p.top + 26 + 15 * i), "",
                                    static_cast<std::uint16_t>(3000 + i), kBuiltInFieldStyle, kBuiltInFieldLength);
    field->SetSignalMask(kDialogFieldSignals);
    panel_->Add(field, 0);
    fields_.push_back(field);
  }
  if (!fields_.empty()) GuiGetRoot()->SetFocus(fields_.front());
}

Widget* BuiltInFunctionDialog::DefaultFocusChild() {
  return fields_.empty() ? DialogWindow::DefaultFocusChild() : fields_.front();
}

void BuiltInFunctionDialog::MoveFocus(int from, int delta, bool enter) {
  // A target outside the fields is ignored, except that enter on the last field gives the focus to
  // the dialog itself. The panel scrolls first, so the field is in view when it takes the focus.
  const int to = from + delta;
  if (to >= 0 && to < FieldCount()) {
    panel_->ShowChild(fields_[static_cast<std::size_t>(to)]);
    GuiGetRoot()->SetFocus(fields_[static_cast<std::size_t>(to)]);
    // Reached by navigation: typing replaces the field's text.
    fields_[static_cast<std::size_t>(to)]->SetEntered(true);
  } else if (delta > 0 && enter) {
    GuiGetRoot()->SetFocus(this);
  }
}

bool BuiltInFunctionDialog::Finish() {
  // First pass: each field must hold a real number before the result is touched. The first field
  // that fails gets the focus, an empty one without a message, and result_ stays as it was.
  for (int i = 0; i < FieldCount(); ++i) {
    ValueEditLine* field = fields_[static_cast<std::size_t>(i)];
    if (EmptyField(field)) {
      GuiGetRoot()->SetFocus(field);
      return false;
    }
    if (const int code = GraphParseValueText(field->Text(), &values_[i], true); code != 0) {
      AppShowError(code, 0);
      GuiGetRoot()->SetFocus(field);
      return false;
    }
  }
  std::string text = GraphBuiltInTemplate(index_);
  // Each parameter adds one substitution, so the first template with a = 2 and b = 3 ends in
  // "|a=2|b=3". The numbers come from values_, not from the text in the fields.
  for (int i = 0; i < FieldCount(); ++i) {
    ExpressionHandle value;
    value.InitFromReal(values_[i]);
    text += "|";
    text += static_cast<char>('a' + i);
    text += "=";
    text += value.ToText().Text();
  }
  ExpressionHandle simplified;
  simplified.InitFromText(text.c_str(), 0);
  // The names are protected for this one evaluation and released straight after it, so that later
  // evaluations are not affected.
  AppProtectXY();
  AppProtectNamePair("a", "b");
  AppProtectNamePair("c", "d");
  simplified.Evaluate();
  AppClearProtectedNames();
  if (result_ != nullptr) *result_ = simplified.ToText();
  return true;
}

std::uint16_t BuiltInFunctionDialog::Message(GuiMessage& m) {
  if (SignalOf(m, gui_id::kOk, gui_signal::kClicked)) {
    if (!Finish()) return 0;
    return DialogWindow::Message(m);
  }
  for (int i = 0; i < FieldCount(); ++i) {
    const auto id = static_cast<std::uint16_t>(3000 + i);
    if (SignalOf(m, id, gui_signal::kEnter)) {
      ValueEditLine* field = fields_[static_cast<std::size_t>(i)];
      // An empty field is passed over here, since Finish asks for it on OK. A filled one must
      // parse before the focus moves on, and its text is then replaced by the display form.
      if (!EmptyField(field)) {
        BcdReal v{};
        if (const int code = GraphParseValueText(field->Text(), &v, true); code != 0) {
          AppShowError(code, 0);
          GuiGetRoot()->SetFocus(field);
          return 0;
        }
        values_[i] = v;
        field->SetText(GraphDisplayReal(v).c_str());
        field->InvalidateBounds();
        field->Draw();
      }
      MoveFocus(i, 1, true);
      return 0;
    }
    // The selected and deselected signals serve as steps to the previous and the next field. They
    // pass enter as false, so a step past either end does nothing.
    if (SignalOf(m, id, gui_signal::kSelected)) {
      MoveFocus(i, -1, false);
      return 0;
    }
    if (SignalOf(m, id, gui_signal::kDeselected)) {
      MoveFocus(i, 1, false);
      return 0;
    }
  }
  return DialogWindow::Message(m);
}

// ---- Graph Controller ----

GraphControllerDialog::GraphControllerDialog() : DialogWindow(1, 0, GraphMessageText(749), nullptr, 2, 4) {
  InitClient();
  GraphAddDialogButtons(this, 7, {{753, kModify}, {100, kSet}, {94, gui_id::kCancel}});
  // Slots 0 to 2 hold start, end and step for the first name, slots 3 to 5 those for the second;
  // kControllerCodes must keep that order.
  for (int i = 0; i < 6; ++i) GraphReadSystemReal(kControllerCodes[i], &values_[i]);
  const Rect c = client;
  auto* title = new TextLabel(c.left + 5, c.top + 2, GraphMessageText(751), 0, 0x2041, nullptr);
  Add(title, 0);
  // Both buttons are sized from their captions and placed from the right edge of what precedes
  // them, so a longer text moves the rest along instead of running into it.
  const int autoWidth = TextWidth(GraphMessageText(114), GuiDefaultFont()) + 12;
  auto_ = new RadioButton(geo::Make(title->bounds.right + 7, c.top + 1, title->bounds.right + 7 + autoWidth, c.top + 9),
                          GraphMessageText(114), 2500, gui_button::kEnabled);
  Add(auto_, 0);
  const int manualWidth = TextWidth(GraphMessageText(134), GuiDefaultFont()) + 12;
  manual_ = new RadioButton(geo::Make(auto_->bounds.right + 7, c.top + 1, auto_->bounds.right + 7 + manualWidth, c.top + 9),
                            GraphMessageText(134), 2501, gui_button::kEnabled);
  Add(manual_, 0);
  (GraphGetControllerAuto() != 0 ? auto_ : manual_)->SetSelected(true);

  panel_ = new GraphRowsPanel(geo::Make(c.left, c.top + 11, c.right, c.bottom - 19));
  Add(panel_, 0);
  const Rect p = panel_->bounds;
  // Line labels: Dynamic, Start, End, Step, twice; the widest decides
  // where the fields begin. Each field is 11 rows, so that its text stands
  // clear of its frames, and shares its bottom frame row with the next
  // field's top; a label sits on its field's text baseline.
  const int captions[8] = {752, 717, 715, 802, 752, 717, 715, 802};
  std::vector<TextLabel*> labels;
  int widest = 0;
  for (int line = 0; line < 8; ++line) {
    const int indent = line % 4 == 0 ? 5 : 15;
    auto* l = new TextLabel(p.left + indent, p.top + 2 + 10 * line, GraphMessageText(captions[line]), 0, 0x2041, nullptr);
    panel_->Add(l, 0);
    labels.push_back(l);
    widest = std::max<int>(widest, l->bounds.right);
  }
  // The fields need a second loop because the widest label is known only after all eight are
  // measured.
  for (int line = 0; line < 8; ++line) {
    const bool nameLine = line % 4 == 0;
    const char* prefix = !nameLine ? ":" : line == 0 ? "\xEE\x88\xEE\x86:" : "\xEE\x85\xEE\x87:";
    auto* colon = new TextLabel(widest + 1, p.top + 2 + 10 * line, prefix, 0, 0x2041, nullptr);
    panel_->Add(colon, 0);
    const std::string text = nameLine ? ModifyName(line / 4) : GraphDisplayReal(values_[ValueSlot(line)]);
    auto* field = new ValueEditLine(geo::Make(colon->bounds.right + 1, p.top + 10 * line, p.right - 6, p.top + 10 + 10 * line),
                                    text.c_str(), nameLine ? kNameId : kValueId, kBuiltInFieldStyle,
                                    nameLine ? kControllerNameLength : kBuiltInFieldLength);
    field->SetSignalMask(kDialogFieldSignals);
    panel_->Add(field, 0);
    fields_.push_back(field);
  }
  GuiGetRoot()->SetFocus(fields_.front());
}

Widget* GraphControllerDialog::DefaultFocusChild() { return fields_.front(); }

// The value fields share one id and the name fields another, so the id can't tell the line; the
// sending widget does. A source that is no field gives -1.
int GraphControllerDialog::LineOf(const Widget* source) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i] == source) return static_cast<int>(i);
  }
  return -1;
}

void GraphControllerDialog::MoveFocus(int from, int delta, bool enter) {
  const int to = from + delta;
  if (to >= 0 && to < static_cast<int>(fields_.size())) {
    panel_->ShowChild(fields_[static_cast<std::size_t>(to)]);
    GuiGetRoot()->SetFocus(fields_[static_cast<std::size_t>(to)]);
    // Reached by navigation: typing replaces the field's text.
    fields_[static_cast<std::size_t>(to)]->SetEntered(true);
  } else if (delta > 0 && enter) {
    GuiGetRoot()->SetFocus(this);
  }
}

// A field with text checked and taken over; false after an error shown
// (the field then has the focus).
bool GraphControllerDialog::TakeField(int line, bool showAgain) {
  ValueEditLine* field = fields_[static_cast<std::size_t>(line)];
  // An empty field passes and leaves its old number in values_, which Store then writes back
  // unchanged.
  if (EmptyField(field)) return true;
  if (line % 4 == 0) {
    char name[32] = {};
    std::strncpy(name, field->Text(), sizeof name - 1);
    // A name is only checked here; it stays in the field, and Store reads it from there.
    if (AppShowNameError(name) != 0) {
      GuiGetRoot()->SetFocus(field);
      return false;
    }
    return true;
  }
  BcdReal v{};
  if (const int code = GraphParseValueText(field->Text(), &v, true); code != 0) {
    AppShowError(code, 0);
    GuiGetRoot()->SetFocus(field);
    return false;
  }
  values_[ValueSlot(line)] = v;
  if (showAgain) {
    field->SetText(GraphDisplayReal(v).c_str());
    field->InvalidateBounds();
    field->Draw();
  }
  return true;
}

// Checks everything before anything is written.
bool GraphControllerDialog::Store() {
  // TakeField overwrites values_ slot by slot, so a failure further down would leave old and new
  // numbers mixed. Each early return below puts this copy back.
  BcdReal saved[6];
  std::copy(std::begin(values_), std::end(values_), saved);
  for (int line = 0; line < 8; ++line) {
    if (line % 4 == 0) continue;
    if (!TakeField(line, false)) {
      std::copy(std::begin(saved), std::end(saved), values_);
      return false;
    }
  }
  for (int line : {0, 4}) {
    ValueEditLine* field = fields_[static_cast<std::size_t>(line)];
    char name[32] = {};
    std::strncpy(name, field->Text() != nullptr ? field->Text() : "", sizeof name - 1);
    // Unlike a value, a name may not be empty; it is refused here without a message.
    if (name[0] == '\0' || AppShowNameError(name) != 0) {
      GuiGetRoot()->SetFocus(field);
      std::copy(std::begin(saved), std::end(saved), values_);
      return false;
    }
  }
  // The two variables must differ. Neither text can be null at this point, because the loop above
  // has turned away empty names.
  if (std::strcmp(fields_[0]->Text(), fields_[4]->Text()) == 0) {
    AppShowError(38, 0);
    GuiGetRoot()->SetFocus(fields_[4]);
    std::copy(std::begin(saved), std::end(saved), values_);
    return false;
  }
  GraphSetControllerAuto(auto_->IsSelected() ? 1 : 0);
  // Slots 2 and 5 are the two steps, which are stored without a sign: a typed -0.5 is written as
  // 0.5.
  for (int step : {2, 5}) {
    if (BcdValSign(values_[step]) < 0) values_[step] = BcdValNegate(values_[step]);
  }
  for (int i = 0; i < 6; ++i) GraphWriteSystemReal(kControllerCodes[i], values_[i]);
  for (int element : {0, 1}) {
    std::uint8_t bytes[12] = {};
    const char* text = fields_[static_cast<std::size_t>(element * 4)]->Text();
    std::memcpy(bytes, text, std::min<std::size_t>(std::strlen(text), kControllerNameLength));
    McsSetListElement("system", "Modify", sizeof bytes, static_cast<std::uint32_t>(element), 5, bytes);
  }
  return true;
}

// Signal 2: the first empty field from the bottom gets its stored text back.
void GraphControllerDialog::RestoreEmptyField() {
  for (int line = 7; line >= 0; --line) {
    ValueEditLine* field = fields_[static_cast<std::size_t>(line)];
    if (!EmptyField(field)) continue;
    // A number comes from values_, which includes entries already taken over with enter, while a
    // name is read again from the stored list.
    const std::string text = line % 4 == 0 ? ModifyName(line / 4) : GraphDisplayReal(values_[ValueSlot(line)]);
    field->SetText(text.c_str());
    field->InvalidateBounds();
    field->Draw();
    return;
  }
}

std::uint16_t GraphControllerDialog::Message(GuiMessage& m) {
  if (SignalOf(m, kModify, gui_signal::kClicked) || SignalOf(m, kSet, gui_signal::kClicked)) {
    if (!Store()) return 0;
    return DialogWindow::Message(m);
  }
  // This is matched by id before the line is looked up, as RestoreEmptyField searches the lines
  // itself.
  if (SignalOf(m, kValueId, gui_signal::kFocusOut) || SignalOf(m, kNameId, gui_signal::kFocusOut)) {
    RestoreEmptyField();
    return 0;
  }
  const int line = LineOf(m.source);
  if (line >= 0 && GuiMessage::IsSignal(m.type)) {
    const int n = GuiMessage::SignalNumber(m.type);
    if (n == gui_signal::kEnter) {
      // When the text is refused, TakeField has already put the focus back on this field, so the
      // move must not happen.
      if (TakeField(line, true)) MoveFocus(line, 1, true);
      return 0;
    }
    if (n == gui_signal::kSelected) {
      MoveFocus(line, -1, false);
      return 0;
    }
    if (n == gui_signal::kDeselected) {
      MoveFocus(line, 1, false);
      return 0;
    }
  }
  return DialogWindow::Message(m);
}

int GraphRunControllerDialogWindow() {
  auto* dialog = new (std::nothrow) GraphControllerDialog();
  // A dialog that can't be allocated answers like a cancelled one, so the caller needs no extra
  // case.
  if (dialog == nullptr) return gui_id::kCancel;
  GuiGetRoot()->Add(dialog, 1);
  // The dialog is destroyed by this call, so the pointer must not be used after it.
  return dialog->RunModalAndDestroy();
}
