/*
 * Keeps the tree of widgets on the calculator's screen: who is whose child, which part of each may
 * be painted, and how messages travel. Children form a doubly linked list with the frontmost
 * first, and drawing, adding and the test for being covered all rely on that order. Messages a
 * widget does not handle climb from parent to parent and stop below the root. Rectangles are in
 * screen coordinates with inclusive edges, and a child's clip derives from its parent's, so clips
 * are recomputed from the top down after a move. Screen, message queue and root are looked up at
 * each use, and the work is skipped where they are absent.
 */
#include "backup/widgets/widget.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "backup/memstore/store/mcs_items.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

const ColorSet GuiDefaultColorSet{1, 1, 0};

namespace {

constexpr const char* kDeliverFolder = "@APLWORK";
constexpr const char* kDeliverItem = "Deliver";
constexpr std::uint8_t kTextItemType = 5;

bool IsRoot(const Widget* w) { return w != nullptr && w == GuiGetRoot(); }

}  // namespace

void GuiPost(const GuiMessage& message) {
  if (MessageQueue* queue = GuiGetMessageQueue()) queue->Post(message);
}

// The clip starts as the full bounds; it is cut to the parent's area only when a visible parent
// adds the widget.
Widget::Widget(const Rect& b, std::uint16_t widgetId, std::uint16_t widgetStyle)
    : bounds(b), client(b), clip(b), style(widgetStyle), id(widgetId) {
  InitClientBase();
}

Widget::Widget(std::uint16_t widgetId, std::uint16_t widgetStyle) : style(widgetStyle), id(widgetId) {}

// Deletes the whole subtree. The widget is not unlinked from its own parent here, so whoever
// deletes it must take it out of the list first, as Destroy and the kDestroy handler do.
Widget::~Widget() {
  GuiRoot* root = GuiGetRoot();
  if (root != nullptr && root != this) root->Forget(this);
  while (firstChild != nullptr) {
    Widget* child = firstChild;
    // A child's destructor leaves the parent's list alone, so without this step firstChild would
    // point at a deleted widget and the loop would not advance.
    Unlink(child);
    delete child;
  }
  if (Screen* screen = GuiGetScreen()) screen->ReleaseClipLists(this);
  if (MessageQueue* queue = GuiGetMessageQueue()) {
    queue->KillTimer(this, 0);
    queue->PurgeTarget(this);
    // A deletion it asked for earlier must not run on it once it is gone.
    queue->PurgeMatching(DestroyOfMatcher(this));
  }
  if (GuiGetCaretOwner() == this) GuiSetCaretOwner(nullptr);
}

// Border kinds without a case, kLine among them, leave the client area equal to the bounds.
void Widget::InitClientBase() {
  switch (BorderKind()) {
    case gui_border::kThin:
      client = geo::Deflate(bounds, 1);
      break;
    case gui_border::kBevel:
      client = geo::Deflate(bounds, 5);
      break;
    default:
      client = bounds;
      break;
  }
}

Widget* Widget::LastChild() const {
  Widget* w = firstChild;
  while (w != nullptr && w->next != nullptr) w = w->next;
  return w;
}

// Changes links only: nothing is sent, redrawn or reclipped. The child must be in this widget's
// list, because its neighbours and firstChild are patched on that assumption.
void Widget::Unlink(Widget* child) {
  if (child->previous != nullptr) {
    child->previous->next = child->next;
  } else if (firstChild == child) {
    firstChild = child->next;
  }
  if (child->next != nullptr) child->next->previous = child->previous;
  child->parent = nullptr;
  child->next = nullptr;
  child->previous = nullptr;
}

// A null "after" puts the child at the front. The child must already be out of any list, since its
// old links are overwritten without repairing the neighbours.
void Widget::LinkAfter(Widget* child, Widget* after) {
  child->parent = this;
  if (after == nullptr) {
    child->previous = nullptr;
    child->next = firstChild;
    if (firstChild != nullptr) firstChild->previous = child;
    firstChild = child;
  } else {
    child->previous = after;
    child->next = after->next;
    if (after->next != nullptr) after->next->previous = child;
    after->next = child;
  }
}

