/*
 * Arranges one or two work windows in an upper and a lower pane and manages the menu, keyboard,
 * clip data and input client around them. state_ records the layout; a window can stay referenced
 * in upper_ or lower_ while it is detached from the screen. Menu ownership is separate from
 * position: menuOwner_ names the window whose bars are shown, and SetMenuOwner moves them. New
 * windows enter through SetUpperPane or SetLowerPane, and closing leads from CloseWindow to
 * RemovePane or ReplaceWindow. The keyboard sits in a static slot, outside the object.
 */
#include "backup/framework/windows/app_main_window.h"

#include <new>
#include <string_view>

#include "backup/framework/editor_interface.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/input/input_client.h"
#include "backup/framework/windows/main_window_commands.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/status_bar.h"

namespace {

// The slot is a function-local static, so the static members that set, forget or return the
// keyboard reach it without a main window. The main window's destructor empties it and deletes the
// keyboard.
Widget*& keyboardSlot() {
  static Widget* keyboard = nullptr;
  return keyboard;
}

SoftKeyboardFactory& keyboardFactory() {
  static SoftKeyboardFactory factory = nullptr;
  return factory;
}

// These two do nothing, but they let the page functions be called without a null test before
// anything has been registered.
int NoKeyboardPage(Widget*) { return 0; }
void NoKeyboardPageChange(Widget*, int) {}

SoftKeyboardPages& keyboardPages() {
  static SoftKeyboardPages pages = {NoKeyboardPage, NoKeyboardPageChange};
  return pages;
}

void ResizePane(AppWorkWindow* w, const Rect& r) {
  if (w != nullptr) w->SendResize(r);
}

}  // namespace

void AppSetKeyboardPages(const SoftKeyboardPages& pages) {
  // A null entry is replaced on its own, so a caller may supply just one of the two functions and
  // both pointers stay callable.
  keyboardPages().CurrentPage = pages.CurrentPage != nullptr ? pages.CurrentPage : NoKeyboardPage;
  keyboardPages().SelectPage = pages.SelectPage != nullptr ? pages.SelectPage : NoKeyboardPageChange;
}

int AppKeyboardCurrentPage(Widget* keyboard) {
  return keyboard != nullptr ? keyboardPages().CurrentPage(keyboard) : 0;
}

void AppKeyboardSelectPage(Widget* keyboard, int page) {
  if (keyboard != nullptr) keyboardPages().SelectPage(keyboard, page);
}

// The factory is read when a main window is constructed, so setting it later does not give an
// existing window a keyboard.
void AppSetKeyboardFactory(SoftKeyboardFactory factory) { keyboardFactory() = factory; }

AppMainWindow* AppFindMainWindow() {
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr) return nullptr;
  for (Widget* child = root->FirstChild(); child != nullptr; child = child->NextSibling()) {
    // The cast rests on the type code alone, so no other direct child of the root may use
    // kTypeCode.
    if (child->TypeCode() == AppMainWindow::kTypeCode) return static_cast<AppMainWindow*>(child);
  }
  return nullptr;
}

// --- construction ---

AppMainWindow::AppMainWindow(const Rect& bounds, int toolBarLeft) : FrameWindow(bounds, gui_border::kLine) {
  // Paired with MathEmptyNodeRelease in the destructor.
  MathEmptyNodeCreate();
  if (GuiRoot* root = GuiGetRoot()) root->SetIntercept(this);
  state_ = app_layout::kNoPane;
  defaultMenuBar_ = new (std::nothrow)::MenuBar(MenuPart(), gui_type::kMenuBar);
  if (defaultMenuBar_ != nullptr) Add(defaultMenuBar_, 0);
  // SetClipData takes ownership of the loaded object and also puts its text on the root's
  // clipboard.
  SetClipData(ClipDataLoad());
  toolBarLeft_ = toolBarLeft;
  SetTypeCode(kTypeCode);
  status |= gui_status::kNoFocusOnPress;
  if (keyboardFactory() != nullptr) SetKeyboard(keyboardFactory()(app_layout::kLowerRect));
}

