/*
 * Holds the main menu tables and the message switch of the main window. A command arrives either
 * as its plain code or as a clicked signal from a menu item, so many case labels come in pairs.
 * Message first lets PrepareCommand end temporary routing, then acts on the command, hands it to
 * FrameWindow or forwards it to the menu owner. Bits in flags_ keep closing and forwarding from
 * nesting, and Broadcast marks its copies with this window as source so that they cannot circle
 * back.
 */
#include "backup/framework/windows/main_window_commands.h"

#include <cstring>

#include "backup/framework/data/free_memory.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/input/input_client.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/message_window.h"

namespace {

constexpr std::uint16_t kEnabled = gui_menu::kEnabled;
constexpr std::uint16_t kSeparator = gui_menu::kSeparator;

// Submenus are defined before the tables that point to them. A separator row and the closing row
// differ only in their flags: kSeparator against 0.
constexpr MenuFullItem kWindowForm[] = {
    {"Default Screen State", 63, 1913, kEnabled, nullptr},
    {"", -1, 0, kSeparator, nullptr},
    {"Swap Screen", 62, app_msg::kSwapScreen, kEnabled, nullptr},
    {"Half Screen", 61, app_msg::kHalfScreen, kEnabled, nullptr},
    {"Full Screen", 60, app_msg::kFullScreen, kEnabled, nullptr},
    {"", -1, 0, 0, nullptr},
};

constexpr MenuFullItem kSetup[] = {
    {"Default Setup", 223, 1907, kEnabled, nullptr},
    {"", -1, 0, kSeparator, nullptr},
    {"Communication", 11, 1912, kEnabled, nullptr},
    {"Presentation", 10, 1908, kEnabled, nullptr},
    {"3D Format", 222, 1909, kEnabled, nullptr},
    {"Graph Format", 221, 1910, kEnabled, nullptr},
    {"Basic Format", 220, 1911, kEnabled, nullptr},
    {"", -1, 0, 0, nullptr},
};

constexpr MenuFullItem kSettings[] = {
    {"Window Form", 50, 1903, kEnabled, kWindowForm},
    {"Variable Manager", 154, 1904, kEnabled, nullptr},
    {"View Window", 155, 1905, kEnabled, nullptr},
    {"Setup", 58, 1902, kEnabled, kSetup},
    {"", -1, 0, 0, nullptr},
};

constexpr MenuFullItem kMainMenu[] = {
    {"Close", 40, app_msg::kClose, kEnabled, nullptr},
    {"", -1, 0, kSeparator, nullptr},
    {"Keyboard", 984, app_msg::kKeyboard, kEnabled, nullptr},
    {"", -1, 0, kSeparator, nullptr},
    {"Settings", 49, 1901, kEnabled, kSettings},
    {"", -1, 0, 0, nullptr},
};

constexpr MenuFullItem kMainMenuPart[] = {
    {"\xEE\xA0", 39, 1900, kEnabled, kMainMenu},
    {"", -1, 0, 0, nullptr},
};

// Being constexpr lets the result stand as a case label beside the plain command code.
constexpr std::uint16_t Clicked(std::uint16_t id) { return GuiMessage::SignalType(id, gui_signal::kClicked); }

}  // namespace

const MenuFullItem* AppMainMenuPart() { return kMainMenuPart; }

std::uint16_t AppCommandCode(std::uint16_t type) {
  // Inverts the clicked signal number, 136 + 16 * id: type 792 has low bits 8 and gives (792 -
  // 136) / 16 = 41. The highest match, 16376, gives 1015; other types come back unchanged.
  if (type >= 128 && type <= 16383 && (type & 0x0F) == 8) return static_cast<std::uint16_t>((type - 136) / 16);
  return type;
}

// Runs ahead of the switch in Message, so temporary routing has ended before one of these commands
// changes the screen or closes a window.
void AppMainWindow::PrepareCommand(const GuiMessage& message) {
  switch (AppCommandCode(message.type)) {
    case app_msg::kScreenToggle:
    case app_msg::kSwapScreen:
    case app_msg::kKeyboard:
    case app_msg::kFullScreen:
    case app_msg::kHalfScreen:
    case app_msg::kClose:
      if (GuiRoot* root = GuiGetRoot()) root->EndTemporaryRouting();
      break;
    default:
      break;
  }
}