// Decorations may paint on the border, other children only inside the client area. With a parent
// clip of 0 to 99 and a client of 5 to 94, a child spanning 0 to 20 keeps 0 to 20 as a decoration
// and gets 5 to 20 otherwise. The parent's own clip must be current before this runs.
void Widget::ClipChild(Widget* child) const {
  child->clip = geo::Intersect(child->bounds, clip);
  if (!child->HasStatus(gui_status::kDecoration)) child->clip = geo::Intersect(child->clip, client);
}

std::uint16_t Widget::Message(GuiMessage& m) {
  GuiRoot* root = GuiGetRoot();
  switch (m.type) {
    // Adding and removing are done only by the addressed widget; at any other one the message ends
    // here and does not climb.
    case GuiMessage::kAdd:
      if (m.target == this && m.source != nullptr) Add(m.source, 1);
      return 0;
    case GuiMessage::kRemove:
      if (m.target == this && m.source != nullptr) Remove(m.source, 1);
      return 0;
    // Second half of Destroy for a widget that destroys itself. The victim comes in as the source,
    // because the message is addressed to the root and must survive the purge of messages aimed at
    // the victim.
    case GuiMessage::kDestroy:
      if (m.source != nullptr) {
        if (MessageQueue* queue = GuiGetMessageQueue()) queue->PurgeTarget(m.source);
        Widget* victim = m.source;
        if (victim->parent != nullptr) victim->parent->Detach(victim);
        delete victim;
      }
      return 0;
    case GuiMessage::kResize: {
      Rect r;
      std::memcpy(&r, m.payload, sizeof r);
      Resize(r);
      NotifyParent(gui_signal::kResized);
      return 0;
    }
    case GuiMessage::kHide:
      // The focus bit has to be tested before the next statement clears it, or the root would not
      // be told to forget a hidden widget.
      if (HasStatus(gui_status::kFocusPath) && root != nullptr) root->Forget(this);
      status &= static_cast<std::uint16_t>(~(gui_status::kVisible | gui_status::kFocusPath));
      BroadcastToChildren(m);
      return 0;
    case GuiMessage::kShow:
      status |= gui_status::kVisible;
      BroadcastToChildren(m);
      return 0;
    case GuiMessage::kPenMove:
    case GuiMessage::kPointerEntered:
    case GuiMessage::kPointerLeft:
    case GuiMessage::kParentResized:
      return 0;
    case GuiMessage::kPenDown:
      // A press climbs to the parent only if no click signal was posted, so one press is not
      // reported twice.
      if (!NotifyParent(gui_signal::kClicked) && parent != nullptr) return parent->Message(m);
      return 0;
    case GuiMessage::kRedraw:
      // DrawChildren skips children whose clip needs no redraw, so the area is marked first and
      // the drawing below then reaches them. Widget::Draw opens a BeginDraw pair of its own inside
      // this one, so the pairs nest.
      InvalidateBounds();
      [[fallthrough]];
    case GuiMessage::kDraw:
      BeginDraw();
      Draw();
      EndDraw();
      return 0;
    case GuiMessage::kFocusGained:
      // The same message climbs and marks each ancestor, stopping at the first one already on the
      // focus path.
      if (!HasStatus(gui_status::kFocusPath)) {
        status |= gui_status::kFocusPath;
        if (parent != nullptr && !parent->HasStatus(gui_status::kFocusPath)) return parent->Message(m);
      }
      return 0;
    case GuiMessage::kFocusLost:
      // The reverse of gaining focus: the message runs down the marked path, clearing one widget
      // per level and following the first child that still has the bit.
      if (HasStatus(gui_status::kFocusPath)) {
        status &= static_cast<std::uint16_t>(~gui_status::kFocusPath);
        for (Widget* c = firstChild; c != nullptr; c = c->next) {
          if (c->HasStatus(gui_status::kFocusPath)) return c->Message(m);
        }
      }
      return 0;
    default:
      break;
  }
  if (m.type == GuiMessage::SignalType(gui_id::kCut, gui_signal::kClicked) ||
      m.type == GuiMessage::SignalType(gui_id::kCopy, gui_signal::kClicked) ||
      m.type == GuiMessage::SignalType(gui_id::kPaste, gui_signal::kClicked)) {
    // A click on a cut, copy or paste widget is turned into the matching command for the focused
    // widget. A widget directly below the root, or one without a parent, does not translate the
    // signal and drops it.
    if (parent != nullptr && !IsRoot(parent) && root != nullptr && root->Focus() != nullptr) {
      GuiMessage copy = m;
      copy.type = m.type == GuiMessage::SignalType(gui_id::kCut, gui_signal::kClicked)    ? GuiMessage::kCut
                  : m.type == GuiMessage::SignalType(gui_id::kCopy, gui_signal::kClicked) ? GuiMessage::kCopy
                                                                                          : GuiMessage::kPaste;
      copy.target = root->Focus();
      return root->Focus()->Message(copy);
    }
    return 0;
  }
  if (parent != nullptr && !IsRoot(parent)) return parent->Message(m);
  return 0;
}