AppMainWindow::~AppMainWindow() {
  delete preparedBox_;
  preparedBox_ = nullptr;
  GuiRoot* root = GuiGetRoot();
  // The intercept is cleared only while it still points here, so one set by another widget in the
  // meantime survives.
  if (root != nullptr && root->Intercept() == this) root->SetIntercept(nullptr);
  // The panes leave the child list first; the references that hold them are released at the very
  // end, after the last use of the windows.
  Detach(upper_.Get());
  Detach(lower_.Get());
  if (Widget* keyboard = keyboardSlot()) {
    // The slot is emptied before the delete, so nothing that runs during it can find the dying
    // keyboard through Keyboard().
    keyboardSlot() = nullptr;
    if (keyboard->Parent() != nullptr) keyboard->Parent()->Remove(keyboard, 0);
    delete keyboard;
  }
  // This must come before clip_ is deleted. GetClipData also takes in text that reached the root's
  // clipboard since, so the newest contents are saved.
  ClipDataSave(GetClipData());
  delete clip_;
  clip_ = nullptr;
  // SetInputClient(nullptr) deletes a client that the host does not own; a host-owned one is
  // merely forgotten by the lines below.
  if (inputClient_ != nullptr && !inputClient_->IsOwnedByHost()) SetInputClient(nullptr);
  inputClient_ = nullptr;
  inputClientWindow_ = nullptr;
  MathEmptyNodeRelease();
  // The menu owner's bars are children here but belong to the window: hand
  // them back before the window may outlive this one.
  if (AppWorkWindow* owner = menuOwner_.Get()) {
    owner->OnMenuOwnerLost();
    owner->HideToolBar();
    if (owner->MenuBar() != nullptr) Detach(owner->MenuBar());
    if (owner->StatusBar() != nullptr) Detach(owner->StatusBar());
    menuBar_ = nullptr;
    statusBar_ = nullptr;
  }
  for (WorkWindowRef* ref : {&upper_, &lower_, &menuOwner_}) {
    // A window may by now belong to another main window, and that link is left as it is.
    if (ref->Get() != nullptr && ref->Get()->MainWindow() == this) ref->Get()->SetMainWindow(nullptr);
  }
  menuOwner_.Release();
  lower_.Release();
  upper_.Release();
}

// --- helpers ---

void AppMainWindow::InvalidateAndDraw() {
  InvalidateBounds();
  Draw();
}

void AppMainWindow::GiveFocus(AppWorkWindow* w) {
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(w);
}

// Takes a window out of its pane and tells whether it owned the menu. menuOwner_ is deliberately
// still set afterwards: the caller passes the menu on with SetMenuOwner, which needs the old owner
// to take its leave.
bool AppMainWindow::Retire(AppWorkWindow* w) {
  if (w == nullptr) return false;
  w->ReleaseBars();
  Widget::Remove(w, 0);
  return w == menuOwner_.Get();
}

void AppMainWindow::AnnouncePane(AppWorkWindow* w) {
  if (w == nullptr) return;
  Add(w, 0);
  GuiMessage m(app_msg::kBecamePane, w);
  m.source = this;
  w->Message(m);
}

void AppMainWindow::AnnounceRemoval(AppWorkWindow* w) {
  if (w == nullptr) return;
  GuiMessage m(app_msg::kLeavesPane, w);
  m.source = this;
  w->Message(m);
}

// --- panes ---

