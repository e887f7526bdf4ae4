/*
 * Builds the tabbed soft keyboard window and lends it to the main window. The base constructor
 * grows the rectangle and captions the tabs; the derived one then lays out, creates the four pages
 * on the page area and puts the edit keys on the tab row. The main window works through plain
 * functions: a factory, and a pair that reads and sets the current page. Installing registers the
 * reset with core stop first, and the reset takes those functions back.
 */
#include "backup/framework/keyboard/soft_keyboard_window.h"

#include <new>

#include "backup/core/core_stop_resets.h"
#include "backup/framework/keyboard/catalog_page.h"
#include "backup/framework/keyboard/key_buttons.h"
#include "backup/framework/keyboard/key_pictures.h"
#include "backup/framework/keyboard/soft_keyboard_pages.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Indexed by page number, so the order must follow kMathPage to kTemplatePage.
constexpr int kCaptionMessages[softkeyboard::kPages] = {334, 318, 319, 320};

struct EditKey {
  std::uint16_t id;
  const GuiBitmap& (*picture)();
};
constexpr EditKey kEditKeys[] = {
    {gui_id::kCut, KeyCutPicture}, {gui_id::kCopy, KeyCopyPicture}, {gui_id::kPaste, KeyPastePicture}};

Widget* BuildKeyboard(const Rect& bounds) { return new (std::nothrow) SoftKeyboard(bounds); }
// The unchecked cast relies on the widget having come from BuildKeyboard; the same holds for
// SelectKeyboardPage.
int KeyboardPage(Widget* keyboard) { return static_cast<TabSelector*>(keyboard)->CurrentPage(); }
void SelectKeyboardPage(Widget* keyboard, int page) { static_cast<TabSelector*>(keyboard)->SelectPage(page); }

}  // namespace

Rect SoftKeyboardTabs::OuterRect(const Rect& b) { return geo::Inflate(b, 1); }

SoftKeyboardTabs::SoftKeyboardTabs(const Rect& b) : TabSelector(OuterRect(b), 0x0401, softkeyboard::kPages, 7) {
  for (int i = 0; i < softkeyboard::kPages; ++i) {
    const char* caption = SysMessageText(kCaptionMessages[i]);
    SetPageCaption(i, caption != nullptr ? caption : "");
  }
  RemoveStatus(0x02C0);
  AddStatus(0x4020);
}

SoftKeyboardTabs::~SoftKeyboardTabs() { AppMainWindow::ForgetKeyboard(this); }

void SoftKeyboardTabs::Draw() {
  BeginDraw();
  DrawTabs(false);
  DrawTabs(true);
  DrawChildren();
  EndDraw();
}

void SoftKeyboardTabs::PostToFocus(GuiMessage& message) {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  if (focus == nullptr) return;
  // Overwrites the caller's target, even when there turns out to be no queue to push to.
  message.target = focus;
  if (MessageQueue* queue = GuiGetMessageQueue()) queue->Push(message);
}

SoftKeyboard::SoftKeyboard(const Rect& b) : SoftKeyboardTabs(b) {
  // The pages lay their keys out once, on the area below the tabs.
  Relayout();
  const Rect page = PageRect();
  SetPageWindow(softkeyboard::kMathPage, new (std::nothrow) SoftKeyMathPage(page));
  SetPageWindow(softkeyboard::kLetterPage, new (std::nothrow) SoftKeyLetterPage(page));
  SetPageWindow(softkeyboard::kCatalogPage, new (std::nothrow) SoftKeyCatalogPage(page));
  SetPageWindow(softkeyboard::kTemplatePage, new (std::nothrow) SoftKeyTemplatePage(page));
  AddEditKeys();
}

SoftKeyboard::~SoftKeyboard() = default;

void SoftKeyboard::AddEditKeys() {
  // Each key is 16 wide and the step is 18, so the three start at right - 52, right - 34 and right
  // - 16, and the last ends at the right edge.
  Rect r = geo::Make(bounds.right - 52, bounds.top + 1, bounds.right - 36, bounds.top + 11);
  for (const EditKey& k : kEditKeys) {
    auto* key = new (std::nothrow) KeyButton(r, "", k.id, key_style::kStandard);
    if (key != nullptr) {
      key->SetBitmap(&k.picture());
      key->SetStyle(static_cast<std::uint16_t>(key->GetStyle() & ~key_style::kInert));
      Add(key, 1);
    }
    // Moves on even when an allocation failed, so the remaining keys keep their places.
    r = geo::Offset(r, 18, 0);
  }
}

int FwInstallSoftKeyboard() {
  if (SysAddStopReset(FwResetSoftKeyboard) == 0) return 0;
  // Page access goes in before the factory, so a keyboard cannot be built while its page functions
  // are still unset; the reset runs the other way round.
  AppSetKeyboardPages({KeyboardPage, SelectKeyboardPage});
  AppSetKeyboardFactory(BuildKeyboard);
  return 1;
}

void FwResetSoftKeyboard() {
  AppSetKeyboardFactory(nullptr);
  AppSetKeyboardPages({nullptr, nullptr});
}