void Widget::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  BeginDraw();
  DrawChildren();
  EndDraw();
}

void Widget::DrawChildren() {
  Screen* screen = GuiGetScreen();
  if (screen == nullptr) return;
  // Goes from the back of the list to the front, so the first child is painted last and lies on
  // top.
  for (Widget* c = LastChild(); c != nullptr; c = c->previous) {
    if (screen->NeedsRedraw(&c->clip)) c->Draw();
  }
}

// Puts the child as far forward as its kind allows; adding a child again raises it, unless it is
// already first. An ordinary child goes behind the leading run of top-level children: with T1, T2,
// A in the list, adding B gives T1, T2, B, A.
void Widget::Add(Widget* child, int draw) {
  if (child == nullptr || child == firstChild) return;
  // Detach leaves the visible bit alone, so a child moved from another parent while visible is not
  // sent kShow again.
  const bool wasVisible = child->HasStatus(gui_status::kVisible);
  if (child->parent == this) {
    Unlink(child);
  } else if (child->parent != nullptr) {
    child->parent->Detach(child);
  }
  Widget* after = nullptr;
  if (firstChild != nullptr && firstChild->HasStatus(gui_status::kInFront) &&
      !child->HasStatus(gui_status::kInFront)) {
    after = firstChild;
    while (after->next != nullptr && after->next->HasStatus(gui_status::kInFront)) after = after->next;
  } else if (firstChild != nullptr && !child->HasStatus(gui_status::kTopLevel) &&
             firstChild->HasStatus(gui_status::kTopLevel)) {
    after = firstChild;
    while (after->next != nullptr && after->next->HasStatus(gui_status::kTopLevel)) after = after->next;
  }
  LinkAfter(child, after);
  // Under a hidden parent the child is only linked; the kShow that later reaches the parent is
  // passed on to it.
  if (!HasStatus(gui_status::kVisible)) return;
  if (!wasVisible) {
    // Makes the clip empty (right one less than left), so that nothing the child paints while
    // handling kShow gets through a clip not yet computed for this parent. ClipChild sets the real
    // one afterwards.
    child->clip.right = static_cast<std::int16_t>(child->clip.left - 1);
    GuiMessage show(GuiMessage::kShow, child);
    child->Message(show);
  }
  ClipChild(child);
  child->ReclipChildren();
  Screen* screen = GuiGetScreen();
  if (child->HasStatus(gui_status::kTopLevel) && screen != nullptr) screen->RebuildClipLists(this);
  if (draw != 0) {
    child->InvalidateClip();
    child->Draw();
  }
}

// Unlike Add, does nothing for a widget that is already a child here, so it cannot reorder. A
// top-level child still stays ahead of ordinary ones: with T1, A, B in the list, a top-level T2
// gives T1, T2, A, B, while an ordinary C goes last.
void Widget::AddToEnd(Widget* child, int draw) {
  if (child == nullptr || child->parent == this) return;
  if (child->parent != nullptr) child->parent->Detach(child);
  const bool wasVisible = child->HasStatus(gui_status::kVisible);
  if (child->HasStatus(gui_status::kTopLevel)) {
    Widget* before = firstChild;
    Widget* after = nullptr;
    while (before != nullptr && before->HasStatus(gui_status::kTopLevel)) {
      after = before;
      before = before->next;
    }
    LinkAfter(child, after);
  } else {
    LinkAfter(child, LastChild());
  }
  if (!HasStatus(gui_status::kVisible)) return;
  if (!wasVisible) {
    GuiMessage show(GuiMessage::kShow, child);
    child->Message(show);
  }
  ReclipChildren();
  Screen* screen = GuiGetScreen();
  if (child->HasStatus(gui_status::kTopLevel) && screen != nullptr) screen->RebuildClipLists(this);
  if (draw != 0) {
    child->InvalidateClip();
    child->Draw();
  }
}

