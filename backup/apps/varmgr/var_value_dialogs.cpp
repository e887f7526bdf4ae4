/*
 * Turns a stored item into something to look at and shows it. VarShowValue calls VarValueOf, which
 * finds the item, picks a conversion by its type number and returns a view holding text, bitmap
 * rows or an error. The view's kind then selects one of three modal dialogs, which all get their
 * button from AddOk. Bytes read directly here are checked against the item's size first, since
 * stored sizes may not match the data.
 */
#include "backup/apps/varmgr/var_value_dialogs.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "backup/apps/varmgr/var_item_types.h"
#include "backup/apps/varmgr/var_list_entries.h"
#include "backup/apps/varmgr/var_picture.h"
#include "backup/algebra/kernel/number_text/txt_complex_format.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/matheditor/answer/answer_eval.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_value.h"
#include "backup/shell/shell_break.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/text_box.h"

namespace {

constexpr int kValueOkCaption = 93;

std::int16_t ValueShort(int v) { return static_cast<std::int16_t>(v); }

// Returns the client area without its bottom 20 pixels, which are kept for the button, so callers
// can lay their content in what is left even when the button could not be created.
Rect AddOk(DialogWindow* d) {
  const Rect& c = d->client;
  auto* ok = new (std::nothrow) TextButton(Rect{ValueShort(c.left + 54), ValueShort(c.bottom - 15), ValueShort(c.left + 93), ValueShort(c.bottom - 3)},
                                           SysMessageText(kValueOkCaption), gui_id::kOk, 0x8080);
  if (ok != nullptr) d->Add(ok, 0);
  return Rect{c.left, c.top, c.right, ValueShort(c.bottom - 20)};
}

// The text of a value the program layer can print; 0 or its error.
int ValueText(const std::uint8_t* data, std::uint32_t size, std::uint8_t type, std::string* text) {
  // The engine reads as many bytes as the record's own size word says: a
  // restored item may claim more than it holds.
  if (size < 2 || CasReadStoredExprSize(data) > size) return prg::kDataType;
  // The conversion works on a private copy with eight zero bytes after the data, so a 10-byte item
  // becomes an 18-byte buffer.
  std::vector<std::uint8_t> expr(data, data + size);
  expr.resize(size + 8, 0);
  // Type 6 has to be renamed for the program layer; type 18, the other one sent here, passes with
  // its own number.
  const int kind = type == 6 ? static_cast<int>(kValueExpression) : static_cast<int>(type);
  return PrgValueText(BcdComplex{}, expr.data(), kind, false, text);
}

// A string item holds its characters up to a NUL, and list and matrix
// items the store's element records: none of them is an engine
// expression. A list or matrix is printed as it is stored (its elements
// are not evaluated, so a name inside it stays a name); a string shows its
// characters. 0 or the error.
int NamedValueText(const char* folder, const char* storedName, std::uint8_t type, std::string* text) {
  if (type == 5) return PrgStringItemText(folder, storedName, text);
  // Takes at most eight bytes, so the copy is terminated even when the stored name fills all
  // eight.
  const std::string name(storedName, strnlen(storedName, 8));
  char* printed = CasVariableText(folder, name.c_str());
  // A null result is reported as a memory error. Otherwise the text is copied before the engine's
  // buffer is released, and every path that got a buffer frees it.
  if (printed == nullptr) return prg::kMemory;
  text->assign(printed);
  CasFree(printed);
  return 0;
}

}  // namespace

// The view starts as kNothing with no error, so each early return means there is nothing to show.
// Only a failed conversion of types 5, 6, 10, 12 and 18 sets error.
VarValueView VarValueOf(const char* folder, const char* storedName) {
  VarValueView view;
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(folder, storedName, &type, nullptr, &data, &size) != memstore::kOk || data == nullptr) return view;
  switch (type) {
    case 1:
    case 2: {
      // The item must hold the whole number before it is copied out. Copying with memcpy also
      // avoids relying on the alignment of the stored bytes.
      if (size < (type == 1 ? sizeof(BcdReal) : sizeof(BcdComplex))) return view;
      char out[128] = {};
      if (type == 1) {
        BcdReal value;
        std::memcpy(&value, data, sizeof value);
        TxtFormatReal(value, out);
      } else {
        BcdComplex value;
        std::memcpy(&value, data, sizeof value);
        TxtFormatComplex(value, out);
      }
      view.kind = VarValueView::kText;
      view.text = out;
      return view;
    }
    case 5:
    case 6:
    case 10:
    case 12:
    case 18: {
      std::string text;
      const int code = (type == 5 || type == 10 || type == 12) ? NamedValueText(folder, storedName, type, &text)
                                                 : ValueText(data, size, type, &text);
      if (code != 0) {
        // The code only tells that the conversion failed; the break poll decides which of the two
        // errors is reported.
        view.error = ShellPollBreak() != 0 ? 1 : 4;
        return view;
      }
      // Types 12 and 18 get the math display; 5, 6 and 10 come out as plain text.
      view.kind = (type == 12 || type == 18) ? VarValueView::kMath : VarValueView::kText;
      view.text = text;
      return view;
    }
    case 71:
    case 72: {
      const char* text = nullptr;
      int kind = -1;
      if (TokParseProgramHeader(data, size, type, nullptr, &text, &kind) != 0 || text == nullptr) return view;
      // The text area is bounded by the item: it ends at its NUL, the end
      // byte 0xFF, or the item's last byte.
      const char* end = reinterpret_cast<const char*>(data) + size;
      // The loop tests the bound before it reads a byte, so a text with neither end mark stops at
      // the item's last byte.
      std::size_t n = 0;
      while (text + n < end && text[n] != '\0' && static_cast<unsigned char>(text[n]) != 0xFF) ++n;
      // The copy supplies the terminating NUL that the stored text may lack, which the token
      // expansion below needs from c_str().
      std::string body(text, n);
      // Kinds 0, 2 and 3 are shown as stored, while kind 4 is tokenized and must be expanded
      // first. Any other kind leaves the view empty.
      if (kind == 0 || kind == 2 || kind == 3) {
        view.kind = VarValueView::kText;
        view.text = body;
      } else if (kind == 4) {
        std::vector<char> out(kTokLineBytes, 0);
        if (TokTokensToText(body.c_str(), out.data(), nullptr) != 0) return view;
        view.kind = VarValueView::kText;
        view.text = out.data();
      }
      return view;
    }
    case 77: {
      VarPictureSize picture;
      if (!VarReadPictureSize(data, size, &picture)) return view;
      view.kind = VarValueView::kPicture;
      view.width = picture.width;
      view.height = picture.height;
      // The size check above guarantees that this range lies inside the item. The rows are copied,
      // so the view does not depend on the store's memory while a dialog is open.
      view.rows.assign(data + 16, data + 16 + static_cast<std::size_t>(picture.height) * picture.rowBytes);
      return view;
    }
    default:
      return view;
  }
}