void AppMainWindow::SetMenuOwner(AppWorkWindow* w) {
  AppWorkWindow* m = menuOwner_.Get();
  // Setting the same owner again is no event: no callbacks run and nothing is redrawn.
  if (w == m) return;
  if (m != nullptr) {
    m->OnMenuOwnerLost();
    m->HideToolBar();
    // Detached, not removed: the bars stay built for the window's return.
    if (m->MenuBar() != nullptr && m->MenuBar()->Parent() == this) {
      if (menuBar_ == m->MenuBar()) menuBar_ = nullptr;
      Detach(m->MenuBar());
    }
    if (m->StatusBar() != nullptr && m->StatusBar()->Parent() == this) {
      if (statusBar_ == m->StatusBar()) statusBar_ = nullptr;
      Detach(m->StatusBar());
    }
    // The bars are gone from the child list, so the client area is worked out again before the new
    // owner's bars come in.
    InitClient();
  }
  if (w != nullptr) {
    if (w->MainWindow() == nullptr) w->SetMainWindow(this);
    if (w->MenuBar() != nullptr) {
      // The built-in menu bar serves until the first owner with a menu of its own arrives. It is
      // then deleted and not built again.
      if (defaultMenuBar_ != nullptr) {
        Remove(defaultMenuBar_, 0);
        delete defaultMenuBar_;
        defaultMenuBar_ = nullptr;
      }
      Add(w->MenuBar(), 0);
    }
    if (w->StatusBar() != nullptr) Add(w->StatusBar(), 0);
    w->ShowToolBar();
    w->OnMenuOwnerGained();
  }
  // Assigned last: during the lost and gained callbacks menuOwner_ still names the old window, and
  // replacing the reference earlier could end that window while m is in use.
  menuOwner_.Assign(w);
  if (HasStatus(gui_status::kVisible)) {
    InvalidateRect(app_layout::kTopBarArea);
    // The new owner's status bar replaces the old one at the bottom: its
    // top border belongs to the bar and is drawn only with it.
    if (w != nullptr && w->StatusBar() != nullptr) InvalidateRect(w->StatusBar()->bounds);
    Draw();
  }
}

void AppMainWindow::SetUpperPane(AppWorkWindow* w, int redraw) {
  if (w == nullptr) return;
  if (w->MainWindow() == nullptr) w->SetMainWindow(this);
  AppWorkWindow* old = upper_.Get();
  // The newcomer inherits the old window's place, or the whole area when the pane was empty. Its
  // size is set before CreateChildren, so the children are built for the final bounds.
  w->SendResize(old != nullptr ? old->bounds : app_layout::kWholeRect);
  // An empty upper pane counts as the owner leaving, which is how the first window gets the menu.
  const bool oldWasOwner = old != nullptr ? Retire(old) : true;
  w->CreateChildren();
  upper_.Assign(w);
  if (state_ != app_layout::kKeyboardLowerOwner) {
    Add(w, 0);
    if (oldWasOwner) SetMenuOwner(w);
  }
  AnnouncePane(w);
  if (state_ == app_layout::kNoPane) state_ = app_layout::kSingle;
  if (HasStatus(gui_status::kVisible)) {
    InvalidateClient();
    // With redraw 0 the area is marked but not painted; the caller is expected to draw once its
    // other changes are done.
    if (redraw != 0) Draw();
  }
}

void AppMainWindow::SetLowerPane(AppWorkWindow* w, int redraw) {
  if (w == nullptr) return;
  // The first window goes to the upper pane whichever pane was asked for, so a lower window does
  // not stand alone.
  if (state_ == app_layout::kNoPane) {
    SetUpperPane(w, redraw);
    return;
  }
  if (w->MainWindow() == nullptr) w->SetMainWindow(this);
  HideKeyboard();
  AppWorkWindow* old = lower_.Get();
  w->SendResize(old != nullptr ? old->bounds : app_layout::kLowerRect);
  // Unlike in SetUpperPane, an empty pane counts as false here: a second window leaves the menu
  // with the upper one until somebody activates it.
  const bool oldWasOwner = old != nullptr ? Retire(old) : false;
  w->CreateChildren();
  lower_.Assign(w);
  // A single upper window covers the whole area and has to shrink before the lower one can appear.
  if (state_ == app_layout::kSingle) ResizePane(upper_.Get(), app_layout::kUpperRect);
  if (state_ == app_layout::kSingle || state_ == app_layout::kSplit) {
    Add(w, 0);
    if (oldWasOwner) SetMenuOwner(w);
  }
  AnnouncePane(w);
  if (state_ == app_layout::kSingle) state_ = app_layout::kSplit;
  if (HasStatus(gui_status::kVisible)) {
    InvalidateClient();
    if (redraw != 0) Draw();
  }
}