void Widget::ChildHidden(Widget* child) {
  if (parent != nullptr) parent->ChildHidden(child);
}

// Hands the child back without deleting it, so the caller owns it from then on. Its timers and
// queued messages are left in place, unlike with Detach. If the child belongs to another parent,
// that parent does the work.
Widget* Widget::Remove(Widget* child, int draw) {
  if (child == nullptr || child->parent == nullptr) return nullptr;
  if (child->parent != this) return child->parent->Remove(child, draw);
  // Unlinking comes first, so that the clip lists are rebuilt without the child and its kHide
  // finds no parent to climb to.
  Unlink(child);
  if (child->HasStatus(gui_status::kVisible)) {
    ChildHidden(child);
    if (GuiRoot* root = GuiGetRoot()) root->Forget(child);
    child->status &= static_cast<std::uint16_t>(~gui_status::kVisible);
    Screen* screen = GuiGetScreen();
    if (child->HasStatus(gui_status::kTopLevel) && screen != nullptr) {
      screen->ReleaseClipLists(child);
      screen->RebuildClipLists(this);
    }
    GuiMessage hide(GuiMessage::kHide, child);
    child->Message(hide);
    // The removed child's last clip is the area it leaves uncovered.
    child->InvalidateClip();
    if (draw != 0) {
      GuiMessage redraw(GuiMessage::kRedraw, this);
      Message(redraw);
    }
  }
  return child;
}

void Widget::CenterChild(Widget* child) {
  if (child == nullptr) return;
  const int w = geo::Width(child->bounds);
  const int h = geo::Height(child->bounds);
  // A client 160 wide starting at 0 and a child 60 wide give left 50 and right 109. A child larger
  // than the client sticks out on both sides.
  const int left = client.left + (geo::Width(client) - w) / 2;
  const int top = client.top + (geo::Height(client) - h) / 2;
  child->Resize(geo::Make(left, top, left + w - 1, top + h - 1));
}

void Widget::Resize(const Rect& nb) {
  const bool visible = HasStatus(gui_status::kVisible);
  // The old area is marked while clip still describes it; the new one is marked at the end, once
  // the clip has been recomputed.
  if (visible) InvalidateClip();
  const int dx = nb.left - bounds.left;
  const int dy = nb.top - bounds.top;
  const int dw = geo::Width(nb) - geo::Width(bounds);
  const int dh = geo::Height(nb) - geo::Height(bounds);
  // Bounds and client get the same shift and growth, which keeps the border width. Bounds 10 to 59
  // with client 15 to 54, resized to 20 to 79, shift by 10 and grow by 10, giving client 25 to 74.
  bounds = geo::Offset(bounds, dx, dy);
  client = geo::Offset(client, dx, dy);
  bounds.right = static_cast<std::int16_t>(bounds.right + dw);
  bounds.bottom = static_cast<std::int16_t>(bounds.bottom + dh);
  client.right = static_cast<std::int16_t>(client.right + dw);
  client.bottom = static_cast<std::int16_t>(client.bottom + dh);
  if (dx != 0 || dy != 0) {
    // Children move along with the top left corner but keep their size; a widget that lays them
    // out by its own size has to do so itself.
    for (Widget* c = firstChild; c != nullptr; c = c->next) c->Shift(dx, dy);
  }
  if (!visible) return;
  if (parent != nullptr) {
    parent->ClipChild(this);
  } else {
    clip = bounds;
  }
  ReclipChildren();
  Screen* screen = GuiGetScreen();
  if (HasStatus(gui_status::kTopLevel) && screen != nullptr && parent != nullptr) screen->RebuildClipLists(parent);
  InvalidateClip();
}

