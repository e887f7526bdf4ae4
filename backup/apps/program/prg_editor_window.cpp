/*
 * Puts a program item's text into a pane, read-only or for editing, and writes edits back to the
 * item. The constructor reads the body through ReadBody and makes one of two widgets: text_ points
 * to whichever was made, while edit_ is set only for editing and so serves as the test for that
 * mode. Message drives the rest: the widget's changed signal sets modified_, a successful Save
 * clears it, and AskSave consults it on closing. A viewed text goes through KeepShownText instead,
 * before the base class handles the message. PrgOpenTextView chooses the pane for a new view.
 */
#include "backup/apps/program/prg_editor_window.h"

#include <cstring>
#include <new>

#include "backup/apps/program/prg_edit_text.h"
#include "backup/apps/program/prg_output_window.h"
#include "backup/apps/program/prg_shown_name.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/program/prg_store_program.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/status_bar.h"
#include "backup/widgets/text_box.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr char kWorkFolder[] = "@APLWORK";
constexpr std::uint16_t kViewStyle = 0xB002;
constexpr std::uint8_t kTextScrollMode = 0x02;
constexpr int kTitleField = 1;
constexpr int kTitleWidth = 130;
constexpr int kTextFileMessage = 34;
constexpr std::uint16_t kEditStyle = 0x1102;
constexpr int kWarningTitle = 450;
constexpr int kSaveChangesText = 1131;
constexpr std::uint16_t kYesNoStyle = 0xC2;
constexpr std::uint8_t kInUseFlag = 0x02;

PrgEditorWindow::SaveQuestion saveQuestion = nullptr;

std::uint16_t AskWithBox() {
  auto* box = new (std::nothrow)
      MessageWindow(SysMessageText(kWarningTitle), SysMessageText(kSaveChangesText), kYesNoStyle, 0, nullptr, nullptr);
  // With no memory for the box the answer counts as Cancel, so AskSave keeps the window and the
  // edits are not lost.
  if (box == nullptr) return PrgEditorWindow::kCancelId;
  return box->RunModalAndDestroy();
}

// The item's parameter text, or empty when the item is gone.
std::string StoredParameters(const char* folder, const char* name) {
  const char* parameters = nullptr;
  int kind = 0;
  if (TokFunctionKind(folder, name, &parameters, nullptr, &kind) != 0 || parameters == nullptr) return {};
  // The text is returned as a copy, so Save does not lean on this pointer while it rewrites the
  // same item.
  return parameters;
}

// The body of a readable program item, copied within the item's bytes;
// false when the item is missing, of another type, or has no text.
bool ReadBody(const char* folder, const char* name, std::string* body, int* kindCode, std::uint32_t* kindWord) {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(folder, name, &type, nullptr, &data, &size) != 0 || type != memstore::kItemTypeProgram) return false;
  // The kind word is read from bytes 8 to 11, so an item shorter than 12 bytes is refused before
  // that load.
  if (size < 12) return false;
  const char* text = nullptr;
  if (TokParseProgramHeader(data, size, type, nullptr, &text, kindCode) != 0) return false;
  *kindWord = memstore::LoadLe32(data + 8);
  // From here on a false return leaves *kindWord already filled; only *body is still untouched.
  if (*kindCode == memstore::kProgramKindNoText || text == nullptr) return false;
  const auto* start = reinterpret_cast<const std::uint8_t*>(text);
  // The length passed to memchr is data + size - start, which is meaningful only while start lies
  // inside the item.
  if (start < data || start >= data + size) return false;
  // The search stops at the item's end: with 40 bytes and the text at offset 30 it looks at 10
  // bytes, and a text without a zero among them is refused.
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(start, 0, static_cast<std::size_t>(data + size - start)));
  if (end == nullptr) return false;
  body->assign(text, static_cast<std::size_t>(end - start));
  return true;
}

}  // namespace

