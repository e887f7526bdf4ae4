#include "backup/apps/program/prg_editor_window.h"

#include <cstring>
#include <new>

#include "backup/apps/program/prg_output_window.h"
#include "backup/apps/program/prg_shown_name.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/program/prg_store_program.h"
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

// The body of a readable program item, copied within the item's bytes;
// false when the item is missing, of another type, or has no text.
bool ReadBody(const char* folder, const char* name, std::string* body, int* kindCode, std::uint32_t* kindWord) {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(folder, name, &type, nullptr, &data, &size) != 0 || type != memstore::kItemTypeProgram) return false;
  if (size < 12) return false;
  const char* text = nullptr;
  if (TokParseProgramHeader(data, size, type, nullptr, &text, kindCode) != 0) return false;
  *kindWord = memstore::LoadLe32(data + 8);
  if (*kindCode == memstore::kProgramKindNoText || text == nullptr) return false;
  const auto* start = reinterpret_cast<const std::uint8_t*>(text);
  if (start < data || start >= data + size) return false;
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(start, 0, static_cast<std::size_t>(data + size - start)));
  if (end == nullptr) return false;
  body->assign(text, static_cast<std::size_t>(end - start));
  return true;
}

}  // namespace

PrgEditorWindow::PrgEditorWindow(const Rect& bounds, AppMainWindow* main, const char* folder, const char* name,
                                 bool /*viewOnly*/)
    : AppWorkWindow(bounds, nullptr, nullptr, main) {
  SetTypeCode(kTypeCode);
  if (folder != nullptr) std::strncpy(folder_, folder, 8);
  if (name != nullptr) std::strncpy(name_, name, 8);
  std::string body;
  shown_ = ReadBody(folder_, name_, &body, &kindCode_, &kindWord_);
  // Only view mode exists so far; a body past the widget's limit is shown
  // cut, so it must never be saved back from the window.
  viewOnly_ = true;
  if (shown_ && body.size() > kMaxTextBytes) body.resize(kMaxTextBytes);
  if (shown_) {
    text_ = new (std::nothrow) TextBox(geo::Inflate(client, 1), 0, kViewStyle, body.c_str(), kMaxTextBytes);
    if (text_ != nullptr) {
      text_->SetScrollMode(kTextScrollMode);
      Add(text_, 0);
    }
  }
}

PrgEditorWindow::~PrgEditorWindow() = default;

std::string PrgEditorWindow::ShownText() const {
  if (text_ == nullptr || text_->Text() == nullptr) return {};
  return text_->Text();
}

std::string PrgEditorWindow::Title() const {
  if (std::strcmp(name_, kPrgShownTextItem) != 0) return name_;
  char shownName[9] = {};
  if (PrgReadShownName(shownName)) return shownName;
  const char* text = SysMessageText(kTextFileMessage);
  return text != nullptr ? text : "";
}

void PrgEditorWindow::KeepShownText() {
  if (kept_ || text_ == nullptr) return;
  kept_ = true;
  const std::string text = ShownText();
  PrgStoreProgram(kWorkFolder, kPrgShownTextItem, kindCode_, text.c_str(), "");
  PrgWriteShownName(name_);
}

std::uint16_t PrgEditorWindow::Message(GuiMessage& m) {
  if (m.type == GuiMessage::SignalType(kVariableManagerId, gui_signal::kClicked)) {
    PrgOpenVariableManager(MainWindow());
    InvalidateRect(bounds);
    return 0;
  }
  if (m.type == GuiMessage::kHide || m.type == GuiMessage::kQuit || m.type == kCloseSignal) {
    // View mode: the shown text is kept before the window goes.
    KeepShownText();
  }
  return AppWorkWindow::Message(m);
}

void PrgEditorWindow::Resize(const Rect& r) {
  AppWorkWindow::Resize(r);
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
  if (active != nullptr && active->TypeCode() == PrgEditorWindow::kTypeCode) {
    main->ReplaceWindow(active, window, 1);
  } else {
    main->SetPane(active != nullptr ? main->OtherPane(active) : nullptr, window, 1);
  }
  window->InvalidateRect(window->bounds);
  window->Draw();
  return 0;
}
