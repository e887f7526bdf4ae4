/*
 * Runs the life of a work window: counted references keep it alive, its bars are built for the
 * main window to show, and messages pass through it to the panel base. CreateChildren makes the
 * tool bar, then has BuildMenuBar merge the menu parts through a temporary MenuDescription and add
 * a status bar. The bars can hang in the main window's tree while this window owns them, so they
 * are taken off their holder before they are deleted. The use count decides both when a window is
 * deleted and whether it may react to a close message itself.
 */
#include "backup/framework/windows/app_work_window.h"

#include <new>

#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/framework/controls/choice_box.h"
#include "backup/framework/editor_interface.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_pane_gone.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/main_window_commands.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/idle_deletion.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/status_bar.h"

// --- AppPanel ---

std::uint16_t AppPanel::Message(GuiMessage& message) {
  switch (message.type) {
    case GuiMessage::kPenDown:
    case GuiMessage::kPenUp:
    case GuiMessage::kPenMove: {
      int x = message.X();
      int y = message.Y();
      ScreenToClient(&x, &y);
      if (message.type == GuiMessage::kPenDown) OnPress(x, y);
      if (message.type == GuiMessage::kPenUp) OnRelease(x, y);
      if (message.type == GuiMessage::kPenMove) OnPointerMove(x, y);
      return 0;
    }
    case GuiMessage::kKey:
      OnKey(message);
      return 0;
    case app_msg::kKeepInView:
    case app_msg::kKeepCursorInView: {
      Widget* source = message.source;
      if (source == nullptr || !source->HasStatus(gui_status::kVisible) || !IsAncestorOf(source)) return 0;
      // The whole source is brought into view first and its caret second, so the caret has the
      // last word when both do not fit. The cursor message skips the first step. A hidden source,
      // or one outside this panel, is ignored.
      if (message.type == app_msg::kKeepInView) EnsureVisible(source->bounds);
      Rect caret;
      if (MathEntryCursorBox(*source, caret) != 0) EnsureVisible(caret);
      return 0;
    }
    default:
      return Window::Message(message);
  }
}

void AppPanel::AddToRow(Widget* child, int flag) {
  if (child == nullptr) return;
  client = bounds;
  const ToolButtonShape& shape = buttonShape_;
  if (child->TypeCode() == gui_type::kBitmapButton || child->TypeCode() == app_type::kToolButton) {
    child->SetTypeCode(shape.typeCode);
    child->status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
    // Bounds are inclusive: width 22 gives columns 0 to 21. The bottom of 14 is provisional, as
    // the row height replaces it below.
    child->bounds = Rect{0, 0, static_cast<std::int16_t>(shape.width - 1), 14};
  }
  const Rect extent = ChildrenExtent(this);
  Rect r = child->bounds;
  // The child's own position is discarded: its left edge lands on extent.right. With extent.right
  // at 43, a button 22 wide covers 43 to 64. A set height counts inclusively too, so top 15 and
  // height 12 end at 26.
  r.Offset(extent.right - r.left, extent.top - r.top);
  r.bottom = shape.height > 0 ? static_cast<std::int16_t>(r.top + shape.height - 1) : bounds.bottom;
  child->Resize(r);
  Window::Add(child, flag);
}

void AppPanel::ResetChoiceBoxes() {
  for (Widget* c = FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (c->TypeCode() == app_type::kChoiceBox) static_cast<ChoiceBox*>(c)->Select(0);
  }
}

// --- WorkWindowRef ---

void WorkWindowRef::Init(AppWorkWindow* window) {
  // Overwrites the pointer without releasing what it held, so this is for an empty reference only.
  // Assign handles one that may already hold a window.
  window_ = window;
  if (window_ != nullptr) ++window_->uses_;
}

void WorkWindowRef::Assign(const WorkWindowRef& other) { Assign(other.window_); }