// Searches depth first: a child's whole subtree comes before its next sibling, and the first match
// wins. The widget's own id is not tested.
Widget* Widget::FindById(std::uint16_t wanted, int recursive) {
  for (Widget* c = firstChild; c != nullptr; c = c->next) {
    if (c->id == wanted) return c;
    if (recursive != 0) {
      if (Widget* found = c->FindById(wanted, recursive)) return found;
    }
  }
  return nullptr;
}

void Widget::AddStatus(std::uint16_t mask) { status |= mask; }
void Widget::RemoveStatus(std::uint16_t mask) { status &= static_cast<std::uint16_t>(~mask); }
void Widget::SetStyle(std::uint16_t value) { style = value; }
std::uint16_t Widget::GetStyle() { return style; }
void Widget::InitClient() { InitClientBase(); }

// The signal is queued rather than handled at once, so the parent reacts after the running
// handler.
void Widget::SendSignal(int n) {
  // A signal of ids 232 to 235 would arrive as an application message.
  if (!GuiMessage::SignalIdAllowed(id) || n < 0 || n > 15) return;
  GuiMessage m(GuiMessage::SignalType(id, n), parent);
  m.code = id;
  m.source = this;
  GuiPost(m);
}

void Widget::Shift(int dx, int dy) {
  bounds = geo::Offset(bounds, dx, dy);
  client = geo::Offset(client, dx, dy);
  clip = geo::Offset(clip, dx, dy);
  for (Widget* c = firstChild; c != nullptr; c = c->next) c->Shift(dx, dy);
}

int Widget::ForwardsFocus() { return 0; }
Widget* Widget::DefaultFocusChild() { return nullptr; }
void Widget::RememberFocus(Widget*) {}

// Delivers text as a paste: the text takes the clipboard's place, the target gets kPaste, and the
// former contents are put back. An intercepting widget gets to do the delivery instead; the
// comparison with this keeps it from calling itself without end.
void Widget::DeliverText(Widget* target, const char* text) {
  if (target == nullptr || text == nullptr || text[0] == '\0') return;
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr) return;
  if (root->Intercept() != nullptr && root->Intercept() != this) {
    root->Intercept()->DeliverText(target, text);
    return;
  }
  std::unique_ptr<char[]> held;
  root->SwapInClipboard(text, &held);
  GuiMessage paste(GuiMessage::kPaste, target);
  paste.source = this;
  // Called directly, not posted, because the clipboard holds the text only until the next
  // statement.
  target->Message(paste);
  root->RestoreClipboard(&held);
}

// Takes the widget off the screen, drops its timers and messages, then deletes it. Any other
// widget is gone on return, so the caller's pointer to it is dead; a widget destroying itself
// lives on until the root handles kDestroy.
void Widget::Destroy(Widget* widget) {
  if (widget == nullptr) return;
  if (widget->parent != nullptr) widget->parent->Remove(widget, 1);
  if (MessageQueue* queue = GuiGetMessageQueue()) {
    queue->KillTimer(widget, 0);
    queue->PurgeTarget(widget);
  }
  if (widget != this) {
    delete widget;
    return;
  }
  // Deleting oneself waits until the running handler has returned.
  GuiMessage m(GuiMessage::kDestroy, GuiGetRoot());
  m.source = widget;
  GuiPost(m);
}

// The silent counterpart of Remove: no kHide, no redraw and no change to the visible bit, but the
// child's timer and queued messages go. Ownership passes to the caller.
void Widget::Detach(Widget* child) {
  if (child == nullptr || child->parent != this) return;
  Unlink(child);
  if (MessageQueue* queue = GuiGetMessageQueue()) {
    queue->KillTimer(child, 0);
    queue->PurgeTarget(child);
  }
}

void Widget::MoveFocusTo(Widget* widget) {
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(widget);
}
void Widget::CapturePointer() {
  if (GuiRoot* root = GuiGetRoot()) root->CapturePointer(this);
}
void Widget::ReleasePointer() {
  if (GuiRoot* root = GuiGetRoot()) root->ReleasePointer(this);
}
void Widget::BeginDrag() {
  if (GuiRoot* root = GuiGetRoot()) root->SetDragSource(this);
}
bool Widget::IsDragSource() const {
  GuiRoot* root = GuiGetRoot();
  return root != nullptr && root->IsDragSource(this);
}

