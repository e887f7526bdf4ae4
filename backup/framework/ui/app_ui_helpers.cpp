/*
 * Gives windows and applications shared routines that sit between them and the GUI root and
 * message queue. A modal box is allocated, handed to a ModalBoxHolder, run and then released,
 * which clears out what it left queued. The click routines end in SimulateClick, and MenuClickPath
 * drives them one menu level at a time with FindMenuPathItem as its guide. ClipHolder owns a clip
 * object for the length of one question to the focused widget, while EditorViewSnapshot merely
 * borrows its editor between Capture and Restore.
 */
#include "backup/framework/ui/app_ui_helpers.h"

#include <new>

#include "backup/framework/app_interface.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/widget_geometry.h"
#include "backup/widgets/window.h"

std::uint16_t AppShowMessage(const char* title, const char* text, int fixedSize) {
  constexpr std::uint16_t kStyle = gui_msgbox::kOk | gui_border::kThin;
  MessageWindow* box = fixedSize != 0 ? new (std::nothrow) MessageWindow(title, nullptr, text, kStyle, 0, nullptr, 1)
                                      : new (std::nothrow) MessageWindow(title, text, kStyle, 0, nullptr, nullptr);
  // A failed allocation shows nothing and gives 1005, the same value ModalBoxHolder::Run returns
  // without a window, so callers have one failure result to test.
  if (box == nullptr) return 1005;
  ModalBoxHolder holder(box);
  const std::uint16_t result = holder.Run();
  holder.Release();
  return result;
}

std::uint16_t AppShowOkCancel(const char* title, const char* text) {
  constexpr std::uint16_t kStyle = gui_msgbox::kOk | gui_msgbox::kCancel | gui_border::kThin;
  auto* box = new (std::nothrow) MessageWindow(title, nullptr, text, kStyle, 0, nullptr, 0);
  if (box == nullptr) return 1005;
  ModalBoxHolder holder(box);
  const std::uint16_t result = holder.Run();
  holder.Release();
  return result;
}

std::uint16_t ModalBoxHolder::Run() {
  if (window_ == nullptr) return 1005;
  return window_->RunModalAndDestroy();
}

void ModalBoxHolder::Release() {
  Window* window = window_;
  // The member is cleared before any work, so the destructor's second Release, after an explicit
  // one, finds null and does nothing.
  window_ = nullptr;
  if (window == nullptr) return;
  MessageQueue* queue = GuiGetMessageQueue();
  // The run ends with the window's own destroy request still queued: the
  // window goes now, so that nothing queued outlives it.
  if (queue != nullptr && queue->PurgeMatching(SourceMatcher(window))) {
    if (GuiRoot* root = GuiGetRoot()) root->Destroy(window);
  }
}

void ModalBoxHolder::Hold(Window* window) {
  Release();
  window_ = window;
}

void SimulateClick(GuiPoint point, int queued) {
  for (std::uint16_t type : {GuiMessage::kPenDown, GuiMessage::kPenUp}) {
    GuiMessage m = GuiMessage::Point(type, point.x, point.y);
    if (queued != 0) {
      if (MessageQueue* queue = GuiGetMessageQueue()) {
        // The press is posted and dispatched before the release is even created, so its handlers
        // have run by the time the release arrives.
        queue->Post(m);
        queue->DispatchPending();
      }
    } else if (GuiRoot* root = GuiGetRoot()) {
      root->Dispatch(root, m);
    }
  }
}

void ClickWidgetCentre(Widget* widget, int queued) {
  if (widget == nullptr) return;
  const Rect& b = widget->bounds;
  // The midpoint is an integer division: edges 30 and 69 give 99 / 2 = 49.
  SimulateClick(GuiPoint{static_cast<std::int16_t>((b.left + b.right) / 2), static_cast<std::int16_t>((b.top + b.bottom) / 2)},
                queued);
}

void ClickInside(Widget* widget, GuiPoint point, int queued) {
  int x = point.x;
  int y = point.y;
  const Screen* screen = GuiGetScreen();
  // Without a screen the limits fall back to 160 by 240 pixels.
  const int width = screen != nullptr ? screen->Width() : 160;
  const int height = screen != nullptr ? screen->Height() : 240;
  auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
  x = clamp(x, 0, width - 1);
  y = clamp(y, 0, height - 1);
  if (widget != nullptr) {
    // The widget's limits are applied after the screen's and include the right and bottom edges.
    // On a 160 pixel wide screen with a widget from 20 to 100, x = 200 becomes 159 and then 100.
    x = clamp(x, widget->bounds.left, widget->bounds.right);
    y = clamp(y, widget->bounds.top, widget->bounds.bottom);
  }
  SimulateClick(GuiPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}, queued);
}

Widget* FindMenuPathItem(Widget* menu, std::uint16_t id) {
  if (menu == nullptr) return nullptr;
  Widget* list = menu;
  // A menu item is searched through its submenu, which is what lets the function call itself and
  // lets MenuClickPath continue from the item it has just clicked.
  if (menu->TypeCode() == gui_type::kMenuItem) {
    list = static_cast<MenuItem*>(menu)->Submenu();
    if (list == nullptr) return nullptr;
  } else if (menu->TypeCode() != gui_type::kMenuBar && menu->TypeCode() != gui_type::kPopupMenu) {
    return nullptr;
  }
  for (Widget* c = list->FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (c->Id() == id) return c;
    if (c->TypeCode() == gui_type::kMenuItem && static_cast<MenuItem*>(c)->Submenu() != nullptr &&
        FindMenuPathItem(c, id) != nullptr) {
      // The recursive result serves as a yes or no: what is returned is the direct child leading
      // to the id, not the deep item, because the caller has to click that child first.
      return c;
    }
  }
  return nullptr;
}