void WorkWindowRef::Assign(AppWorkWindow* window) {
  if (window_ == window) return;
  // The new window is counted before the old one is released, because deleting the old one may
  // drop the new one's last other reference. If A owns a reference to B and B has count 1,
  // assigning B over A raises B to 2, and A's destructor brings it back to 1 instead of deleting
  // it.
  if (window != nullptr) ++window->uses_;
  Release();
  window_ = window;
}

void WorkWindowRef::Release() {
  AppWorkWindow* window = window_;
  // The reference is emptied before anything is deleted, so code reached from the window's
  // destructor already finds it empty.
  window_ = nullptr;
  if (window == nullptr) return;
  if (window->uses_ < 2) {
    // While a modal loop runs, a handler of this window may be waiting
    // below it (a quit taken in a dialog closes the main window with its
    // panes): the window leaves the tree now and is deleted once that
    // handler has returned.
    MessageQueue* queue = GuiGetMessageQueue();
    if (queue != nullptr && queue->StateWord() != 0) {
      // The window lives on for a while with no holders. A zero count makes Message treat it as
      // unheld from here on.
      window->uses_ = 0;
      if (Widget* holder = window->Parent()) holder->Detach(window);
      GuiDeleteWhenIdle(window);
      return;
    }
    delete window;
    return;
  }
  --window->uses_;
}

bool AppPaneGone(const Widget* widget) {
  // Only the nearest enclosing work window counts. It is gone once it has no parent, which is the
  // state Release leaves when it detaches a window for later deletion. Null, or a widget outside
  // any work window, answers false.
  for (const Widget* w = widget; w != nullptr; w = w->Parent()) {
    if (dynamic_cast<const AppWorkWindow*>(w) != nullptr) return w->Parent() == nullptr;
  }
  return false;
}

// --- AppWorkWindow ---

namespace {

// Takes a bar off whatever holds it, deletes it and forgets it.
template <class Bar>
void TakeDown(Bar*& bar) {
  if (bar == nullptr) return;
  // The holder must let go first, or it would keep a pointer to a deleted child. The parameter is
  // a reference so that the caller's member becomes null and a second call does nothing.
  if (bar->Parent() != nullptr) bar->Parent()->Remove(bar, 0);
  delete bar;
  bar = nullptr;
}

}  // namespace

// No bars are made here: CreateChildren calls virtual functions, and during construction those
// would not reach a derived class's overrides.
AppWorkWindow::AppWorkWindow(const Rect& bounds, AppWorkWindow* owner, AppSharedData* sharedData,
                             AppMainWindow* mainWindow)
    : AppPanel(bounds, gui_border::kThin), mainWindow_(mainWindow) {
  sharedData_.Init(sharedData);
  owner_.Init(owner);
  status |= gui_status::kDecoration;
}

AppWorkWindow::~AppWorkWindow() {
  TakeDown(toolBar_);
  TakeDown(menuBar_);
  TakeDown(statusBar_);
  // Answers built for this window live in the engine's pool (there is none
  // before the core has started).
  if (cas::CurrentEngine() != nullptr) CasResetPool();
  // This may be the owner's last reference, in which case the owner is deleted here as well. The
  // bars are already down by then.
  owner_.Release();
  sharedData_.Release();
}

AppToolBar* AppWorkWindow::CreateToolBar() {
  AppMainWindow* main = mainWindow_ != nullptr ? mainWindow_ : AppFindMainWindow();
  const Rect r = main != nullptr ? main->ToolBarRect() : Rect{0, 15, 158, 30};
  return new (std::nothrow) AppToolBar(r);
}

void AppWorkWindow::ResetToolBarChoices() {
  if (toolBar_ != nullptr) toolBar_->ResetChoiceBoxes();
}

::StatusBar* AppWorkWindow::CreateStatusBar() { return new (std::nothrow)::StatusBar(); }

void AppWorkWindow::InitStatusBar(::StatusBar* bar) {
  if (bar != nullptr) bar->AddField(100, 1, "");
}