void AppMainWindow::SetPane(AppWorkWindow* partner, AppWorkWindow* w, int activate) {
  HideKeyboard();
  // The new window goes opposite its partner: below an upper partner, otherwise above. With no
  // panes at all a null partner equals the empty upper pane, and SetLowerPane then redirects to
  // the upper one.
  if (partner == upper_.Get()) {
    SetLowerPane(w, activate == 0 ? 1 : 0);
  } else {
    SetUpperPane(w, activate == 0 ? 1 : 0);
  }
  if (activate == 0) return;
  // When activating, the pane was set without drawing, so the new pane, menu and focus appear in
  // one bracketed draw.
  BeginDraw();
  InvalidateClient();
  SetMenuOwner(w);
  GiveFocus(w);
  Draw();
  EndDraw();
}

Rect AppMainWindow::PaneRect(const AppWorkWindow* partner) const {
  return partner != nullptr && partner == upper_.Get() ? app_layout::kLowerRect : app_layout::kUpperRect;
}

// Takes ownership of w: when another window of its type is already shown, w is deleted. The caller
// must go on with the returned pointer and not with the one it passed.
AppWorkWindow* AppMainWindow::ShowOrReuse(AppWorkWindow* partner, AppWorkWindow* w, int activate) {
  if (w == nullptr) return nullptr;
  AppWorkWindow* shown = FindPaneByType(w->TypeCode());
  if (shown != nullptr && shown != w) {
    delete w;
    // The window already stands in a pane: placing it a second time would
    // put one window in both panes, so it is only activated.
    if (activate != 0) {
      SetMenuOwner(shown);
      GiveFocus(shown);
    }
    return shown;
  }
  SetPane(partner, w, activate);
  return w;
}

AppWorkWindow* AppMainWindow::OtherPane(const AppWorkWindow* w) const {
  // Null has to be excluded first, because an empty pane is null too and would match.
  if (w == nullptr) return nullptr;
  if (w == upper_.Get()) return lower_.Get();
  if (w == lower_.Get()) return upper_.Get();
  return nullptr;
}

AppWorkWindow* AppMainWindow::FindPaneByType(std::uint8_t code) const {
  AppWorkWindow* owner = MenuOwner();
  if (owner != nullptr && owner->TypeCode() == code) return owner;
  AppWorkWindow* partner = MenuOwnerPartner();
  if (partner != nullptr && partner->TypeCode() == code) return partner;
  return nullptr;
}

int AppMainWindow::SwapPanes() {
  AppWorkWindow* up = upper_.Get();
  AppWorkWindow* low = lower_.Get();
  if (up == nullptr || low == nullptr) return 0;
  const Rect upRect = up->bounds;
  const Rect lowRect = low->bounds;
  // Holds the upper window while upper_ is overwritten; otherwise its last reference could be
  // dropped between the two assignments. The bounds were copied above because SendResize changes
  // them.
  WorkWindowRef keep(up);
  upper_.Assign(low);
  lower_.Assign(keep);
  low->SendResize(upRect);
  up->SendResize(lowRect);
  return 1;
}

int AppMainWindow::ReplaceWindow(AppWorkWindow* oldWindow, AppWorkWindow* newWindow, int activate) {
  if (oldWindow == newWindow || newWindow == nullptr) return 0;
  // Any old window that is not in the upper pane, even one in no pane, leads to the lower one.
  if (oldWindow == upper_.Get()) {
    SetUpperPane(newWindow, 1);
  } else {
    SetLowerPane(newWindow, 1);
  }
  if (activate != 0) {
    SetMenuOwner(newWindow);
    GiveFocus(newWindow);
  }
  return 1;
}

