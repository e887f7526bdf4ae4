/*
 * Routes input and control messages from the queue to widgets and keeps track of who has the
 * focus, the pointer and the clipboard. GuiStartRoot builds the screen, queue and root;
 * RunMainLoop then pops one message at a time, hands it to Dispatch and deletes idle widgets
 * before the next, until an answer of kExit. Dispatch picks the receiver by pen position, capture,
 * focus or id, while GuiRoot::Message handles what is addressed to the root itself. The root holds
 * plain pointers to widgets, so Forget must drop them before a widget goes away.
 */
#include "backup/widgets/gui_root.h"

#include <cstring>
#include <new>
#include <vector>

#include "backup/memstore/text/calc_unicode.h"
#include "backup/shell/shell_pump.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/idle_deletion.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/pc_clipboard.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// All three are null outside the span from GuiStartRoot to GuiStopRoot, so code that can run
// earlier or later tests them first.
std::unique_ptr<CalcScreen> theScreen;
std::unique_ptr<MessageQueue> theQueue;
std::unique_ptr<GuiRoot> theRoot;
// Widgets out of the tree waiting for the handlers on them to return.
std::vector<Widget*> idleDeletions;

void RunIdleDeletions() {
  // A destructor may hand over further widgets: take the list first.
  while (!idleDeletions.empty()) {
    // Swapping leaves the shared list empty, so a destructor that calls GuiDeleteWhenIdle appends
    // to it without disturbing the loop over the batch. The outer loop then picks up the
    // additions.
    std::vector<Widget*> batch;
    batch.swap(idleDeletions);
    for (Widget* w : batch) delete w;
  }
}
Widget* caretOwner = nullptr;
PcClipboard* pcClipboard = nullptr;

// A program that ends without GuiStopRoot (a fuzzer, a tool) would destroy
// the root from its static holder, whose pointer still names the root while
// the children it deletes ask it to forget them. Stopping first clears the
// pointer before anything is deleted, as an ordinary stop does.
struct StopAtExit {
  // Static objects are destroyed in reverse order of definition. This one follows the holders and
  // the deletion list, so they are all still alive when it runs.
  ~StopAtExit() { GuiStopRoot(); }
} stopAtExit;

GuiAppSwitchHandler appSwitchHandler = nullptr;
int appSwitchPending = 0;
GuiErrorBox errorBox = &GuiShowErrorMessage;
GuiSystemStartup systemStartup = nullptr;

// GuiStartRoot gives this to the shell as its way to queue a control message. The message has a
// type but no target, so Dispatch decides who gets it.
void PushControl(std::uint16_t type) {
  if (theQueue == nullptr) return;
  GuiMessage message;
  message.type = type;
  theQueue->Push(message);
}

// These bytes start a two-byte character. The byte after one must be skipped as text, because it
// may have the value of a carriage return.
bool IsLead(std::uint8_t b) { return b >= 0xEC && b <= 0xEE; }

// A null on either side answers false, so empty focus, hover and capture slots can be passed
// without a test.
bool AtOrBelow(const Widget* w, const Widget* ancestor) {
  return w != nullptr && ancestor != nullptr && ancestor->IsAncestorOf(w);
}

// Destroy messages of widgets other than the root, run at once by an
// application switch.
class AppSwitchMatcher : public MessageMatcher {
 public:
  bool Matches(const GuiMessage& m) const override {
    // The root is left out because it outlives the switch: GuiRunAppSwitch hands it to the handler
    // afterwards.
    return m.type == GuiMessage::kDestroy && m.target != nullptr && m.target != theRoot.get();
  }
};

// Destroy messages still queued: each one owns the widget it names, which
// left the tree when it asked to be deleted.
class QueuedDestroyMatcher : public MessageMatcher {
 public:
  bool Matches(const GuiMessage& m) const override {
    return m.type == GuiMessage::kDestroy && m.target != nullptr && m.source != nullptr;
  }
};

}  // namespace

GuiRoot* GuiGetRoot() { return theRoot.get(); }
MessageQueue* GuiGetMessageQueue() { return theQueue.get(); }
Screen* GuiGetScreen() { return theScreen.get(); }
CalcScreen* GuiGetCalcScreen() { return theScreen.get(); }
Widget* GuiGetCaretOwner() { return caretOwner; }
void GuiSetCaretOwner(Widget* owner) { caretOwner = owner; }
PcClipboard* GuiPcClipboard() { return pcClipboard; }
void GuiSetErrorBox(GuiErrorBox box) { errorBox = box; }
void GuiSetSystemStartup(GuiSystemStartup startup) { systemStartup = startup; }