int MenuClickPath(Widget* menu, std::uint16_t id) {
  if (menu == nullptr) return 0;
  Widget* item = FindMenuPathItem(menu, id);
  // A path is never deeper than the menus that exist; the bound only
  // guards against an item that names itself.
  for (int depth = 0; item != nullptr && depth < 32; ++depth) {
    // The click goes straight to the root, so it has been handled before the next level is looked
    // up.
    ClickWidgetCentre(item, 0);
    // An item that carries the id but has a submenu does not end the path; the search goes on
    // inside that submenu.
    if (item->Id() == id && static_cast<MenuItem*>(item)->Submenu() == nullptr) break;
    item = FindMenuPathItem(item, id);
  }
  // The 1 says that a menu was given, not that the id was found in it.
  return 1;
}

void DeleteAllChildren(Widget* widget) {
  if (widget == nullptr) return;
  // Each child is unlinked completely before its delete, so its destructor sees neither parent nor
  // siblings, and the loop can read the new head afterwards.
  while (Widget* first = widget->firstChild) {
    widget->firstChild = first->next;
    if (first->next != nullptr) first->next->previous = nullptr;
    first->parent = nullptr;
    first->next = nullptr;
    delete first;
  }
}

void ForgetAllChildren(Widget* widget) {
  if (widget == nullptr) return;
  // Nothing is deleted here, and the children's own parent and sibling links keep their values;
  // their lifetime is someone else's concern.
  widget->firstChild = nullptr;
}

void AddAtClientPosition(Window* window, Widget* child, int flag) {
  if (window == nullptr || child == nullptr) return;
  // The child arrives with bounds relative to the client area; they are converted to screen
  // coordinates before it joins the window.
  child->Resize(window->ClientToScreenRect(child->bounds));
  window->Add(child, flag);
}

Rect ChildrenExtent(const Widget* widget) {
  // The extent starts as a point at the widget's top left corner, which is also the result when
  // there are no children. The widget must not be null.
  Rect extent{widget->bounds.left, widget->bounds.top, widget->bounds.left, widget->bounds.top};
  for (Widget* c = widget->FirstChild(); c != nullptr; c = c->NextSibling()) extent.Unite(c->bounds);
  return extent;
}

void PostStateCommand(std::uint16_t code) {
  MessageQueue* queue = GuiGetMessageQueue();
  if (queue == nullptr) return;
  // Messages already waiting are handled before the command is queued; the command itself stays
  // queued for a later dispatch.
  queue->DispatchPending();
  GuiMessage m(3841, nullptr);
  m.code = code;
  queue->Post(m);
}

void RunAndReport(Window* window, std::uint16_t code) {
  if (window == nullptr) return;
  const std::uint16_t result = window->RunModalAndDestroy();
  switch (result) {
    // These results end quietly, and 1005 is also what a failed run gives. Any other one, such as
    // 1002 for OK, posts the command.
    case 1000:
    case 1003:
    case 1005:
    case 1007:
    case 1021:
      return;
    default:
      PostStateCommand(code);
  }
}

ClipHolder::~ClipHolder() { delete clip_; }

void ClipHolder::Hold(ClipData* clip) {
  // Holding the same object again must change nothing: the delete below would otherwise leave
  // clip_ pointing at a destroyed object.
  if (clip == clip_) return;
  delete clip_;
  clip_ = clip;
}

void EditorViewSnapshot::Capture(Widget* editor) {
  editor_ = editor;
  // Old values are wiped first, so capturing null leaves an empty snapshot on which Restore does
  // nothing.
  fields_ = EditorViewFields{};
  length_ = 0;
  if (editor == nullptr) return;
  FwAppServices().ProgramEditorReadView(*editor, fields_, length_);
}

void EditorViewSnapshot::Restore() {
  if (editor_ == nullptr) return;
  // This second read is made for the length alone; the fields in now are dropped. A text captured
  // at 12 and now at 13 is left alone, while an edit that keeps the length passes the test. The
  // editor is not owned and must still exist here.
  EditorViewFields now;
  std::uint16_t length = 0;
  FwAppServices().ProgramEditorReadView(*editor_, now, length);
  if (length != length_) return;
  FwAppServices().ProgramEditorWriteView(*editor_, fields_);
  editor_->InvalidateBounds();
  editor_->Draw();
}

bool AppAskDraggedText(Widget* asker, CalcString& out) {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  if (focus == nullptr) return false;
  ClipHolder holder;
  GuiMessage ask(app_msg::kAskClip, focus);
  ask.source = asker;
  // The message carries a pointer to a local object. That works because focus->Message is called
  // directly and returns before the holder goes out of scope.
  ask.SetPointer(&holder);
  focus->Message(ask);
  const ClipData* clip = holder.Held();
  if (clip == nullptr || !clip->HasFormat(clip_format::kText)) return false;
  // The text has to be copied out now, since the holder deletes the clip on return. When the
  // result is false, out has not been touched.
  clip->GetText(out);
  return true;
}