int AppMainWindow::RemovePane(AppWorkWindow* w) {
  AnnounceRemoval(w);
  // Messages already queued are handled while the window is still in its pane.
  if (MessageQueue* queue = GuiGetMessageQueue()) queue->DispatchPending();
  // A lower window hidden behind an enlarged upper one is brought back into the layout first, so
  // that the steps below find both panes in place.
  if ((state_ == app_layout::kSingle || state_ == app_layout::kKeyboardFromSingle) && lower_.Get() != nullptr) {
    SplitPanes();
  }
  if (w != nullptr && w == upper_.Get()) {
    // Removal is written for the lower pane alone, so an upper window is swapped down first. With
    // A above B in a split, closing A moves B up, removes A below and gives B the whole area.
    if (lower_.Get() != nullptr) SwapPanes();
    if (MessageQueue* queue = GuiGetMessageQueue()) queue->DispatchPending();
  }
  // The last window is refused here: with no lower window there was no swap, so w is still the
  // upper pane and the result is 0.
  if (w == nullptr || w != lower_.Get()) return 0;
  WorkWindowRef removed(w);  // alive until the menu owner has moved on
  const bool wasOwner = Retire(w);
  lower_.Release();
  AppWorkWindow* up = upper_.Get();
  if (up == nullptr) {
    state_ = app_layout::kNoPane;
    // No window is left to own the menu: hand the bars back.
    if (wasOwner) {
      SetMenuOwner(nullptr);
    }
    return 1;
  }
  if (state_ == app_layout::kSplit) {
    state_ = app_layout::kSingle;
    up->SendResize(app_layout::kWholeRect);
  } else if (state_ == app_layout::kKeyboardUpperOwner || state_ == app_layout::kKeyboardLowerOwner) {
    state_ = app_layout::kKeyboardFromSingle;
    up->SendResize(app_layout::kUpperRect);
    // Under kKeyboardLowerOwner the upper window was detached to make room for the lower one, so
    // it has to be added again.
    Add(up, 0);
  }
  if (wasOwner) {
    SetMenuOwner(up);
    GiveFocus(up);
  }
  return 1;
}

int AppMainWindow::ClosePartnerFirst(AppWorkWindow* w) {
  if (w == nullptr || w->IsDependent()) return 0;
  AppWorkWindow* partner = OtherPane(w);
  if (partner == nullptr || !partner->IsDependent()) return 0;
  // This calls back into CloseWindow, but the partner is dependent, so the nested
  // ClosePartnerFirst returns at its first test and the recursion ends there.
  CloseWindow(partner);
  return 1;
}

int AppMainWindow::CloseWindow(AppWorkWindow* w) {
  // The remembered window is forgotten only when w's pane really goes
  // (retiring a pane does it): a close that the last pane refuses must
  // leave Undo reaching the client it kept.
  if (w == nullptr) return 0;
  WorkWindowRef hold(w);  // the window may lose its panes below
  if (MessageQueue* queue = GuiGetMessageQueue()) queue->DispatchPending();
  ClosePartnerFirst(w);
  AppWorkWindow* owner = w->Owner();
  if (owner == nullptr) return RemovePane(w);
  if (owner == w) return 0;
  // The owner already shows in the other pane (there is no home window to
  // take this pane): the pane goes, as for a window without owner.
  if (owner == OtherPane(w)) return RemovePane(w);
  // An enlarged window is put back into a split first, so the owner takes over one half and the
  // other pane becomes visible again.
  const int a = SplitPanes();
  BeginDraw();
  const int b = ReplaceWindow(w, owner, 1);
  if (a != 0 || b != 0) InvalidateAndDraw();
  EndDraw();
  return b;
}

int AppMainWindow::ActivatePartner(AppWorkWindow* w, int focus) {
  if (w == nullptr || w != MenuOwnerPartner()) return 0;
  ClosePartnerFirst(w);
  // Closing a dependent partner may already have handed the menu to w, in which case nothing is
  // left to do.
  if (w == MenuOwner()) return 1;
  ShowBothPanes();
  if (w == MenuOwnerPartner() && focus != 0) {
    SetMenuOwner(w);
    GiveFocus(w);
  }
  return 1;
}