GuiRoot::GuiRoot(const Rect& screen) : Window(screen, 1) {
  status = 0x8043;
  colors[0] = 0;
  clip = bounds;
  // The hook runs inside the constructor. When GuiStartRoot builds the root, theRoot is not yet
  // assigned here, so GuiGetRoot() still answers null, while the screen and queue already exist.
  if (systemStartup != nullptr) systemStartup();
}

// Unwinds captures before the focus, so that the widget told of the loss is the one that had the
// focus before the first capture. focus_ is cleared before that message goes out, so its handler
// finds no focus in the root.
GuiRoot::~GuiRoot() {
  if (theQueue != nullptr) theQueue->SetQuitFlag(0);
  clipboard_.reset();
  intercept_ = nullptr;
  while (captureDepth_ > 0) {
    --captureDepth_;
    captures_[captureDepth_]->status &= static_cast<std::uint16_t>(~gui_status::kCaptured);
    captures_[captureDepth_] = nullptr;
  }
  if (focusBeforeCapture_ != nullptr) focus_ = focusBeforeCapture_;
  focusBeforeCapture_ = nullptr;
  if (focus_ != nullptr) {
    Widget* old = focus_;
    focus_ = nullptr;
    hover_ = nullptr;
    SendFocusLost(old);
  }
  hover_ = nullptr;
  savedForRouting_ = nullptr;
  dragSource_ = nullptr;
  modalCount_ = 0;
}

// Not a plain getter: it ends temporary routing first, which can send a focus-lost message.
Widget* GuiRoot::CurrentFocus() {
  EndTemporaryRouting();
  return focus_;
}

void GuiRoot::SetFocus(Widget* widget) {
  EndTemporaryRouting();
  DoSetFocus(widget);
}

// Moves the focus in a fixed order: the old widget is told while focus_ still names it, the branch
// being left loses the focus, windows are raised, and the new widget gains it. A widget that is
// hidden, not selectable or non-activating is refused without any message.
void GuiRoot::DoSetFocus(Widget* widget) {
  if (widget == nullptr || !widget->HasStatus(gui_status::kVisible) || !widget->HasStatus(gui_status::kSelectable) ||
      widget->HasStatus(gui_status::kNonActivating)) {
    return;
  }
  if (focus_ != nullptr && focus_ != widget) {
    Widget* old = focus_;
    old->NotifyParent(gui_signal::kFocusOut);
    GuiMessage moving(GuiMessage::kFocusMoving, old);
    // The payload names the widget the focus is going to, so the old one can tell where it moves.
    moving.SetPointer(widget);
    old->Message(moving);
  }
  focus_ = widget;
  // Focusing the root only takes the focus from the child branch that had it; no gained message
  // follows.
  if (widget == this) {
    for (Widget* c = firstChild; c != nullptr; c = c->next) {
      if (c->HasStatus(gui_status::kFocusPath)) {
        SendFocusLost(c);
        break;
      }
    }
    return;
  }
  // Finds the nearest widget, starting with the new one, that is already on the focus path, or the
  // root if there is none. With window A and its child B on the path, moving to A's other child C
  // stops at A: B loses the focus and A is left alone.
  Widget* a = widget;
  while (a != nullptr && !a->HasStatus(gui_status::kFocusPath)) a = a->parent;
  if (a == nullptr) a = this;
  for (Widget* c = a->firstChild; c != nullptr; c = c->next) {
    if (c->HasStatus(gui_status::kFocusPath)) {
      SendFocusLost(c);
      break;
    }
  }
  // A widget already on the path gets no second gained message; only the focus below it was taken
  // away.
  if (widget->HasStatus(gui_status::kVisible) && !widget->HasStatus(gui_status::kFocusPath)) {
    // Raises each window from the widget up to, but not including, the shared ancestor, innermost
    // first.
    for (Widget* w = widget; w != nullptr && w != a; w = w->parent) {
      if (w->IsWindow() && w->parent != nullptr) BringToFront(w);
    }
    FocusGained(widget);
  }
}

// Earlier siblings lie in front, so only those before w can cover it. With none overlapping, w is
// moved without drawing; with one, just the covered part is redrawn; with two or more, w is drawn
// by the add, and counting stops at two. The qualified Widget::Add keeps GuiRoot::Add's capture
// and focus rules out of a mere reordering.
void GuiRoot::BringToFront(Widget* w) {
  Widget* p = w->parent;
  if (p == nullptr || p->firstChild == w) return;
  int overlapping = 0;
  Widget* overlapper = nullptr;
  for (Widget* s = p->firstChild; s != nullptr && s != w && overlapping < 2; s = s->next) {
    if (geo::Overlaps(s->bounds, w->bounds)) {
      ++overlapping;
      overlapper = s;
    }
  }
  if (overlapping <= 1) {
    p->Widget::Add(w, 0);
    if (overlapping == 1) {
      w->InvalidateRect(geo::Intersect(overlapper->bounds, w->bounds));
      GuiMessage redraw(GuiMessage::kDraw, w);
      w->Message(redraw);
    }
  } else {
    p->Widget::Add(w, 1);
  }
}