std::uint16_t AppMainWindow::Message(GuiMessage& message) {
  PrepareCommand(message);
  GuiRoot* root = GuiGetRoot();
  switch (message.type) {
    case GuiMessage::kClose:
    case GuiMessage::kHide:
    case GuiMessage::kPenDown:
    case GuiMessage::kFocusGained:
    case GuiMessage::kFocusLost:
    case GuiMessage::kPointerEntered:
    case GuiMessage::kPointerLeft:
    case GuiMessage::kFrameKey:
    case GuiMessage::kFocusArriving:
    case 3855:
    case 3856:
    case app_msg::kBecamePane:
    case app_msg::kLeavesPane:
      // These go straight to the frame and so never reach the forwarding in the default branch;
      // the menu owner does not see them from here.
      return FrameWindow::Message(message);
    case GuiMessage::kShow:
      // The flag limits OnFirstShow to the first showing; later ones go only to the frame.
      if ((flags_ & kFirstShown) == 0) {
        OnFirstShow();
        flags_ |= kFirstShown;
      }
      return FrameWindow::Message(message);
    case GuiMessage::kQuit:
    case GuiMessage::kForward:
      // Both panes hear the message before the clip is saved and the frame acts on it.
      Broadcast(message);
      ClipDataSave(clip_);
      return FrameWindow::Message(message);
    case app_msg::kKeyboard:
    case Clicked(app_msg::kKeyboard): {
      BeginDraw();
      ToggleKeyboard();
      InvalidateClient();
      if (Parent() != nullptr) Parent()->Draw();
      EndDraw();
      GuiMessage layout(app_msg::kKeyboardLayout, nullptr);
      layout.source = this;
      const bool up = IsKeyboardLayout();
      // The new layout travels in the message itself: code is 1 with the keyboard up and 0
      // without, and the payload holds the matching rectangle.
      layout.code = up ? 1 : 0;
      const Rect r = up ? app_layout::kUpperRect : app_layout::kWholeRect;
      std::memcpy(layout.payload, &r, sizeof r);
      if (root != nullptr) {
        for (Widget* c = root->FirstChild(); c != nullptr;) {
          // The next sibling is read before the call, since the handler may remove this child from
          // the list.
          Widget* following = c->NextSibling();
          layout.target = c;
          // Each child gets a fresh copy, so changes made by one handler do not reach the next.
          GuiMessage copy = layout;
          c->Message(copy);
          c = following;
        }
      }
      return 0;
    }
    case GuiMessage::kClear: {
      Widget* focus = root != nullptr ? root->Focus() : nullptr;
      // A clear that already carries this window as source has been passed on once; stopping it
      // here prevents an endless loop with the focused widget.
      if (message.source == this || focus == nullptr) return 0;
      GuiMessage copy = message;
      copy.source = this;
      copy.target = focus;
      return focus->Message(copy);
    }
    case GuiMessage::kPlatform41:
    case Clicked(41):
      if (HasStatus(gui_status::kFocusPath)) OpenMenuItem(1901);
      return 0;
    case app_msg::kScreenToggle:
    case Clicked(app_msg::kScreenToggle):
      if (root != nullptr) root->EndTemporaryRouting();
      if (ToggleEnlarge() == 1) InvalidateAndDraw();
      return 0;
    case app_msg::kSwapScreen:
    case Clicked(app_msg::kSwapScreen):
      if (state_ == app_layout::kSplit) {
        SwapPanes();
        InvalidateAndDraw();
      }
      return 0;
    case Clicked(20):
      return 20;
    case app_msg::kStateChanged:
      Broadcast(message);
      return FrameWindow::Message(message);
    case app_msg::kFullScreen:
    case Clicked(app_msg::kFullScreen):
      if (EnlargeMenuOwner() == 1) InvalidateAndDraw();
      return 0;
    case app_msg::kHalfScreen:
    case Clicked(app_msg::kHalfScreen):
      if (SplitPanes() == 1) InvalidateAndDraw();
      return 0;
    case app_msg::kClose:
    case Clicked(app_msg::kClose): {
      // DispatchPending below can deliver another close command while this one is still running;
      // the flag makes that one return at once.
      if ((flags_ & kClosing) != 0) return 0;
      AppWorkWindow* owner = MenuOwner();
      if (owner == nullptr) return 0;
      WorkWindowRef hold(owner);  // may leave its pane while pending messages run
      flags_ |= kClosing;
      GuiMessage ask(app_msg::kMayClose, owner);
      ask.source = this;
      const std::uint16_t answer = owner->Message(ask);
      if (MessageQueue* queue = GuiGetMessageQueue()) queue->DispatchPending();
      flags_ &= ~kClosing;
      // An answer of 0 permits the close; any other value keeps the window open.
      if (answer == 0 && CloseWindow(owner) != 0) InvalidateAndDraw();
      return 0;
    }
    case app_msg::kUndo:
    case Clicked(app_msg::kUndo):
      // Undo applies only while the registered input client belongs to the window that owns the
      // menu.
      if (inputClient_ != nullptr && MenuOwner() == inputClientWindow_) inputClient_->Undo();
      return 0;
    case app_msg::kMayClose:
      return 0;
    case app_msg::kHome:
    case Clicked(app_msg::kHome):
      // No home window is ever installed, so there is nothing to return to.
      BeginDraw();
      EndDraw();
      return 0;
    case app_msg::kPreparedBox:
      RunPreparedBox();
      return 0;
    case Clicked(1913):
      GuiRequestAppSwitch();
      return 0;
    default:
      // If the owner passes a message back up while it is handling one, the set flag sends it to
      // FrameWindow instead of to the owner again. The reference holds the owner during the call.
      if ((flags_ & kForwarding) == 0 && MenuOwner() != nullptr) {
        WorkWindowRef hold(MenuOwner());
        flags_ |= kForwarding;
        const std::uint16_t answer = hold.Get()->Message(message);
        flags_ &= ~kForwarding;
        return answer;
      }
      return FrameWindow::Message(message);
  }
}