int AppMainWindow::ShowBothPanes() {
  if (upper_.Get() == nullptr || lower_.Get() == nullptr) return 0;
  // Hiding the keyboard can lead back to a single pane, which the next line then splits:
  // kKeyboardFromSingle becomes kSingle and finally kSplit.
  if (IsKeyboardLayout()) HideKeyboard();
  if (state_ == app_layout::kSingle) SplitPanes();
  return 1;
}

void AppMainWindow::ShowBeside(AppWorkWindow* w, int keep) {
  ActivatePartner(w, 0);
  if (keep != 0) return;
  if (IsKeyboardLayout()) HideKeyboard();
  ShowBothPanes();
  SetPane(MenuOwner(), w, 0);
}

// --- layout and keyboard ---

bool AppMainWindow::IsKeyboardLayout() const {
  // kNoPane counts as a keyboard layout too. ShowKeyboard therefore does nothing in an empty
  // window, and the switch in HideKeyboard needs its default case.
  return state_ != app_layout::kSingle && state_ != app_layout::kSplit;
}

void AppMainWindow::ShowKeyboard() {
  Widget* keyboard = keyboardSlot();
  if (IsKeyboardLayout() || keyboard == nullptr) return;
  // The menu owner keeps the upper half while the keyboard is up. A lower owner is moved there and
  // the upper window detached; an upper owner stays and the lower window is detached. The state
  // remembers which case it was for HideKeyboard.
  if (menuOwner_.Get() != nullptr && menuOwner_.Get() == lower_.Get()) {
    state_ = app_layout::kKeyboardLowerOwner;
    Detach(upper_.Get());
    ResizePane(lower_.Get(), app_layout::kUpperRect);
  } else if (state_ == app_layout::kSingle) {
    ResizePane(upper_.Get(), app_layout::kUpperRect);
    state_ = app_layout::kKeyboardFromSingle;
  } else {
    ResizePane(upper_.Get(), app_layout::kUpperRect);
    Detach(lower_.Get());
    state_ = app_layout::kKeyboardUpperOwner;
  }
  // The keyboard becomes a child of the root and not of this window, which is why it is removed
  // through its own parent elsewhere.
  if (GuiRoot* root = GuiGetRoot()) root->Add(keyboard, 1);
}

void AppMainWindow::HideKeyboard() {
  Widget* keyboard = keyboardSlot();
  if (!IsKeyboardLayout() || keyboard == nullptr) return;
  if (keyboard->Parent() != nullptr) keyboard->Parent()->Remove(keyboard, 0);
  switch (state_) {
    case app_layout::kKeyboardFromSingle:
      ResizePane(upper_.Get(), app_layout::kWholeRect);
      state_ = app_layout::kSingle;
      break;
    case app_layout::kKeyboardUpperOwner:
      if (lower_.Get() != nullptr) Add(lower_.Get(), 0);
      state_ = app_layout::kSplit;
      break;
    case app_layout::kKeyboardLowerOwner:
      ResizePane(lower_.Get(), app_layout::kLowerRect);
      if (upper_.Get() != nullptr) Add(upper_.Get(), 0);
      state_ = app_layout::kSplit;
      break;
    default:
      break;
  }
}

void AppMainWindow::ToggleKeyboard() {
  switch (state_) {
    case app_layout::kSingle:
    case app_layout::kSplit:
      ShowKeyboard();
      break;
    case app_layout::kKeyboardLowerOwner:
      HideKeyboard();
      // The owner was lifted to the upper half for the keyboard, and hiding it sends the owner
      // back down. The swap makes it the upper pane, so it stays where the user saw it.
      SwapPanes();
      break;
    default:
      HideKeyboard();
      break;
  }
}

