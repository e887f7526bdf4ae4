/*
 * Turns a command id into a small form, and the form's contents into argument text. The
 * constructor looks the id up in two tables, one for commands with a fixed set of fields and one
 * for commands with radio variants, and hands the result to Build, which creates the controls and
 * picks the first variant. ChooseVariant decides which fields are attached to the window, and the
 * list it stores drives both the focus movement and the text collected on OK. The numeric request
 * is engine state outside the dialog and changes as soon as a variant is chosen, not on OK.
 */
#include "backup/apps/main/interactive_param_dialog.h"

#include <algorithm>
#include <new>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/gui_root.h"

namespace {

using Field = InteractiveParamDialog::Field;
using Variant = InteractiveParamDialog::Variant;

// Brace initialisation of a Rect rejects a computed int as narrowing, so coordinates are cast here
// first.
std::int16_t S(int v) { return static_cast<std::int16_t>(v); }

// Field keeps only a pointer to its default text, so these arrays must live as long as any field
// list that names them.
const char kMinusInfinity[] = "-\xEE\x05";
const char kInfinity[] = "\xEE\x05";
const char kTolerance[] = "1\xEE\x03-5";

// Rows with one or two fields are short and rows with three to five are tall, which DialogRect
// turns into 66 or 130. ChooseVariant uses a field's position as an index into arrays of
// kMaxFields, so a row may not list more than five.
struct Kind {
  int id;
  bool tall;
  std::vector<Field> fields;
};

// Dialogs of the base kind: the command's fields, top to bottom.
const std::vector<Kind>& BaseKinds() {
  // Built on the first call and kept until the program ends, so the pointers FindBaseKind returns
  // into it stay valid.
  static const std::vector<Kind> kinds = {
      {501, false, {{1269, "0"}, {1270, "0"}}},
      {502, false, {{1268, "x"}, {1268, "y"}}},
      {503, false, {{1267, "x"}}},
      {504, false, {{1267, ""}}},
      {505, false, {{1280, ""}}},
      {506, false, {{1279, ""}, {1278, ""}}},
      {507, false, {{1280, ""}}},
      {508, false, {{1280, ""}}},
      {509, true, {{1268, "x"}, {1279, ""}, {1278, ""}}},
      {510, false, {{1268, "x"}, {1276, ""}}},
      {511, false, {{1268, "x"}, {1276, ""}}},
      {512, true, {{1268, "x"}, {1271, ""}, {1276, "0"}}},
      {515, true, {{1268, "x"}, {1274, ""}, {1273, ""}}},
      {516, true, {{1268, "x"}, {1274, ""}, {1273, ""}}},
      {517, true, {{1268, "x"}, {1276, ""}, {1277, "0"}}},
      {520, true, {{1285, ""}, {1286, ""}, {1287, ""}, {1288, ""}, {1289, ""}}},
      {521, false, {{1279, "1"}, {1278, ""}}},
      {522, false, {{1284, "-1"}}},
      {523, false, {{1283, "-1"}}},
      {524, false, {{1282, ""}}},
      {525, false, {{1280, ""}}},
      {526, true, {{1268, "x"}, {1279, ""}, {1278, ""}, {1281, "1"}}},
      {529, false, {{1291, "x"}}},
      {539, false, {{1294, ""}}},
      {540, true, {{1311, "1"}, {1312, "1"}, {1295, ""}, {1296, ""}}},
      {542, false, {{1301, ""}, {1302, ""}}},
      {543, true, {{1292, ""}, {1301, ""}, {1302, ""}}},
      {544, false, {{1292, ""}, {1293, ""}}},
      {545, false, {{1293, ""}, {1293, ""}}},
      {546, false, {{1299, ""}, {1300, ""}}},
      {547, false, {{1297, ""}, {1298, ""}}},
      {548, false, {{1303, ""}}},
      {549, false, {{1280, ""}}},
      {550, false, {{1280, ""}}},
      {551, false, {{1280, ""}}},
      {556, false, {{1280, ""}}},
      {557, false, {{1280, ""}}},
      {558, false, {{1280, ""}}},
      {559, false, {{1280, ""}}},
      {560, false, {{1268, ""}, {1310, ""}}},
  };
  return kinds;
}

// The commands with variants: their fields and radio variants.
bool VariantKind(int id, std::vector<Field>* fields, std::vector<Variant>* variants) {
  // The position of a field in the list fixes its id and its vertical slot, and the variants refer
  // to it by that index.
  if (id == 519) {  // diff
    *fields = {{1268, "x"}, {1271, "1"}, {1272, ""}};
    *variants = {{1313, {0, 1}, -1}, {1314, {0, 1, 2}, -1}};
  } else if (id == 518) {  // the integral
    *fields = {{1268, "x"}, {1274, ""}, {1273, ""}, {1275, kTolerance}};
    *variants = {{1315, {0}, -1}, {1316, {0, 1, 2}, -1}, {1317, {0, 1, 2, 3}, -1}};
  } else if (id == 513 || id == 514) {  // fMax, fMin
    *fields = {{1268, "x"}, {1279, kMinusInfinity}, {1278, kInfinity}, {1275, "4"}};
    *variants = {{id == 513 ? 1320 : 1318, {0, 1, 2}, 0}, {id == 513 ? 1321 : 1319, {0, 1, 2, 3}, 1}};
  } else if ((id >= 530 && id <= 538) || (id >= 552 && id <= 555)) {
    // Ids 530 to 536 take caption 1290, 537 and 538 take 1280, and 552 to 555 take 1304. The first
    // variant shows no field, so its argument text is just ")".
    const int caption = id <= 536 ? 1290 : id <= 538 ? 1280 : 1304;
    *fields = {{caption, ""}};
    *variants = id <= 538 ? std::vector<Variant>{{1322, {}, -1}, {1323, {0}, -1}}
                          : std::vector<Variant>{{1326, {}, -1}, {1327, {0}, -1}};
  } else if (id == 527 || id == 528) {
    *fields = {{1268, "x"}, {1280, ""}, {1268, "x"}};
    *variants = {{1322, {0}, -1}, {1323, {1, 2}, -1}};
  } else if (id == 541) {
    *fields = {{1292, ""}, {1293, ""}, {1294, ""}};
    *variants = {{1324, {0}, -1}, {1325, {1, 2}, -1}};
  } else if (id == 561) {
    *fields = {{1309, ""}, {1309, ""}, {1309, ""}};
    *variants = {{1334, {0}, -1}, {1335, {1, 2}, -1}};
  } else if (id == 563) {  // solve
    *fields = {{1268, "x"}, {1305, "0"}, {1274, kMinusInfinity}, {1273, kInfinity}};
    *variants = {{1328, {0}, 0}, {1329, {0, 1, 2, 3}, 1}};
  } else if (id == 562) {  // dSolve
    *fields = {{1307, ""}, {1308, ""}, {1309, ""}, {1309, ""}};
    *variants = {{1331, {0, 1}, -1}, {1332, {0, 1, 2, 3}, -1}};
  } else {
    return false;
  }
  return true;
}

const Kind* FindBaseKind(int id) {
  for (const Kind& k : BaseKinds()) {
    if (k.id == id) return &k;
  }
  return nullptr;
}

// An id without a base row, such as 519, gets the tall size: below two radio buttons its third
// field ends 70 under the client top, too low for the short one.
Rect DialogRect(int id) {
  const Kind* k = FindBaseKind(id);
  return Rect{5, 0, 154, static_cast<std::int16_t>(k != nullptr && !k->tall ? 66 : 130)};
}

}  // namespace