void PrgEditorWindow::SetSaveQuestion(SaveQuestion question) { saveQuestion = question; }

PrgEditorWindow::PrgEditorWindow(const Rect& bounds, AppMainWindow* main, const char* folder, const char* name,
                                 bool viewOnly)
    : AppWorkWindow(bounds, nullptr, nullptr, main) {
  SetTypeCode(kTypeCode);
  // Both arrays have 9 zeroed bytes and at most 8 are copied, so the last zero always ends the
  // string; a longer name is cut to 8 bytes.
  if (folder != nullptr) std::strncpy(folder_, folder, 8);
  if (name != nullptr) std::strncpy(name_, name, 8);
  std::string body;
  shown_ = ReadBody(folder_, name_, &body, &kindCode_, &kindWord_);
  // A body past the widget's limit would be shown cut, so it is only
  // viewed: saving it from the window would lose its end.
  viewOnly_ = viewOnly || !shown_ || body.size() > kMaxTextBytes;
  if (shown_ && body.size() > kMaxTextBytes) body.resize(kMaxTextBytes);
  if (shown_ && viewOnly_) {
    text_ = new (std::nothrow) TextBox(geo::Inflate(client, 1), 0, kViewStyle, body.c_str(), kMaxTextBytes);
  } else if (shown_) {
    edit_ = new (std::nothrow) PrgEditText(geo::Inflate(client, 1), kEditId, kEditStyle, body.c_str(), kMaxTextBytes);
    text_ = edit_;
  }
  if (text_ != nullptr) {
    text_->SetScrollMode(kTextScrollMode);
    Add(text_, 0);
  }
}

PrgEditorWindow::~PrgEditorWindow() = default;

std::string PrgEditorWindow::ShownText() const {
  if (text_ == nullptr || text_->Text() == nullptr) return {};
  return text_->Text();
}

std::string PrgEditorWindow::Title() const {
  // Just the kept text is titled by another name: first the stored one, then the system message,
  // then an empty string if there is no message either.
  if (std::strcmp(name_, kPrgShownTextItem) != 0) return name_;
  char shownName[9] = {};
  if (PrgReadShownName(shownName)) return shownName;
  const char* text = SysMessageText(kTextFileMessage);
  return text != nullptr ? text : "";
}

void PrgEditorWindow::KeepShownText() {
  // Hiding and then quitting both lead here, so kept_ lets the text be stored once per window.
  if (kept_ || text_ == nullptr || edit_ != nullptr) return;
  kept_ = true;
  const std::string text = ShownText();
  PrgStoreProgram(kWorkFolder, kPrgShownTextItem, kindCode_, text.c_str(), "");
  PrgWriteShownName(name_);
}

int PrgEditorWindow::Save() {
  // The store call takes the parameter text along with the body, so it is read back from the item
  // first; passing an empty one would drop it.
  const std::string parameters = StoredParameters(folder_, name_);
  const std::string text = ShownText();
  const int code = PrgStoreProgram(folder_, name_, kindCode_, text.c_str(), parameters.c_str());
  // A failed store leaves the flag set, so the edits still count as unsaved.
  if (code == 0) modified_ = false;
  return code;
}

int PrgEditorWindow::AskSave() {
  if (modified_ && edit_ != nullptr) {
    const std::uint16_t answer = saveQuestion != nullptr ? saveQuestion() : AskWithBox();
    if (answer == kCancelId) return 1;
    // Yes stores only while the item still exists. If it was deleted meanwhile, closing does not
    // make it again and the edits are dropped.
    if (answer == kYesId && McsFindItem(folder_, name_, nullptr, nullptr, nullptr, nullptr) == 0) {
      if (const int code = Save(); code != 0) {
        AppShowError(code, 0);
        return 1;
      }
    }
  }
  // Any answer but Cancel gets here unless the store failed. Clearing the flag keeps a second
  // closing message from asking again.
  modified_ = false;
  return 0;
}