int AppMainWindow::SplitPanes() {
  if (lower_.Get() == nullptr) return 0;
  if (state_ == app_layout::kSingle) {
    ResizePane(upper_.Get(), app_layout::kUpperRect);
    Add(lower_.Get(), 0);
    state_ = app_layout::kSplit;
    return 1;
  }
  if (state_ == app_layout::kKeyboardFromSingle) {
    // With the keyboard up only the state changes: the lower window stays detached and is added
    // when HideKeyboard handles kKeyboardUpperOwner.
    state_ = app_layout::kKeyboardUpperOwner;
    return 1;
  }
  return 0;
}

int AppMainWindow::EnlargeMenuOwner() {
  if (state_ != app_layout::kSplit) return 0;
  // The single layout shows the upper pane, so a lower owner is swapped up first. The partner is
  // detached but stays in lower_, from where SplitPanes can bring it back.
  if (menuOwner_.Get() != nullptr && menuOwner_.Get() == lower_.Get()) SwapPanes();
  Detach(MenuOwnerPartner());
  ResizePane(menuOwner_.Get(), app_layout::kWholeRect);
  state_ = app_layout::kSingle;
  return 1;
}

int AppMainWindow::ToggleEnlarge() {
  if (state_ == app_layout::kSingle) return SplitPanes();
  if (state_ == app_layout::kSplit) return EnlargeMenuOwner();
  return 0;
}

void AppMainWindow::SwapKeepingKeyboard() {
  if (!IsKeyboardLayout()) {
    SwapPanes();
    return;
  }
  // The keyboard layouts move and detach panes, so the plain split or single layout is restored
  // before the swap; ShowKeyboard then chooses the state anew from where the owner now stands.
  HideKeyboard();
  SwapPanes();
  ShowKeyboard();
}

void AppMainWindow::SetKeyboard(Widget* keyboard) {
  Widget* old = keyboardSlot();
  if (old == keyboard) return;
  // Takes ownership of the new keyboard. The slot is changed before the old one is deleted, so a
  // ForgetKeyboard(old) during that delete no longer matches and leaves the new one in place.
  keyboardSlot() = keyboard;
  if (old != nullptr) {
    if (old->Parent() != nullptr) old->Parent()->Remove(old, 0);
    delete old;
  }
}

void AppMainWindow::ForgetKeyboard(Widget* keyboard) {
  if (keyboardSlot() == keyboard) keyboardSlot() = nullptr;
}

Widget* AppMainWindow::Keyboard() { return keyboardSlot(); }

// --- shared data ---

void AppMainWindow::DataChanged(AppSharedData* data) {
  AppWorkWindow* owner = MenuOwner();
  AppWorkWindow* partner = MenuOwnerPartner();
  if (owner != nullptr && owner->SharedData() == data) owner->OnDataChanged();
  if (partner != nullptr && partner->SharedData() == data) partner->OnDataChanged();
}

void AppMainWindow::PartnerDataChanged(AppWorkWindow* window) {
  AppWorkWindow* other = OtherPane(window);
  // Two windows without shared data do not count as sharing. A null window is covered as well,
  // since OtherPane returns null for it.
  if (other == nullptr || other->SharedData() == nullptr) return;
  if (other->SharedData() == window->SharedData()) other->OnDataChanged();
}

const MenuFullItem* AppMainWindow::MenuPart() { return AppMainMenuPart(); }

// --- drawing ---

Widget* AppMainWindow::DefaultFocusChild() {
  if (AppWorkWindow* owner = MenuOwner()) return owner->DefaultFocusChild();
  return Window::DefaultFocusChild();
}

void AppMainWindow::DrawMenuOwnerFrame() {
  // The frame marks which of two visible panes has the menu; in the other layouts there is nothing
  // to tell apart.
  if (state_ != app_layout::kSplit || MenuOwner() == nullptr) return;
  Rect r = MenuOwner()->bounds;
  r.InflateOne();
  const ColorSet colours(1, 1, 0);
  DrawLine(r.left, r.top, r.right, r.top, colours, 1, 0);
  DrawLine(r.left, r.top, r.left, r.bottom, colours, 1, 0);
  DrawLine(r.right, r.top, r.right, r.bottom, colours, 1, 0);
  DrawLine(r.left, r.bottom, r.right, r.bottom, colours, 1, 0);
}