// Sends the messages only: callers set focus_ first. The pending request is dropped because a
// focus has now been found. A widget that was not in the tree beforehand skips the second check,
// and its parent is told in any case.
void GuiRoot::FocusGained(Widget* widget) {
  focusRequestPending_ = 0;
  GuiMessage arriving(GuiMessage::kFocusArriving, widget);
  widget->Message(arriving);
  GuiMessage gained(GuiMessage::kFocusGained, widget);
  // A widget may dispatch the queue when it gains the focus, and a queued
  // message may close its window: its parent is told only while it stands.
  const bool shown = HasInSubtree(widget);
  widget->Message(gained);
  if (shown && !HasInSubtree(widget)) return;
  widget->NotifyParent(gui_signal::kFocusIn);
}

void GuiRoot::SetFocusDefault(Widget* widget) {
  if (widget == nullptr) return;
  if (widget->ForwardsFocus() != 0) {
    // A widget on the focus path already has the focus at or below it, so the inner focus is kept
    // rather than reset to the default child.
    if (widget->HasStatus(gui_status::kFocusPath)) return;
    if (Widget* child = widget->DefaultFocusChild()) {
      DoSetFocus(child);
      return;
    }
  }
  DoSetFocus(widget);
}

// Looks above the pressed widget for one that may take the focus. The climb ends at the first
// ancestor on the focus path, so pressing a plain part of the focused window leaves the focus
// where it is.
void GuiRoot::FocusAncestor(Widget* widget) {
  if (widget == nullptr) return;
  for (Widget* w = widget->parent; w != nullptr && !w->HasStatus(gui_status::kFocusPath); w = w->parent) {
    if (w->HasStatus(gui_status::kSelectable) && !w->HasStatus(gui_status::kNoFocusOnPress)) {
      SetFocusDefault(w);
      return;
    }
  }
}

// The change is queued, not made at once; GuiRoot::Message carries it out on kFocusRequest. A null
// widget asks for the first child that is not non-activating.
void GuiRoot::RequestFocus(Widget* widget) {
  focusRequestPending_ = 1;
  GuiMessage m(GuiMessage::kFocusRequest, this);
  m.SetPointer(widget);
  if (theQueue != nullptr) theQueue->PostUnique(m);
}

void GuiRoot::AddWindow(Widget* window, int draw) {
  if (window == nullptr) return;
  if (window->IsWindow()) focusRequestPending_ = 0;
  if (!window->HasStatus(gui_status::kVisible) && window->HasStatus(gui_status::kSelectable)) {
    // The old branch is told before the new window joins the tree. This path sets focus_ directly
    // instead of going through DoSetFocus, which would look for a branch to take the focus from
    // again.
    for (Widget* c = firstChild; c != nullptr; c = c->next) {
      if (c->HasStatus(gui_status::kFocusPath)) {
        SendFocusLost(c);
        break;
      }
    }
    Widget::Add(window, draw);
    if (!window->HasStatus(gui_status::kNonActivating)) {
      EndTemporaryRouting();
      focus_ = window;
      FocusGained(window);
    }
    return;
  }
  Widget::Add(window, draw);
}

void GuiRoot::Add(Widget* child, int draw) {
  Widget* top = TopCapture();
  // A child that would overlap the widget holding the pointer goes to the end of the list, behind
  // it, and does not take the focus. Otherwise it would cover the capture holder.
  if (top != nullptr && child != top && child != nullptr && geo::Overlaps(child->bounds, top->bounds)) {
    Widget::AddToEnd(child, draw);
    return;
  }
  AddWindow(child, draw);
}

Widget* GuiRoot::Remove(Widget* child, int draw) {
  // Tested before the removal, while the child still has its place and its status bits. The flag
  // makes the code below post a request for a new focus.
  if (child != nullptr && child->IsWindow() && child->HasStatus(gui_status::kFocusPath) &&
      !child->HasStatus(gui_status::kNonActivating)) {
    focusRequestPending_ = 1;
  }
  Widget* removed = Widget::Remove(child, draw);
  if (firstChild == nullptr) {
    // An empty root starts to shut down. The message names the root as its source and has code 0,
    // which GuiRoot::Message answers by posting it once more, leaving time for a new window to
    // appear.
    GuiMessage exitMessage(GuiMessage::kExit, this);
    exitMessage.source = this;
    GuiPost(exitMessage);
  }
  if (focusRequestPending_ != 0) {
    GuiMessage request(GuiMessage::kFocusRequest, this);
    GuiPost(request);
  }
  return removed;
}