void Widget::BroadcastToChildren(GuiMessage& message) {
  for (Widget* c = firstChild; c != nullptr;) {
    // Fetched before the call, since the handler may take the child out of the list and clear its
    // next pointer. The handler must not delete the following sibling.
    Widget* following = c->next;
    c->Message(message);
    c = following;
  }
}

void Widget::SendFocusLost(Widget* widget) {
  if (widget == nullptr) return;
  GuiMessage m(GuiMessage::kFocusLost, widget);
  widget->Message(m);
}

// Goes through Message, so the parent is also notified with kResized, which a direct call of
// Resize does not do.
void Widget::SendResize(const Rect& r) {
  GuiMessage m(GuiMessage::kResize, this);
  std::memcpy(m.payload, &r, sizeof r);
  Message(m);
}

// Returns true only if a signal was posted, which kPenDown uses to decide whether the press
// climbs. Bit n of signalMask enables signal n, so signal 3 needs 0x0008. Widgets with id 0 stay
// silent.
bool Widget::NotifyParent(int n) {
  if (parent == nullptr || id == 0 || n < 0 || n > 15 || (signalMask & (1u << n)) == 0 ||
      !parent->HasStatus(gui_status::kVisible) || !GuiMessage::SignalIdAllowed(id)) {
    return false;
  }
  SendSignal(n);
  return true;
}

void Widget::ReclipChildren() {
  for (Widget* c = firstChild; c != nullptr; c = c->next) {
    // The child's clip must be set before its own children are clipped against it.
    ClipChild(c);
    if (c->firstChild != nullptr) c->ReclipChildren();
  }
}

// Siblings ahead in the list are painted later, so they can cover this widget. The same check is
// repeated for each ancestor, because whatever covers an ancestor's place may cover this one too.
bool Widget::IsObscured() const {
  for (const Widget* w = this; w->parent != nullptr; w = w->parent) {
    for (const Widget* s = w->parent->firstChild; s != nullptr && s != w; s = s->next) {
      if (geo::Overlaps(s->bounds, bounds)) return true;
    }
  }
  return false;
}

// A widget counts as its own ancestor. The walk reads the parent links of the argument, which must
// therefore still exist.
bool Widget::IsAncestorOf(const Widget* widget) const {
  const Widget* root = GuiGetRoot();
  for (const Widget* w = widget; w != nullptr; w = w->parent) {
    if (w == this) return true;
    if (w == root) break;
  }
  return false;
}

// Searches downwards and only compares the argument's address, so it also works for a pointer
// whose widget may already be deleted.
bool Widget::HasInSubtree(const Widget* widget) const {
  if (widget == this) return true;
  for (const Widget* c = firstChild; c != nullptr; c = c->next) {
    if (c->HasInSubtree(widget)) return true;
  }
  return false;
}

bool Widget::IsOrWithinType(std::uint8_t code) const {
  for (const Widget* w = this; w != nullptr; w = w->parent) {
    if (w->typeCode == code) return true;
  }
  return false;
}

void Widget::CenterOnRect(const Rect& rect, int keepInside, int axes) {
  CenterOnPoint(rect.left + (geo::Width(rect) >> 1), rect.top + (geo::Height(rect) >> 1), keepInside, axes);
}

// Bit 1 of axes keeps the widget inside the parent's bounds horizontally, bit 2 vertically. With a
// parent from 0 to 159, a width of 60 and x = 150, left is first 120, the right edge would be 179,
// and left becomes 100. The near edge is checked last, so a widget too large for its parent lines
// up with the left or top.
void Widget::CenterOnPoint(int x, int y, int keepInside, int axes) {
  const int w = geo::Width(bounds);
  const int h = geo::Height(bounds);
  int left = x - (w >> 1);
  int top = y - (h >> 1);
  if (keepInside != 0 && parent != nullptr) {
    const Rect& p = parent->bounds;
    if ((axes & 1) != 0) {
      if (left + w - 1 > p.right) left = p.right - w + 1;
      if (left < p.left) left = p.left;
    }
    if ((axes & 2) != 0) {
      if (top + h - 1 > p.bottom) top = p.bottom - h + 1;
      if (top < p.top) top = p.top;
    }
  }
  Resize(geo::Make(left, top, left + w - 1, top + h - 1));
}