void AppMainWindow::Draw() {
  BeginDraw();
  DrawFrame(1);
  DrawChildren();
  // Drawn after the children, as its lines lie just outside the pane and could otherwise be
  // painted over.
  DrawMenuOwnerFrame();
  EndDraw();
}

void AppMainWindow::RedrawPanes() {
  InvalidateRect(app_layout::kPaneArea);
  BeginDraw();
  DrawFrame(1);
  DrawMenuOwnerFrame();
  EndDraw();
}

// --- clip data and input client ---

void AppMainWindow::SetClipData(ClipData* clip) {
  // Passing the object already held deletes nothing but still refreshes the root's clipboard text
  // below.
  if (clip != clip_) delete clip_;
  clip_ = clip;
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr) return;
  if (clip_ == nullptr || !clip_->HasFormat(clip_format::kText)) {
    root->SetClipboardText(nullptr);
    return;
  }
  CalcString text;
  clip_->GetText(text);
  root->SetClipboardText(text.Text());
}

ClipData* AppMainWindow::GetClipData() {
  GuiRoot* root = GuiGetRoot();
  const char* board = root != nullptr ? root->ClipboardText() : nullptr;
  if (board == nullptr) return clip_;
  if (clip_ == nullptr) {
    clip_ = new (std::nothrow) TextClipData(board);
    return clip_;
  }
  // Data without a text form has no counterpart on the clipboard to compare with, so it is kept as
  // it is.
  if (!clip_->HasFormat(clip_format::kText)) return clip_;
  CalcString mine;
  // Only first lines are compared. If "12" and "34" are held on two lines, a clipboard with "12"
  // keeps both, while one with "56" replaces them with "56".
  clip_->GetFirstLine(mine);
  CalcString theirs(board);
  theirs.CutAtLineBreak();
  if (std::string_view(mine.Text()) != std::string_view(theirs.Text())) {
    ClipData* replacement = new (std::nothrow) TextClipData(theirs.Text());
    // If the allocation fails the old data stays, which is better than losing both.
    if (replacement != nullptr) {
      delete clip_;
      clip_ = replacement;
    }
  }
  return clip_;
}

void AppMainWindow::SetInputClient(InputClient* client) {
  if (client == inputClient_) return;
  if (InputClient* previous = inputClient_) {
    previous->Forget();
    if (!previous->IsOwnedByHost()) {
      // Both members are cleared before the delete, so a ReleaseInputClient call made during it
      // finds no match and cannot delete twice.
      inputClient_ = nullptr;
      inputClientWindow_ = nullptr;
      delete previous;
    }
  }
  inputClient_ = client;
  // The menu owner of this moment is remembered along with the client; it is not updated when the
  // menu moves on.
  inputClientWindow_ = client != nullptr ? MenuOwner() : nullptr;
}

void AppMainWindow::ReleaseInputClient(InputClient* client) {
  // A client that has already been replaced is ignored, so a late release cannot drop its
  // successor.
  if (client == nullptr || client != inputClient_) return;
  SetInputClient(nullptr);
  inputClientWindow_ = nullptr;
}

InputClient* AppMainWindow::TakeInputClient() {
  // Ownership passes to the caller: unlike SetInputClient(nullptr), this neither calls Forget nor
  // deletes the client.
  InputClient* client = inputClient_;
  inputClient_ = nullptr;
  inputClientWindow_ = nullptr;
  return client;
}

void AppMainWindow::SetPreparedBox(MessageWindow* box) {
  // The box is owned here, so setting the same one again must not reach the delete below.
  if (box == preparedBox_) return;
  delete preparedBox_;
  preparedBox_ = box;
}