// Captures nest, and the newest one has the focus. Only the first saves the earlier focus, since
// later ones would save a capturing widget. A null widget or a full stack leaves everything
// unchanged.
void GuiRoot::CapturePointer(Widget* widget) {
  if (widget == nullptr || captureDepth_ >= kCaptureDepth) return;
  if (captureDepth_ == 0) focusBeforeCapture_ = focus_;
  focus_ = widget;
  captures_[captureDepth_++] = widget;
  widget->status |= gui_status::kCaptured;
}

void GuiRoot::ReleasePointer(Widget* widget) {
  if (widget == nullptr || !widget->HasStatus(gui_status::kCaptured)) return;
  widget->status &= static_cast<std::uint16_t>(~gui_status::kCaptured);
  // Closes the gaps while keeping the order, and removes every entry of this widget, not just the
  // top one. Releasing A from A, B, A leaves B alone with depth 1, and B gets the focus.
  int j = 0;
  for (int i = 0; i < captureDepth_; ++i) {
    if (captures_[i] != widget) captures_[j++] = captures_[i];
  }
  for (int i = j; i < captureDepth_; ++i) captures_[i] = nullptr;
  captureDepth_ = static_cast<std::uint8_t>(j);
  if (captureDepth_ > 0) {
    focus_ = captures_[captureDepth_ - 1];
    focus_->status |= gui_status::kCaptured;
  } else {
    focus_ = focusBeforeCapture_;
    focusBeforeCapture_ = nullptr;
  }
}

// The count rises even when the stack is full, so pushes and pops stay paired. A push beyond
// kModalDepth stores nothing, and its pop answers null without taking an outer run's entry.
void GuiRoot::PushModalFocus(Widget* widget) {
  if (modalCount_ < kModalDepth) modalStack_[modalCount_] = widget;
  ++modalCount_;
}

Widget* GuiRoot::PopModalFocus() {
  if (modalCount_ == 0) return nullptr;
  --modalCount_;
  if (modalCount_ >= kModalDepth) return nullptr;
  Widget* w = modalStack_[modalCount_];
  modalStack_[modalCount_] = nullptr;
  return w;
}

void GuiRoot::ForgetModalFocus(Widget* widget) {
  // Entries are nulled in place, not removed, so the count still matches the pops to come; such a
  // pop answers null.
  for (Widget*& entry : modalStack_) {
    if (AtOrBelow(entry, widget)) entry = nullptr;
  }
}

void GuiRoot::Forget(Widget* widget) {
  if (widget == nullptr) return;
  ForgetModalFocus(widget);
  if (AtOrBelow(hover_, widget)) hover_ = nullptr;
  if (AtOrBelow(savedForRouting_, widget)) savedForRouting_ = nullptr;
  if (AtOrBelow(intercept_, widget) && widget != this) {
    // An intercepting widget that leaves keeps its place until it clears
    // it; only a deleted one must not be called again.
  }
  if (AtOrBelow(dragSource_, widget)) dragSource_ = nullptr;
  // This must come before any ReleasePointer below: releasing the last capture copies
  // focusBeforeCapture_ into focus_, which would bring back a widget that is leaving.
  if (AtOrBelow(focusBeforeCapture_, widget)) focusBeforeCapture_ = nullptr;
  if (AtOrBelow(focus_, widget)) {
    // A release may hand the focus to another capture in the same subtree, so focus_ is tested
    // again afterwards, and once more after the loop below.
    if (focus_->HasStatus(gui_status::kCaptured)) ReleasePointer(focus_);
    if (AtOrBelow(focus_, widget)) focus_ = nullptr;
  }
  // Captures held below a widget that leaves the screen end with it, so
  // that no capture outlives its widget.
  for (int i = captureDepth_ - 1; i >= 0; --i) {
    // ReleasePointer compacts the array and can shorten it by more than one, so i is checked
    // against the current depth each time.
    if (i < captureDepth_ && AtOrBelow(captures_[i], widget)) ReleasePointer(captures_[i]);
  }
  if (AtOrBelow(focus_, widget)) focus_ = nullptr;
}