// The status bar stays, and BuildMenuBar keeps using it. Only the destructor takes it down.
void AppWorkWindow::ReleaseBars() {
  TakeDown(toolBar_);
  TakeDown(menuBar_);
  if (mainWindow_ != nullptr) mainWindow_->ForgetInputClientWindow(this);
}

// Sets toolBar_ without taking down an earlier bar, so ReleaseBars has to come first when the bars
// are made again. The hook runs last and can therefore use all the bars, though one may be null
// when memory ran out.
void AppWorkWindow::CreateChildren() {
  toolBar_ = CreateToolBar();
  if (toolBar_ != nullptr) toolBar_->status |= gui_status::kDecoration;
  BuildMenuBar();
  AfterCreateChildren();
}

namespace {

// The main menu part of the main window (null without one).
const MenuFullItem* MainFullPart(AppMainWindow* main) { return main != nullptr ? main->MenuPart() : nullptr; }
const MenuShortItem* MainShortPart(AppMainWindow* main) { return main != nullptr ? main->ShortMenuPart() : nullptr; }

}  // namespace

void AppWorkWindow::BuildMenuBar() {
  const MenuFullItem* ownFull = MenuPart();
  const MenuShortItem* ownShort = ShortMenuPart();
  const MenuFullItem* mainFull = MainFullPart(mainWindow_);
  const MenuShortItem* mainShort = MainShortPart(mainWindow_);
  // MenuDescription prefers full items to short ones. Dropping the standard full part here lets
  // the main window's short part be used instead.
  if (mainShort != nullptr && mainFull == AppMainMenuPart()) mainFull = nullptr;
  {
    MenuDescription description(ownShort, mainShort, ownFull, mainFull);
    if (description.Items() != nullptr) {
      // The old menu bar goes only once the new description exists, so a failed allocation of the
      // item array leaves the present menu in place. The enclosing block frees the description's
      // arrays right after the bar is constructed.
      TakeDown(menuBar_);
      menuBar_ = new (std::nothrow)::MenuBar(description.Items(), gui_type::kMenuBar);
    }
  }
  if (statusBar_ == nullptr) {
    statusBar_ = CreateStatusBar();
    if (statusBar_ != nullptr) {
      statusBar_->status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
      InitStatusBar(statusBar_);
    }
  }
}

void AppWorkWindow::ShowToolBar() {
  // The Widget qualifier calls the base function directly, past any override in the main window.
  // Adding the bar there does not change who deletes it.
  if (toolBar_ != nullptr && mainWindow_ != nullptr) mainWindow_->Widget::Add(toolBar_, 0);
}

void AppWorkWindow::HideToolBar() {
  if (toolBar_ != nullptr && mainWindow_ != nullptr) mainWindow_->Widget::Remove(toolBar_, 0);
}

namespace {

MenuItem* FindItemWithId(Widget* menu, std::uint16_t id) {
  if (menu == nullptr) return nullptr;
  for (Widget* c = menu->FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (c->TypeCode() != gui_type::kMenuItem) continue;
    auto* item = static_cast<MenuItem*>(c);
    // An item with a submenu is searched through but never matched by its own id. The search goes
    // depth first, and the first match wins.
    if (item->Submenu() != nullptr) {
      if (MenuItem* inner = FindItemWithId(item->Submenu(), id)) return inner;
    } else if (item->Id() == id) {
      return item;
    }
  }
  return nullptr;
}

}  // namespace

// Changes only the style bit of the item and draws nothing. Building the menu bar again makes new
// items, so marks set here have to be set again afterwards.
int AppWorkWindow::SetMenuItemChecked(std::uint16_t id, int on) {
  MenuItem* item = FindItemWithId(menuBar_, id);
  if (item == nullptr) return 0;
  if (on != 0) {
    item->style |= gui_menu::kChecked;
  } else {
    item->style &= static_cast<std::uint16_t>(~gui_menu::kChecked);
  }
  return 1;
}