VarTextValueDialog::VarTextValueDialog(const char* title, const char* text)
    : DialogWindow(2, 1, title, nullptr, 2, dialog_mode::kLeaveKeyboard) {
  InitClient();
  const Rect area = AddOk(this);
  auto* box = new (std::nothrow)
      TextBox(Rect{area.left, area.top, area.right, ValueShort(area.bottom)}, 0, 0xA402, text != nullptr ? text : "", 1000);
  if (box != nullptr) Add(box, 0);
}

// Keeps its own copy of the view, because Draw needs the rows each time the window is painted.
VarPictureDialog::VarPictureDialog(const char* title, const VarValueView& picture)
    : DialogWindow(2, 1, title, nullptr, 2, dialog_mode::kLeaveKeyboard), picture_(picture) {
  InitClient();
  AddOk(this);
}

void VarPictureDialog::Draw() {
  // The window is drawn first so that the bitmap lands on top of it.
  DialogWindow::Draw();
  BeginDraw();
  const int rowBytes = (picture_.width + 7) / 8;
  const int maxX = client.right - client.left;
  // The same 20 pixels that AddOk reserves are left out, so a tall picture is cut off above the
  // button.
  const int maxY = client.bottom - 20 - client.top;
  for (int y = 0; y < picture_.height && y <= maxY; ++y) {
    for (int x = 0; x < picture_.width && x <= maxX; ++x) {
      // The leftmost pixel is the highest bit. In a picture 10 wide, x = 9 and y = 1 reads byte 1
      // * 2 + 1 = 3 with mask 0x40. Clear bits are not painted.
      const std::uint8_t byte = picture_.rows[static_cast<std::size_t>(y) * rowBytes + x / 8];
      if ((byte & (0x80 >> (x % 8))) == 0) continue;
      DrawRect(Rect{ValueShort(client.left + x), ValueShort(client.top + y), ValueShort(client.left + x), ValueShort(client.top + y)},
               ColorSet(1, 1, ColorSet::kFilled), 0);
    }
  }
  EndDraw();
}

VarMathValueDialog::VarMathValueDialog(const char* title, const char* text)
    : DialogWindow(2, 1, title, nullptr, 2, dialog_mode::kLeaveKeyboard) {
  InitClient();
  const Rect area = AddOk(this);
  auto* edit = new (std::nothrow) MathEdit(Rect{ValueShort(area.left + 2), ValueShort(area.top + 2), ValueShort(area.right - 2), ValueShort(area.bottom - 2)},
                                           false, 0, true, 3072, 3072);
  // Without the edit the dialog still opens, with just its button.
  if (edit == nullptr) return;
  Add(edit, 0);
  edit->InsertNode(AppEvalToMathNode(CalcString(text != nullptr ? text : ""), false, false, 0), false);
}

void VarShowValue(const char* folder, const char* storedName) {
  // This view must outlive the modal run below, since the text dialogs are given pointers into its
  // string.
  const VarValueView view = VarValueOf(folder, storedName);
  if (view.error != 0) {
    AppShowError(view.error, 0);
    return;
  }
  char title[9];
  VarDisplayName(storedName, title);
  DialogWindow* dialog = nullptr;
  switch (view.kind) {
    case VarValueView::kText: dialog = new (std::nothrow) VarTextValueDialog(title, view.text.c_str()); break;
    case VarValueView::kMath: dialog = new (std::nothrow) VarMathValueDialog(storedName, view.text.c_str()); break;
    case VarValueView::kPicture: dialog = new (std::nothrow) VarPictureDialog(storedName, view); break;
    case VarValueView::kNothing: break;
  }
  // Null here means either nothing to show or a failed allocation. The dialog destroys itself
  // after the run, so it must come from new and must not be used afterwards.
  if (dialog != nullptr) dialog->RunModalAndDestroy();
}