// Lends key input to a non-activating widget without telling the real focus that it lost anything.
// It first climbs from parts that are not selectable to the widget that owns them, and does
// nothing if that one is activating or already has the focus.
void GuiRoot::RouteTemporarily(Widget* widget) {
  Widget* w = widget;
  while (w != nullptr && w->HasStatus(gui_status::kNonActivating) && !w->HasStatus(gui_status::kSelectable) &&
         w->parent != nullptr) {
    w = w->parent;
  }
  if (w == nullptr || !w->HasStatus(gui_status::kNonActivating) || w == focus_) return;
  // Any earlier loan is ended first, so that focus_ is the real focus when it is remembered, not
  // the last borrower.
  EndTemporaryRouting();
  Widget* remembered = focus_;
  if (remembered == nullptr) {
    for (Widget* c = firstChild; c != nullptr; c = c->next) {
      if (!c->HasStatus(gui_status::kNonActivating)) {
        remembered = c;
        break;
      }
    }
  }
  savedForRouting_ = remembered;
  focus_ = w;
}

// Returns 1 when a loan was ended. savedForRouting_ is cleared before the borrower is told, so a
// nested call from its handler returns at once. focus_ is set again at the end, which overrides
// any change that handler made.
int GuiRoot::EndTemporaryRouting() {
  if (savedForRouting_ == nullptr) return 0;
  Widget* back = savedForRouting_;
  savedForRouting_ = nullptr;
  if (focus_ != nullptr) {
    hover_ = nullptr;
    Widget* routed = focus_;
    focus_ = back;
    SendFocusLost(routed);
  }
  focus_ = back;
  return 1;
}

// Answers 1 only if the PC clipboard took the text; the kit's own copy can be kept even when the
// answer is 0. Empty text clears that copy and leaves the PC clipboard alone. The text must not
// point into the current clipboard, which is freed first.
int GuiRoot::SetClipboardText(const char* text) {
  clipboard_.reset();
  if (text == nullptr || text[0] == '\0') return 0;
  const std::size_t length = std::strlen(text);
  clipboard_.reset(new (std::nothrow) char[length + 1]);
  if (clipboard_ == nullptr) return 0;
  std::memcpy(clipboard_.get(), text, length + 1);
  if (pcClipboard == nullptr) return 0;
  std::unique_ptr<char[]> pc(GuiToPcText(text));
  if (pc == nullptr) return 0;
  return pcClipboard->SetText(memstore::CalcTextToUtf8(pc.get())) ? 1 : 0;
}

void GuiRoot::SwapInClipboard(const char* text, std::unique_ptr<char[]>* holder) {
  // The old text is moved out before the new is set, so it survives, and text may even point into
  // it. The holder then owns it until RestoreClipboard.
  std::unique_ptr<char[]> old = std::move(clipboard_);
  SetClipboardText(text);
  *holder = std::move(old);
}

// Brings back the kit's copy only and leaves the holder empty; the PC clipboard keeps what the
// swap put there.
void GuiRoot::RestoreClipboard(std::unique_ptr<char[]>* holder) { clipboard_ = std::move(*holder); }

// Goes down into the first child that is visible, takes pointer input and has the point in its
// clip, then searches only that child's children. If none of those match, the child itself is the
// answer. The result is null only for a null start, so Dispatch can use it untested.
Widget* GuiRoot::TopmostAt(Widget* start, int x, int y) const {
  Widget* answer = start;
  if (answer == nullptr) return nullptr;
  Widget* c = answer->firstChild;
  while (c != nullptr) {
    if (c->HasStatus(gui_status::kVisible) && c->HasStatus(gui_status::kPointerInput) && geo::ContainsXY(c->clip, x, y)) {
      answer = c;
      c = c->firstChild;
    } else {
      c = c->next;
    }
  }
  return answer;
}

// Sends a pen message at the last known position through Dispatch, so captures and hover treat it
// like a real one.
std::uint16_t GuiRoot::Synthesize(std::uint16_t type) {
  GuiMessage m = GuiMessage::Point(type, lastX_, lastY_);
  return Dispatch(this, m);
}

// Both messages carry lastX_ and lastY_, so callers update those first. The old widget is told
// while hover_ still names it.
void GuiRoot::UpdateHover(Widget* hit) {
  if (hit == hover_) return;
  if (hover_ != nullptr) {
    GuiMessage left(GuiMessage::kPointerLeft, hover_);
    left.SetPoint(lastX_, lastY_);
    hover_->Message(left);
  }
  hover_ = hit;
  if (hit != nullptr) {
    GuiMessage entered(GuiMessage::kPointerEntered, hit);
    entered.SetPoint(lastX_, lastY_);
    hit->Message(entered);
  }
}