bool InteractiveNumericRequest() { return CasNumericRequest() != 0; }
void InteractiveSetNumericRequest(bool on) { CasSetNumericRequest(on ? 1 : 0); }

bool InteractiveHasParamDialog(int id) {
  std::vector<Field> fields;
  std::vector<Variant> variants;
  return FindBaseKind(id) != nullptr || VariantKind(id, &fields, &variants);
}

// The argument pointer is kept and written later by Message, so the string must outlive the
// dialog's run; with null no text is stored.
InteractiveParamDialog::InteractiveParamDialog(int id, const char* name, std::string* argument)
    : DialogWindow(0, 0, name, nullptr, 2, dialog_mode::kLeaveKeyboard), id_(id), argument_(argument) {
  Resize(DialogRect(id));
  FitKeyboard();
  InitClient();
  std::vector<Field> fields;
  std::vector<Variant> variants;
  if (const Kind* k = FindBaseKind(id)) {
    fields = k->fields;
    // A base command gets one variant that lists every field, so the later steps need no separate
    // case for it.
    Variant all;
    for (std::size_t i = 0; i < fields.size(); ++i) all.shown.push_back(static_cast<int>(i));
    Build(fields, {all});
  } else if (VariantKind(id, &fields, &variants)) {
    Build(fields, variants);
  }
}