int AppWorkWindow::SetMenuItemSelected(std::uint16_t id, int on) {
  MenuItem* item = FindItemWithId(menuBar_, id);
  if (item == nullptr) return 0;
  if (on != 0) {
    item->style |= gui_menu::kSelected;
  } else {
    item->style &= static_cast<std::uint16_t>(~gui_menu::kSelected);
  }
  return 1;
}

void AppWorkWindow::ClickMenuItem(std::uint16_t id) { MenuClickPath(menuBar_, id); }

bool AppWorkWindow::RedirectEditCommand(GuiMessage& message) {
  // Menu clicks for cut, copy and paste become the plain edit message. The other accepted types
  // are passed on unchanged.
  std::uint16_t translated = message.type;
  switch (message.type) {
    case GuiMessage::kCut:
    case GuiMessage::kCopy:
    case GuiMessage::kPaste:
    case GuiMessage::kClear:
      break;
    case GuiMessage::SignalType(gui_id::kCut, gui_signal::kClicked):
      translated = GuiMessage::kCut;
      break;
    case GuiMessage::SignalType(gui_id::kCopy, gui_signal::kClicked):
      translated = GuiMessage::kCopy;
      break;
    case GuiMessage::SignalType(gui_id::kPaste, gui_signal::kClicked):
      translated = GuiMessage::kPaste;
      break;
    case GuiMessage::SignalType(1030, gui_signal::kClicked):
      break;
    default:
      return false;
  }
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  if (focus == nullptr) return false;
  const std::uint8_t code = focus->TypeCode();
  if (code != gui_type::kEditString && code != app_type::kMathEdit && code != gui_type::kTextBox &&
      code != app_type::kEditType165) {
    return false;
  }
  // The copy posted below names this window as its source. If the edit control lets it come back
  // up, it is swallowed here, as posting it again would go round without end.
  if (message.source == this) return true;
  GuiMessage copy = message;
  copy.target = focus;
  copy.source = this;
  copy.type = translated;
  copy.link = nullptr;
  if (MessageQueue* queue = GuiGetMessageQueue()) queue->Push(copy);
  return true;
}

std::uint16_t AppWorkWindow::Message(GuiMessage& message) {
  if (RedirectEditCommand(message)) return 0;
  switch (message.type) {
    case GuiMessage::kFocusGained:
      // The flag keeps a focus change inside the window that already owns the menu from switching
      // the bars and redrawing the panes again.
      if ((flags_ & kMenuOwnerFlag) == 0 && mainWindow_ != nullptr) {
        mainWindow_->SetMenuOwner(this);
        mainWindow_->RedrawPanes();
      }
      return AppPanel::Message(message);
    case GuiMessage::kForward:
      return 0;
    case GuiMessage::kFocusMoving: {
      Widget* moving = message.Pointer<Widget>();
      // When the widget carried by the message lies outside this window, the message's target is
      // remembered, and DefaultFocusChild offers it when the focus returns.
      if (!HasInSubtree(moving)) RememberFocus(message.target);
      return 0;
    }
    case GuiMessage::kClose:
      // Held by references (a pane, an owner): the last release deletes it,
      // never the window itself, or the holders would keep a freed window.
      if (uses_ > 0) return gui_id::kClose;
      return AppPanel::Message(message);
    default:
      if (uses_ > 0 && GuiMessage::IsSignal(message.type) &&
          GuiMessage::SignalNumber(message.type) == gui_signal::kClicked &&
          gui_id::EndsWindow(GuiMessage::SignalId(message.type))) {
        return message.code;  // a modal loop over it still ends with the id
      }
      return AppPanel::Message(message);
  }
}

void AppWorkWindow::Draw() {
  GuiRoot* root = GuiGetRoot();
  // With an error pending only the frame is drawn, and the window's normal drawing is skipped.
  if (root != nullptr && root->PendingError() != 0) {
    BeginDraw();
    DrawFrame(1);
    EndDraw();
    return;
  }
  Window::Draw();
}