// Delivers text as a paste. The current clip is set aside first and put back afterwards; the paste
// is sent directly, not queued, so it has been handled before the clip returns.
void AppMainWindow::DeliverText(Widget* target, const char* text) {
  if (target == nullptr || text == nullptr || text[0] == '\0') return;
  ClipData* saved = GetClipData();
  clip_ = nullptr;
  if (GuiRoot* root = GuiGetRoot()) root->SetClipboardText(text);
  GuiMessage paste(GuiMessage::kPaste, target);
  paste.source = this;
  target->Message(paste);
  SetClipData(saved);
}

// The result 1 says only that a menu owner was there to take the click, not that the item did
// anything.
int AppMainWindow::OpenMenuItem(std::uint16_t id) {
  AppWorkWindow* owner = MenuOwner();
  if (owner == nullptr) return 0;
  owner->ClickMenuItem(id);
  return 1;
}

// Returns false on a shortage whether or not it is reported; a zero report keeps the failure
// silent.
bool AppMainWindow::CheckMemory(std::uint32_t amount, int report, int deferred) {
  if (AppHasFreeMemory(amount) == 1) return true;
  if (report != 0) RequestPreparedBox(deferred);
  return false;
}

void AppMainWindow::RequestPreparedBox(int deferred) {
  AppMainWindow* main = AppFindMainWindow();
  if (main != nullptr && deferred == 0) {
    main->RunPreparedBox();
    return;
  }
  // Reached for a deferred request, and also for an immediate one when no main window exists, in
  // which case the target is null.
  GuiMessage m(app_msg::kPreparedBox, main);
  if (MessageQueue* queue = GuiGetMessageQueue()) queue->PostOrReplace(m);
}

void AppMainWindow::RunPreparedBox() {
  if (preparedBox_ == nullptr) return;
  // The same box object serves every run, so its keys are rearmed before each one.
  preparedBox_->Keys().Rearm();
  preparedBox_->RunModal(0, 0);
}

ClipData* AppMainWindow::AskFocusForClip() {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  if (focus == nullptr) return nullptr;
  // The holder lives on this stack frame, so the question must be sent directly; a queued message
  // would outlive the pointer it carries.
  ClipHolder holder;
  GuiMessage ask(app_msg::kAskClip, focus);
  ask.source = this;
  ask.SetPointer(&holder);
  focus->Message(ask);
  return holder.Take();
}

int AppMainWindow::Broadcast(const GuiMessage& message) {
  // Copies carry this window as source, so one that a pane sends back ends here with 0.
  if (message.source == this) return 0;
  GuiMessage copy = message;
  copy.source = this;
  copy.link = nullptr;
  if (AppWorkWindow* up = upper_.Get()) {
    GuiMessage m = copy;
    up->Message(m);
  }
  // The lower pane is looked up only after the upper one has handled its copy, so a change made by
  // that handler is taken into account.
  if (AppWorkWindow* low = lower_.Get()) {
    GuiMessage m = copy;
    low->Message(m);
  }
  return 1;
}