InteractiveParamDialog::~InteractiveParamDialog() {
  // Hidden fields and captions are not children: they are freed here.
  for (int i = 0; i < param::kMaxFields; ++i) {
    // An attached control is left to the window; the Parent test keeps it from being freed twice.
    if (fields_[i] != nullptr && fields_[i]->Parent() == nullptr) delete fields_[i];
    if (labels_[i] != nullptr && labels_[i]->Parent() == nullptr) delete labels_[i];
  }
}

// Creates the controls of all variants once. Fields and captions stay detached until ChooseVariant
// attaches them, and hiding one does not destroy it. A failed allocation leaves a null slot.
void InteractiveParamDialog::Build(const std::vector<Field>& fields, const std::vector<Variant>& variants) {
  variants_ = variants;
  const Rect c = client;
  int top = c.top + 5;
  if (variants.size() > 1) {
    for (std::size_t v = 0; v < variants.size() && v < 3; ++v) {
      radios_[v] = new (std::nothrow) RadioButton(c.left + 5, c.top + 13 * static_cast<int>(v),
                                                  SysMessageText(variants[v].radioMessage),
                                                  static_cast<std::uint16_t>(param::kFirstRadioId + v), 0x8041);
      if (radios_[v] != nullptr) Add(radios_[v], 0);
    }
    // The fields start below the last radio button: 13 + 15 = 28 under the client top with two
    // variants, 26 + 15 = 41 with three.
    top = c.top + 13 * static_cast<int>(std::min<std::size_t>(variants.size(), 3) - 1) + 15;
  }
  for (std::size_t i = 0; i < fields.size() && i < static_cast<std::size_t>(param::kMaxFields); ++i) {
    // The slot follows the field's index, not its place among the shown ones, so a variant showing
    // fields 1 and 2 leaves the first slot blank.
    const int y = top + 15 * static_cast<int>(i);
    labels_[i] = new (std::nothrow) TextLabel(c.left + 5, y + 2, SysMessageText(fields[i].captionMessage), 0, 0x41, nullptr);
    fields_[i] = new (std::nothrow) EditString(Rect{S(c.left + 67), S(y), S(c.left + 145), S(y + 12)},
                                               fields[i].defaultText, static_cast<std::uint16_t>(param::kFirstFieldId + i),
                                               0x102, 0x0C00, 1);
  }
  for (int k = 0; k < 2; ++k) {
    const int x = c.left + 30 + 46 * k;
    auto* b = new (std::nothrow) TextButton(Rect{S(x), S(c.bottom - 15), S(x + 39), S(c.bottom - 3)},
                                            SysMessageText(k == 0 ? 93 : 94), k == 0 ? gui_id::kOk : gui_id::kCancel, 0x8080);
    if (b == nullptr) continue;
    b->RemoveStatus(gui_status::kSelectable);
    Add(b, 0);
  }
  ChooseVariant(0);
}