std::uint16_t GuiRoot::Drop(Widget* widget, GuiMessage& m) {
  // A move on a copy comes first, so the widget has seen the final point before the pen goes up.
  // dragSource_ is cleared only after the pen-up handler has returned.
  GuiMessage move = m;
  move.type = GuiMessage::kPenMove;
  widget->Message(move);
  std::uint16_t answer = widget->Message(m);
  dragSource_ = nullptr;
  return answer;
}

std::uint16_t GuiRoot::Dispatch(Widget* start, GuiMessage& m) {
  // A message with a target skips all routing below, including captures and the intercepting
  // widget.
  if (m.target != nullptr) return m.target->Message(m);
  if (start == nullptr) start = this;
  switch (m.type) {
    case GuiMessage::kPenMove: {
      // A move handed back while the pen was down is stale once the pen
      // is up: as a press it would focus whatever lies under its point.
      if (penDown_ == 0 && m.code == GuiMessage::kHandedBackMove) return 0;
      lastX_ = m.X();
      lastY_ = m.Y();
      // A move with the pen up counts as a press, so a pen-down is dispatched first; that sets
      // penDown_ and settles focus and hover before the move goes on.
      if (penDown_ == 0) {
        GuiMessage press = GuiMessage::Point(GuiMessage::kPenDown, lastX_, lastY_);
        Dispatch(start, press);
      }
      if (Widget* top = TopCapture()) return top->Message(m);
      Widget* hit = TopmostAt(start, m.X(), m.Y());
      // A move that changes the hover is used up by the left and entered messages; the new widget
      // gets moves from the next one on.
      if (hit != hover_) {
        UpdateHover(TopmostAt(start, m.X(), m.Y()));
        return 0;
      }
      if (hit == this) return 0;
      return hit->Message(m);
    }
    case GuiMessage::kPenDown:
    case GuiMessage::kPenDown2: {
      // Two presses in a row get a pen-up between them. It is sent before lastX_ and lastY_
      // change, so it lands where the first press was.
      if (penDown_ != 0) Synthesize(GuiMessage::kPenUp);
      penDown_ = 1;
      lastX_ = m.X();
      lastY_ = m.Y();
      if (Widget* top = TopCapture()) return top->Message(m);
      Widget* hit = TopmostAt(start, m.X(), m.Y());
      // Pressing a non-activating widget borrows the key input instead of moving the focus, so the
      // focused widget gets no focus-lost message.
      if (hit->HasStatus(gui_status::kNonActivating)) {
        UpdateHover(hit);
        RouteTemporarily(hit);
        return hit->Message(m);
      }
      EndTemporaryRouting();
      UpdateHover(hit);
      if (hit != focus_ && !hit->HasStatus(gui_status::kNoFocusOnPress)) {
        if (hit->HasStatus(gui_status::kSelectable)) {
          SetFocusDefault(hit);
        } else {
          FocusAncestor(hit);
        }
        // Changing the focus can raise a window or run handlers, so another widget may now lie
        // under the pen. The press is then dropped; hit is only compared here, not used.
        if (TopmostAt(start, m.X(), m.Y()) != hit) return 0;
      }
      return hit->Message(m);
    }
    case GuiMessage::kPenUp:
    case GuiMessage::kPenUp2: {
      penDown_ = 0;
      lastX_ = m.X();
      lastY_ = m.Y();
      if (Widget* top = TopCapture()) return Drop(top, m);
      if (hover_ != nullptr) {
        // The pen-up reaches the hovered widget only if the pen is still within its bounds.
        // Released elsewhere, it just moves the hover, so sliding off a widget cancels the press.
        if (geo::ContainsXY(hover_->bounds, m.X(), m.Y())) return Drop(hover_, m);
        UpdateHover(TopmostAt(start, m.X(), m.Y()));
      }
      return 0;
    }
    case GuiMessage::kKey:
    case GuiMessage::kFrameKey:
    case GuiMessage::kCut:
    case GuiMessage::kCopy:
    case GuiMessage::kPaste:
      if (focus_ == nullptr) return 0;
      return focus_->Message(m);
    case GuiMessage::kQuit: {
      EndTemporaryRouting();
      if (intercept_ != nullptr && m.source != this) {
        GuiMessage copy = m;
        // Marking the root as the source keeps the message from going round: GuiRoot::Message does
        // not post a quit again when it comes from the root.
        copy.source = this;
        intercept_->Message(copy);
      }
      GuiMessage close = m;
      close.type = GuiMessage::kClose;
      return GuiRoot::Message(close);
    }
    default:
      break;
  }
  // Lower types go to the intercepting widget, the focus or the first child, in that order. A
  // click from id 1002 is 128 + 16 x 1002 + 8 = 16168, below 0x4000 (16384); one from id 1020 is
  // 16456 and first looks for the widget whose id is in code.
  if (m.type < 0x4000) {
    if (intercept_ != nullptr) return intercept_->Message(m);
    if (focus_ != nullptr) return focus_->Message(m);
    if (firstChild != nullptr) return firstChild->Message(m);
    return 0;
  }
  if (m.code != 0) {
    if (Widget* w = FindById(m.code, 1)) return w->Message(m);
  }
  if (focus_ != nullptr) return focus_->Message(m);
  if (firstChild != nullptr) return firstChild->Message(m);
  return 0;
}