// Only marks the area; the new colour shows at the next draw. An index outside 0 to 3 is ignored,
// and GetColor answers 0xFF for it.
void Widget::SetColor(int index, std::uint8_t colour) {
  if (index < 0 || index >= 4) return;
  colors[index] = colour;
  InvalidateBounds();
}

std::uint8_t Widget::GetColor(int index) const { return index >= 0 && index < 4 ? colors[index] : 0xFF; }

// Uses up the stored item: it is deleted whether or not it could be delivered. Returns 1 if a text
// was handed to DeliverText, otherwise 0.
int Widget::FetchDeliveredText(Widget* target) {
  std::uint8_t type = 0;
  McsDirEntry* entry = nullptr;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  int delivered = 0;
  if (target != nullptr && McsFindItem(kDeliverFolder, kDeliverItem, &type, &entry, &data, &size) == 0 &&
      type == kTextItemType && data != nullptr && size > 0 && data[0] != 0) {
    // The item's size bounds the text: a missing terminator must not send
    // the read past the item.
    std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    // Deleted before the delivery, so an item stored while the target handles the paste survives.
    // The text is already a copy and no longer depends on the item.
    McsDeleteItem(kDeliverFolder, kDeliverItem);
    DeliverText(target, text.c_str());
    return 1;
  }
  McsDeleteItem(kDeliverFolder, kDeliverItem);
  return delivered;
}

const char* Widget::Version() { return "Calculator screen widget kit 1.0"; }

// The previous item goes first, so after a failure no older text is left to be fetched. Returns 0
// on success, 4 if memory runs out here or the store answers 80, and 104 for an empty text or any
// other store error.
int GuiStoreDeliveredText(const char* text) {
  McsDeleteItem(kDeliverFolder, kDeliverItem);
  if (text == nullptr || text[0] == '\0') return 104;
  const std::size_t length = std::strlen(text);
  // Rounds text plus terminator up to a multiple of 4: "hello" needs 6 bytes and gets 8. The
  // buffer is zeroed first, so the padding is written as zeros.
  const std::size_t size = (length + 1 + 3) & ~static_cast<std::size_t>(3);
  if (size > 0xFFFFFFF0u) return 4;
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size]);
  if (buffer == nullptr) return 4;
  std::memset(buffer.get(), 0, size);
  std::memcpy(buffer.get(), text, length + 1);
  const int status = McsWriteItem(kDeliverFolder, kDeliverItem, kTextItemType, static_cast<std::uint32_t>(size),
                                  buffer.get());
  if (status == 0) return 0;
  return status == 80 ? 4 : 104;
}

// Drawing helpers.

void Widget::DrawBorder(std::uint8_t fill) {
  // The rectangle spans the whole bounds, client included, so the border has to be drawn before
  // the contents. Kinds other than kLine and kThin draw nothing here.
  const ColorSet colours(1, fill, ColorSet::kFilled);
  if (BorderKind() == gui_border::kLine) {
    DrawRect(bounds, colours, 0);
  } else if (BorderKind() == gui_border::kThin) {
    DrawRect(bounds, colours, 1);
  }
}

void Widget::FillClient() {
  const ColorSet colours(colors[0], colors[0], ColorSet::kFilled);
  DrawRect(client, colours, 1);
}