std::uint16_t PrgEditorWindow::Message(GuiMessage& m) {
  if (m.type == GuiMessage::SignalType(kVariableManagerId, gui_signal::kClicked)) {
    PrgOpenVariableManager(MainWindow());
    InvalidateRect(bounds);
    return 0;
  }
  if (m.type == GuiMessage::SignalType(kEditId, PrgEditText::kChangedSignal)) {
    modified_ = true;
    return 0;
  }
  const bool closing = m.type == GuiMessage::kQuit || m.type == kCloseSignal;
  if (viewOnly_ && text_ != nullptr && (closing || m.type == GuiMessage::kHide)) {
    // The shown text is kept before the view goes.
    KeepShownText();
    return AppWorkWindow::Message(m);
  }
  // The base class does not see a closing message in this mode; the sender gets 1 to stay or 0 to
  // go. A hide message is not closing and passes on without a question.
  if (closing) return static_cast<std::uint16_t>(AskSave() == 1 ? 1 : 0);
  if (m.type == GuiMessage::kFocusGained) {
    // The base class handles the focus first, so the move to the top comes after whatever it does.
    // Later focus messages leave the caret where the user put it.
    const std::uint16_t result = AppWorkWindow::Message(m);
    if (edit_ != nullptr && firstFocus_) {
      edit_->ScrollTo(0);
      edit_->SetCaret(0);
      InvalidateRect(bounds);
    }
    firstFocus_ = false;
    return result;
  }
  if (m.type == kSaveRequest && edit_ != nullptr && shown_) {
    std::uint8_t flags = 0;
    if (McsGetItemFlags(folder_, name_, &flags) == 0) {
      // The bit is cleared even when nothing was edited, and before the store: flags 0x03 become
      // 0x01. A failed Save shows no message here, but modified_ stays set, so closing still asks.
      McsSetItemFlags(folder_, name_, static_cast<std::uint8_t>(flags & ~kInUseFlag));
      if (modified_) Save();
    }
    return AppWorkWindow::Message(m);
  }
  if (m.type == GuiMessage::SignalType(kSaveCommandId, 8) && edit_ != nullptr && shown_) {
    if (!modified_) return 0;
    if (const int code = Save(); code != 0) AppShowError(code, 0);
    return 0;
  }
  return AppWorkWindow::Message(m);
}

void PrgEditorWindow::Resize(const Rect& r) {
  AppWorkWindow::Resize(r);
  // The text is sized from the bounds member, not from r, so the base class has to run first.
  if (text_ != nullptr) text_->Resize(geo::Inflate(bounds, 1));
  InvalidateRect(bounds);
}

::StatusBar* PrgEditorWindow::CreateStatusBar() { return new (std::nothrow)::StatusBar(); }

void PrgEditorWindow::InitStatusBar(::StatusBar* bar) {
  if (bar == nullptr) return;
  bar->AddField(kTitleWidth, kTitleField, Title().c_str());
}

void PrgEditorWindow::AfterCreateChildren() { PrgAddVariableManagerButton(this); }

int PrgOpenTextView(const char* folder, const char* name) {
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return 0;
  main->SplitPanes();
  AppWorkWindow* active = main->MenuOwner();
  const Rect rect = active != nullptr ? active->bounds : app_layout::kWholeRect;
  auto* window = new (std::nothrow) PrgEditorWindow(rect, main, folder, name, true);
  if (window == nullptr) return 0;
  // An editor window in the active pane gives way to the new view; any other window keeps its pane
  // and the text goes into the opposite one.
  if (active != nullptr && active->TypeCode() == PrgEditorWindow::kTypeCode) {
    main->ReplaceWindow(active, window, 1);
  } else {
    main->SetPane(active != nullptr ? main->OtherPane(active) : nullptr, window, 1);
  }
  window->InvalidateRect(window->bounds);
  window->Draw();
  return 0;
}