std::uint16_t GuiRoot::Message(GuiMessage& m) {
  switch (m.type) {
    // The answer is the first child's own, so a window can decline by not answering kExit. With no
    // child left, the root answers kExit itself and the main loop ends.
    case GuiMessage::kClose:
      EndTemporaryRouting();
      if (firstChild != nullptr) {
        if (theQueue != nullptr) theQueue->SetQuitFlag(1);
        GuiMessage close = m;
        close.target = firstChild;
        return firstChild->Message(close);
      }
      return GuiMessage::kExit;
    case GuiMessage::kExit:
      if (penDown_ != 0) Synthesize(GuiMessage::kPenUp);
      if (m.source == this) {
        if (firstChild != nullptr) return 0;
        // The first pass posts the message again with code 1, and only the second answers kExit. A
        // window added in between makes the firstChild test above cancel the exit.
        if (m.code == 0) {
          GuiMessage again(GuiMessage::kExit, this);
          again.source = this;
          again.code = 1;
          GuiPost(again);
          return 0;
        }
        return GuiMessage::kExit;
      }
      return GuiMessage::kExit;
    case GuiMessage::kFocusRequest: {
      Widget* wanted = m.Pointer<Widget>();
      if (focusRequestPending_ != 0 || wanted != nullptr) {
        // A request without a widget, or for one that has no parent, falls back to the first child
        // that is not non-activating.
        if (wanted == nullptr || wanted->parent == nullptr) {
          wanted = nullptr;
          for (Widget* c = firstChild; c != nullptr; c = c->next) {
            if (!c->HasStatus(gui_status::kNonActivating)) {
              wanted = c;
              break;
            }
          }
        }
        if (wanted != nullptr) {
          EndTemporaryRouting();
          focus_ = wanted;
          FocusGained(wanted);
        }
      }
      focusRequestPending_ = 0;
      return 0;
    }
    case GuiMessage::kQuit:
      if (penDown_ != 0) Synthesize(GuiMessage::kPenUp);
      if (m.source == this) return 0;
      {
        GuiMessage again = m;
        // With its target cleared, the repeated message takes Dispatch's quit branch, which tells
        // the intercepting widget and closes the first child. With the target kept, it would come
        // straight back here.
        again.target = nullptr;
        GuiPost(again);
      }
      return 0;
    case GuiMessage::kForward:
      if (penDown_ != 0) Synthesize(GuiMessage::kPenUp);
      if (m.source == this) return 0;
      if (intercept_ != nullptr) intercept_->Message(m);
      return 0;
    default:
      return Window::Message(m);
  }
}

void GuiRoot::Draw() {
  // A root without children paints nothing, not even its background.
  if (firstChild == nullptr) return;
  if (background_ != nullptr) {
    BeginDraw();
    if ((background_->flags & 0x10) != 0) DrawFrame(1);
    if (Screen* s = GuiGetScreen()) s->TileBitmap(this, bounds, background_);
    DrawChildren();
    EndDraw();
    return;
  }
  Window::Draw();
}

std::uint16_t GuiRoot::RunMainLoop() {
  if (theQueue == nullptr) return GuiMessage::kExit;
  GuiPost(GuiMessage(GuiMessage::kStart, focus_));
  GuiMessage m;
  for (;;) {
    // An error recorded by a handler is shown here, between messages, and then ends the program
    // through an ordinary quit.
    if (pendingError_ != 0) {
      const std::int32_t code = pendingError_;
      if (errorBox != nullptr) errorBox(code);
      GuiMessage quit;
      quit.type = GuiMessage::kQuit;
      GuiPost(quit);
      pendingError_ = 0;
    }
    theQueue->Pop(&m);
    const std::uint16_t answer = Dispatch(this, m);
    // The handlers this dispatch called have returned, so widgets they gave up can be deleted.
    // This also happens before an exit.
    RunIdleDeletions();
    if (answer == GuiMessage::kExit) {
      // An exit that was asked for by an application switch does not end the loop: once the
      // handler has run, a new start message is posted and the loop goes on.
      if (GuiAppSwitchPending() != 0 && GuiRunAppSwitch() != 0) {
        GuiPost(GuiMessage(GuiMessage::kStart, focus_));
        continue;
      }
      return answer;
    }
  }
}