void Widget::BeginDraw() {
  if (Screen* s = GuiGetScreen()) s->BeginDraw(this);
}
void Widget::EndDraw() {
  if (Screen* s = GuiGetScreen()) s->EndDraw();
}
// Takes screen coordinates, like the other helpers without "Client" in their name; those with it
// add the client's top left corner first.
void Widget::DrawRect(const Rect& rect, const ColorSet& colours, int border, std::uint8_t mode) {
  if (Screen* s = GuiGetScreen()) s->Rectangle(this, &rect, &colours, static_cast<std::int16_t>(border), mode);
}
void Widget::DrawLine(int x1, int y1, int x2, int y2, const ColorSet& colours, int width, std::uint8_t mode) {
  if (Screen* s = GuiGetScreen()) {
    s->Line(this, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
            static_cast<std::int16_t>(y2), &colours, static_cast<std::int16_t>(width), mode);
  }
}
void Widget::DrawText(int x, int y, const char* text, const ColorSet& colours, const GuiFont* font, int count) {
  if (Screen* s = GuiGetScreen()) {
    GuiPoint p;
    p.x = static_cast<std::int16_t>(x);
    p.y = static_cast<std::int16_t>(y);
    s->DrawText(this, p, text, &colours, font, static_cast<std::int16_t>(count));
  }
}
void Widget::DrawBitmap(int x, int y, const GuiBitmap* bitmap, std::uint8_t mode) {
  if (Screen* s = GuiGetScreen()) {
    GuiPoint p;
    p.x = static_cast<std::int16_t>(x);
    p.y = static_cast<std::int16_t>(y);
    s->DrawBitmap(this, p, bitmap, 0, mode);
  }
}
void Widget::DrawPixel(int x, int y, std::uint8_t colour) {
  if (Screen* s = GuiGetScreen()) s->PutPixel(this, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), colour, 0);
}
void Widget::DrawCircle(int cx, int cy, int r, const ColorSet& colours, int width, std::uint8_t mode) {
  if (Screen* s = GuiGetScreen()) s->Circle(this, cx, cy, r, &colours, width, mode);
}
void Widget::DrawClientCircle(int cx, int cy, int r, const ColorSet& colours, int width) {
  DrawCircle(cx + client.left, cy + client.top, r, colours, width);
}
void Widget::SetTimer(std::uint16_t timerId, int first, int period) {
  if (MessageQueue* q = GuiGetMessageQueue()) q->SetTimer(this, timerId, first, period);
}
void Widget::KillTimer(std::uint16_t timerId) {
  if (MessageQueue* q = GuiGetMessageQueue()) q->KillTimer(this, timerId);
}
// Without a screen the measured width is 0, and so is the height below.
int Widget::TextWidth(const char* text, const GuiFont* font, int count) const {
  Screen* s = GuiGetScreen();
  return s != nullptr ? s->TextWidth(text, font, static_cast<std::int16_t>(count)) : 0;
}
int Widget::TextHeight(const char* text, const GuiFont* font) const {
  Screen* s = GuiGetScreen();
  return s != nullptr ? s->TextHeight(text, font) : 0;
}
void Widget::InvalidateRect(const Rect& rect) {
  if (Screen* s = GuiGetScreen()) s->Invalidate(&rect);
}
void Widget::InvalidateClient() { InvalidateRect(client); }
void Widget::InvalidateBounds() { InvalidateRect(bounds); }
void Widget::InvalidateClip() { InvalidateRect(clip); }

void Widget::ClientToScreen(int* x, int* y) const {
  *x += client.left;
  *y += client.top;
}
void Widget::ScreenToClient(int* x, int* y) const {
  *x -= client.left;
  *y -= client.top;
}
Rect Widget::ClientToScreenRect(const Rect& rect) const { return geo::Offset(rect, client.left, client.top); }
// The point is in screen coordinates, as client itself is, so it must not be converted with
// ScreenToClient first.
bool Widget::PointerInClient(int x, int y) const { return geo::ContainsXY(client, x, y); }
void Widget::InvalidateClientRect(const Rect& rect) { InvalidateRect(ClientToScreenRect(rect)); }
void Widget::DrawClientRect(const Rect& rect, const ColorSet& colours, int border) {
  DrawRect(ClientToScreenRect(rect), colours, border);
}
void Widget::DrawClientLine(int x1, int y1, int x2, int y2, const ColorSet& colours, int width) {
  DrawLine(x1 + client.left, y1 + client.top, x2 + client.left, y2 + client.top, colours, width);
}
// With client.left at 15, an x of 4 is drawn at 19.
void Widget::DrawClientText(int x, int y, const char* text, const ColorSet& colours, const GuiFont* font, int count) {
  DrawText(x + client.left, y + client.top, text, colours, font, count);
}