void InteractiveParamDialog::ChooseVariant(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= variants_.size()) return;
  const Variant& v = variants_[static_cast<std::size_t>(index)];
  for (int i = 0; i < param::kMaxFields; ++i) {
    const bool show = std::find(v.shown.begin(), v.shown.end(), i) != v.shown.end();
    for (Widget* w : {static_cast<Widget*>(labels_[i]), static_cast<Widget*>(fields_[i])}) {
      if (w == nullptr) continue;
      if (!show && w->Parent() == this) Remove(w, 0);
    }
  }
  // Shown fields are attached from the highest id down, so that the
  // first child is the lowest.
  for (auto it = v.shown.rbegin(); it != v.shown.rend(); ++it) {
    const int i = *it;
    if (labels_[i] != nullptr && labels_[i]->Parent() == nullptr) Add(labels_[i], 0);
    if (fields_[i] != nullptr && fields_[i]->Parent() == nullptr) Add(fields_[i], 0);
  }
  shown_ = v.shown;
  // Build picks variant 0, so merely opening solve, fMin or fMax clears a request left from
  // before; their second variant sets it.
  if (v.numericRequest >= 0) InteractiveSetNumericRequest(v.numericRequest == 1);
  if (RadioButton* radio = RadioAt(index)) radio->SetSelected(true);
  // Invalidating alone leaves the new captions and field frames undrawn
  // until something else repaints the dialog: draw them now (the detached
  // ones are painted over with the client).
  InvalidateClient();
  if (HasStatus(gui_status::kVisible)) Draw();
}

// Empty fields leave no gap: diff's second variant with "x", "1" and an empty third field gives
// ",x,1)", and with all fields empty the text is ")".
std::string InteractiveParamDialog::ArgumentText(bool withCommas) const {
  std::string text;
  for (int i : shown_) {
    const EditString* field = fields_[i];
    if (field == nullptr || field->Text() == nullptr || field->Text()[0] == '\0') continue;
    if (withCommas) text += ",";
    text += field->Text();
  }
  if (withCommas) text += ")";
  return text;
}

// With fields 1 and 2 shown, field 1 is at position 0; a hidden field gives -1.
int InteractiveParamDialog::ShownPosition(const Widget* field) const {
  for (std::size_t p = 0; p < shown_.size(); ++p) {
    if (fields_[shown_[p]] == field) return static_cast<int>(p);
  }
  return -1;
}

// A position outside the shown list gives the focus to the dialog itself, which is how Enter
// leaves the last field.
void InteractiveParamDialog::FocusShown(int position) {
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr) return;
  if (position < 0 || static_cast<std::size_t>(position) >= shown_.size()) {
    root->SetFocus(this);
    return;
  }
  root->SetFocus(fields_[shown_[static_cast<std::size_t>(position)]]);
}

std::uint16_t InteractiveParamDialog::Message(GuiMessage& m) {
  for (int r = 0; r < 3; ++r) {
    if (radios_[r] != nullptr && m.type == GuiMessage::SignalType(static_cast<std::uint16_t>(param::kFirstRadioId + r),
                                                                  gui_signal::kSelected)) {
      ChooseVariant(r);
      return DialogWindow::Message(m);
    }
  }
  if (GuiMessage::IsSignal(m.type)) {
    const std::uint16_t id = GuiMessage::SignalId(m.type);
    const int n = GuiMessage::SignalNumber(m.type);
    if (id >= param::kFirstFieldId && id < param::kFirstFieldId + param::kMaxFields &&
        (n == gui_signal::kSelected || n == gui_signal::kDeselected || n == gui_signal::kEnter)) {
      const int last = LastField();
      const int at = ShownPosition(fields_[id - param::kFirstFieldId]);
      if (at >= 0 && last >= 0) {
        // Here kSelected steps up and kDeselected steps down, both wrapping: with three fields
        // shown, up from 0 goes to 2 and down from 2 goes to 0. Enter steps down without wrapping.
        if (n == gui_signal::kSelected) FocusShown(at > 0 ? at - 1 : last);
        if (n == gui_signal::kDeselected) FocusShown(at < last ? at + 1 : 0);
        if (n == gui_signal::kEnter) FocusShown(at < last ? at + 1 : -1);
      }
    }
  }
  if (m.type == GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked) && argument_ != nullptr) {
    // The text is stored before the base class handles the click, so it is ready when the run
    // ends. Without an OK click the string stays untouched.
    const bool joiner = id_ == 556 || id_ == 557 || id_ == 558;
    *argument_ = ArgumentText(!joiner);
  }
  return DialogWindow::Message(m);
}