void GuiSetAppSwitchHandler(GuiAppSwitchHandler handler) { appSwitchHandler = handler; }

// Only marks the switch and posts a quit; the handler runs later, when closing the old application
// has brought RunMainLoop an answer of kExit. Without a handler nothing is marked or closed.
void GuiRequestAppSwitch() {
  if (appSwitchHandler == nullptr) return;
  appSwitchPending = 1;
  GuiPostQuit();
}

int GuiAppSwitchPending() { return appSwitchPending; }
void GuiSetAppSwitchPending(int pending) { appSwitchPending = pending; }

int GuiRunAppSwitch() {
  if (theRoot == nullptr || theQueue == nullptr || appSwitchHandler == nullptr) return 0;
  // Closing the old application set the quit flag, which must be down before the next one runs.
  theQueue->SetQuitFlag(0);
  // Run the queued destroys now, so that the old application is gone.
  GuiMessage m;
  while (theQueue->TakeFirstMatching(AppSwitchMatcher(), &m)) m.target->Message(m);
  appSwitchHandler(theRoot.get());
  appSwitchPending = 0;
  return 1;
}

// Takes ownership of a widget that has left the tree. A second request for a waiting widget is
// ignored, so it is not deleted twice.
void GuiDeleteWhenIdle(Widget* widget) {
  if (widget == nullptr) return;
  for (Widget* w : idleDeletions) {
    if (w == widget) return;
  }
  idleDeletions.push_back(widget);
}

void GuiPostQuit() {
  GuiMessage quit;
  quit.type = GuiMessage::kQuit;
  GuiPost(quit);
}

// Counts carriage returns that are characters of their own. The bytes EC 0D 0D give 1, as the
// first 0D belongs to EC. A lead byte right before the terminator ends the scan, so the terminator
// is not stepped over.
int GuiCountReturns(const char* text) {
  if (text == nullptr) return 0;
  int n = 0;
  for (const auto* p = reinterpret_cast<const std::uint8_t*>(text); *p != 0; ++p) {
    if (IsLead(*p)) {
      if (p[1] == 0) break;
      ++p;
    } else if (*p == 0x0D) {
      ++n;
    }
  }
  return n;
}

// Adds a line feed after each carriage return. The size relies on GuiCountReturns skipping the
// same two-byte characters as this loop: A, CR, B is 3 + 1 + 1 = 5 bytes with the added LF and the
// terminator. The caller owns the array and frees it with delete[].
char* GuiToPcText(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t length = std::strlen(text);
  char* out = new (std::nothrow) char[length + static_cast<std::size_t>(GuiCountReturns(text)) + 1];
  if (out == nullptr) return nullptr;
  std::size_t j = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    out[j++] = text[i];
    if (IsLead(b) && i + 1 < length) {
      out[j++] = text[++i];
    } else if (b == 0x0D) {
      out[j++] = 0x0A;
    }
  }
  out[j] = '\0';
  return out;
}

// May be called again while running: existing objects are kept and only the clipboard is replaced.
// The root comes after the screen and queue, which its startup hook may need.
void GuiStartRoot(PcClipboard* clipboard) {
  pcClipboard = clipboard;
  const Rect screen = geo::Make(0, 0, 159, 239);
  if (theScreen == nullptr) theScreen = std::make_unique<CalcScreen>();
  if (theQueue == nullptr) theQueue = std::make_unique<MessageQueue>();
  if (theRoot == nullptr) theRoot = std::make_unique<GuiRoot>(screen);
  shell::SetGuiMessagePush(&PushControl);
}

// The shell's hook goes first, so no control message arrives during the teardown. The root goes
// before the queue because its destructor still clears the queue's quit flag. The error box,
// startup hook and switch handler stay set for a later start.
void GuiStopRoot() {
  shell::SetGuiMessagePush(nullptr);
  // A modal run that ended with no loop after it (a program's dialog, a
  // test) leaves its window's deletion queued: run it while the root is up.
  if (theRoot != nullptr && theQueue != nullptr) {
    GuiMessage m;
    while (theQueue->TakeFirstMatching(QueuedDestroyMatcher(), &m)) m.target->Message(m);
  }
  RunIdleDeletions();
  theRoot.reset();
  theQueue.reset();
  theScreen.reset();
  caretOwner = nullptr;
  pcClipboard = nullptr;
  appSwitchPending = 0;
}