void AppWorkWindow::ChildHidden(Widget* child) {
  // Hiding a container also hides what is inside it, so the remembered widget is dropped when it
  // is the child itself or lies below it.
  if (focusChild_ != nullptr && (focusChild_ == child || (child != nullptr && child->HasInSubtree(focusChild_)))) {
    focusChild_ = nullptr;
  }
  Widget::ChildHidden(child);
}

Widget* AppWorkWindow::DefaultFocusChild() {
  // The remembered widget may have left the tree since, so its membership is checked before use.
  // The window itself is refused, because a child is wanted here.
  if (focusChild_ != nullptr && HasInSubtree(focusChild_) && focusChild_ != this) return focusChild_;
  focusChild_ = nullptr;
  return Window::DefaultFocusChild();
}

// --- MenuDescription ---

int MenuCountShort(const MenuShortItem* items) {
  int n = 0;
  if (items == nullptr) return 0;
  // An item ends the list only when id, flags, submenu and text are all empty. An entry with no
  // text but with flags set still counts, so {id 5}, {flags 1}, end gives 2. A list without an end
  // item would be read past its end.
  while (!(items[n].id == 0 && items[n].flags == 0 && items[n].submenu == nullptr &&
           (items[n].text == nullptr || items[n].text[0] == '\0'))) {
    ++n;
  }
  return n;
}

int MenuCountFull(const MenuFullItem* items) {
  int n = 0;
  if (items == nullptr) return 0;
  while (!(items[n].id == 0 && items[n].flags == 0 && items[n].submenu == nullptr &&
           (items[n].text == nullptr || items[n].text[0] == '\0'))) {
    ++n;
  }
  return n;
}

namespace {

constexpr MenuFullItem kEndItem = {"", -1, 0, 0, nullptr};

}  // namespace

MenuFullItem* MenuDescription::Convert(const MenuShortItem* items) {
  const int n = MenuCountShort(items);
  auto* out = new (std::nothrow) MenuFullItem[n + 1];
  if (out == nullptr) return nullptr;
  // The array is recorded before its submenus are converted, so the destructor frees it whatever
  // happens further down. A submenu that cannot be allocated leaves its item with a null submenu.
  converted_.Add(out);
  for (int i = 0; i < n; ++i) {
    const MenuShortItem& s = items[i];
    out[i] = MenuFullItem{s.text, -1, s.id, s.flags, nullptr};
    if (s.submenu != nullptr) out[i].submenu = Convert(s.submenu);
  }
  out[n] = kEndItem;
  return out;
}

MenuDescription::MenuDescription(const MenuShortItem* ownShort, const MenuShortItem* mainShort,
                                 const MenuFullItem* ownFull, const MenuFullItem* mainFull) {
  const MenuFullItem* first = ownFull;
  if (first == nullptr && ownShort != nullptr) first = Convert(ownShort);
  const MenuFullItem* second = mainFull;
  if (second == nullptr && mainShort != nullptr) second = Convert(mainShort);
  const int a = MenuCountFull(first);
  const int b = MenuCountFull(second);
  // With 3 own and 4 main items, 8 slots are allocated: the main items start at index 3 and the
  // end item sits at 7. A missing part counts 0, so with no parts at all the result is a lone end
  // item, not null.
  items_ = new (std::nothrow) MenuFullItem[a + b + 1];
  if (items_ == nullptr) return;
  for (int i = 0; i < a; ++i) items_[i] = first[i];
  for (int i = 0; i < b; ++i) items_[a + i] = second[i];
  items_[a + b] = kEndItem;
}

// The merged items share submenu pointers with the converted arrays, so each converted array is
// freed once, through the list. Submenus of full items were never put in the list and stay
// untouched.
MenuDescription::~MenuDescription() {
  while (void* array = converted_.PopFirst()) delete[] static_cast<MenuFullItem*>(array);
  delete[] items_;
}
