/*
 * Builds windows whose edges are taken up by bars, the dialog-like window on top of them, and the
 * title bar with its buttons and system menu. A frame keeps one slot for each kind of bar and
 * takes the bar's height off its client area on adding, gives it back on removal, or recomputes
 * the whole in InitClient. Clicks on the title bar's buttons arrive at the bar as signals and
 * leave it as requests to the parent window. A titled window turns clicks on closing buttons into
 * a result message for its notify target and then destroys itself. Enter and Esc become posted pen
 * messages, so a key press takes the same path as a tap.
 */
#include "backup/widgets/frame_window.h"

#include <cstring>
#include <new>

#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_platform.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Button pictures, 8 bits per pixel: 1 ink, 0 paper, 255 transparent.
#define I 1
#define O 0
#define T 255
const std::uint8_t kSystemPixels[9 * 9] = {
    I, I, I, I, I, I, I, I, I,  //
    I, O, O, O, O, O, O, O, I,  //
    I, O, I, I, I, I, I, O, I,  //
    I, O, O, O, O, O, O, O, I,  //
    I, O, I, I, I, I, I, O, I,  //
    I, O, O, O, O, O, O, O, I,  //
    I, O, I, I, I, I, I, O, I,  //
    I, O, O, O, O, O, O, O, I,  //
    I, I, I, I, I, I, I, I, I};
const std::uint8_t kClosePixels[9 * 9] = {
    I, O, O, O, O, O, O, O, I,  //
    O, I, O, O, O, O, O, I, O,  //
    O, O, I, O, O, O, I, O, O,  //
    O, O, O, I, O, I, O, O, O,  //
    O, O, O, O, I, O, O, O, O,  //
    O, O, O, I, O, I, O, O, O,  //
    O, O, I, O, O, O, I, O, O,  //
    O, I, O, O, O, O, O, I, O,  //
    I, O, O, O, O, O, O, O, I};
const std::uint8_t kMaximizePixels[8 * 9] = {
    I, I, I, I, I, I, I, I,  //
    I, I, I, I, I, I, I, I,  //
    I, T, T, T, T, T, T, I,  //
    I, T, T, T, T, T, T, I,  //
    I, T, T, T, T, T, T, I,  //
    I, T, T, T, T, T, T, I,  //
    I, T, T, T, T, T, T, I,  //
    I, T, T, T, T, T, T, I,  //
    I, I, I, I, I, I, I, I};
const std::uint8_t kMinimizePixels[8 * 9] = {
    T, T, T, T, T, T, T, T,  //
    T, T, T, T, T, T, T, T,  //
    T, T, T, T, T, T, T, T,  //
    T, T, T, T, T, T, T, T,  //
    T, T, T, T, T, T, T, T,  //
    T, T, T, T, T, T, T, T,  //
    T, T, T, T, T, T, T, T,  //
    I, I, I, I, I, I, I, T,  //
    I, I, I, I, I, I, I, T};
#undef I
#undef O
#undef T

// Wraps a static pixel array without copying it, so the array has to outlive the bitmap. The size
// comes in separately because the bare pointer carries none, and it must match the array's
// extents.
GuiBitmap Picture(const std::uint8_t* pixels, int w, int h, std::uint8_t flags) {
  GuiBitmap b;
  b.flags = flags;
  b.bitsPerPixel = 8;
  b.width = static_cast<std::uint16_t>(w);
  b.height = static_cast<std::uint16_t>(h);
  b.transparent = 255;
  b.pixels = pixels;
  return b;
}

const GuiBitmap kSystemPicture = Picture(kSystemPixels, 9, 9, 0);
const GuiBitmap kClosePicture = Picture(kClosePixels, 9, 9, 0);
// Flag 0x10 goes with the two pictures that contain T pixels; the system and close pictures have
// none and pass 0.
const GuiBitmap kMaximizePicture = Picture(kMaximizePixels, 8, 9, 0x10);
const GuiBitmap kMinimizePicture = Picture(kMinimizePixels, 8, 9, 0x10);

// A signal packs the sender's id and the signal number into the message type, so one comparison
// checks both.
bool IsClickOf(std::uint16_t type, std::uint16_t id) {
  return type == GuiMessage::SignalType(id, gui_signal::kClicked);
}

// A missing bar counts as height 0, which lets InitClient add up all the slots without testing
// each.
int BarHeight(const Widget* w) { return w != nullptr ? geo::Height(w->bounds) : 0; }

// The band of the frame a child fills, by its type code; null: none.
Widget** BandFor(FrameWindow* frame, Widget* child, Widget** title, Widget** menu, Widget** status,
                 Widget** second) {
  (void)frame;
  // The result is the address of the frame's slot, so Add can fill it and Remove can clear it
  // through the same lookup. Both kinds of menu bar share one slot.
  switch (child->TypeCode()) {
    case gui_type::kTitleBar: return title;
    case gui_type::kMenuBar:
    case gui_type::kFlatMenuBar: return menu;
    case gui_type::kSecondTopBar: return second;
    case gui_type::kStatusBar: return status;
    default: return nullptr;
  }
}

}  // namespace

// The entry with null text ends the list. TitleBar looks items up by these exact labels to disable
// or rename them, so a changed label needs the same change in its FindItemByText calls.
const MenuShortItem GuiSystemMenuItems[] = {{"Close", gui_id::kClose, 0x8000, nullptr},
                                            {"", 0, 0x0100, nullptr},
                                            {"Minimize", gui_id::kMinimize, 0x8000, nullptr},
                                            {"Maximize", gui_id::kMaximize, 0x8000, nullptr},
                                            {nullptr, 0, 0, nullptr}};

// Positive ranks compete for the default button and negative ones for cancel; the greater
// magnitude wins. Rank 0 can never be chosen, because Scan starts from 0 and compares strictly.
int ButtonRank(std::uint16_t id) {
  switch (id) {
    case 1020: return 999;
    case 1002: return 4;
    case 1006: return 3;
    case 1023: return 2;
    case 1004: return 1;
    case 1000: return -1;
    case 1005: return -2;
    case 1007: return -3;
    case 1003: return -4;
    case 1021: return -999;
    default: return 0;
  }
}

int GuiBusyWait(std::uint32_t ms) {
  const std::uint32_t start = GuiTickCount();
  // Unsigned subtraction keeps the elapsed time right when the counter wraps: from 0xFFFFFFF0 to
  // 0x00000010 gives 0x20, that is 32 ms. No messages are dispatched while this spins.
  while (GuiTickCount() - start < ms) {
  }
  return 1;
}

// The message is only queued here; the widget sees it when the queue is dispatched. A null widget
// is ignored.
void GuiPostPointerAtCenter(Widget* widget, std::uint16_t type) {
  if (widget == nullptr) return;
  const Rect& c = widget->client;
  GuiMessage m = GuiMessage::Point(type, static_cast<std::int16_t>(c.left + geo::Width(c) / 2),
                                   static_cast<std::int16_t>(c.top + geo::Height(c) / 2));
  m.target = widget;
  GuiPost(m);
}

// FrameWindow.

FrameWindow::FrameWindow(const Rect& b, std::uint16_t frameStyle) : Window(b, frameStyle) {
  typeCode = gui_type::kFrameWindow;
}

FrameWindow::FrameWindow(std::uint16_t frameStyle) : Window(frameStyle) { typeCode = gui_type::kFrameWindow; }

FrameWindow::~FrameWindow() = default;

void FrameWindow::Add(Widget* child, int draw) {
  if (child == nullptr) return;
  if (Widget** band = BandFor(this, child, &titleBar_, &menuBar_, &statusBar_, &secondTopBar_)) {
    *band = child;
    // Only a child without a parent reduces the client here, and the test comes before Window::Add
    // takes the child. A status bar of height 11 moves a client bottom of 100 up to 89; the other
    // bars move the top down instead.
    if (child->Parent() == nullptr) {
      if (child->TypeCode() == gui_type::kStatusBar) {
        client.bottom = static_cast<std::int16_t>(client.bottom - BarHeight(child));
      } else {
        client.top = static_cast<std::int16_t>(client.top + BarHeight(child));
      }
    }
  }
  Window::Add(child, draw);
}

Widget* FrameWindow::Remove(Widget* child, int draw) {
  // A widget that belongs to another parent must not change this frame's slots or client, though
  // the call is still passed on to the base.
  if (child != nullptr && child->Parent() == this) {
    if (Widget** band = BandFor(this, child, &titleBar_, &menuBar_, &statusBar_, &secondTopBar_)) {
      // Only the bar that currently holds the slot clears it and gives its height back.
      if (*band == child) {
        *band = nullptr;
        if (child->TypeCode() == gui_type::kStatusBar) {
          client.bottom = static_cast<std::int16_t>(client.bottom + BarHeight(child));
        } else {
          client.top = static_cast<std::int16_t>(client.top - BarHeight(child));
        }
      }
    }
  }
  return Widget::Remove(child, draw);
}

// Starts again from the client the base computes, so repeated calls don't add up. With a title bar
// of 13 and a menu bar of 11, the top moves down by 24.
void FrameWindow::InitClient() {
  Window::InitClient();
  client.top = static_cast<std::int16_t>(client.top + BarHeight(titleBar_) + BarHeight(menuBar_) +
                                         BarHeight(secondTopBar_));
  client.bottom = static_cast<std::int16_t>(client.bottom - BarHeight(statusBar_));
}

std::uint16_t FrameWindow::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kFocusGained || m.type == GuiMessage::kFocusLost) {
    // The base handles the focus change first, so the title bar is repainted after the window has
    // dealt with it.
    Window::Message(m);
    if (titleBar_ != nullptr) {
      titleBar_->InvalidateClip();
      titleBar_->Draw();
    }
    return 0;
  }
  // The menu key is handed straight to the menu bar as a new key message addressed to it, not
  // through the queue. Without a menu bar the message goes on to the base.
  if (m.type == GuiMessage::kFrameKey && m.code == gui_key::kMenu && menuBar_ != nullptr) {
    GuiMessage key = GuiMessage::Key(gui_key::kMenu, 0);
    key.target = menuBar_;
    menuBar_->Message(key);
    return 0;
  }
  return Window::Message(m);
}

// TitledWindow.

TitledWindow::TitledWindow(const Rect& b, const char* title, Widget* notifyTarget, std::uint16_t windowStyle)
    : FrameWindow(b, windowStyle) {
  Init(title, notifyTarget);
}

TitledWindow::TitledWindow(const char* title, Widget* notifyTarget, std::uint16_t windowStyle)
    : FrameWindow(windowStyle) {
  Init(title, notifyTarget);
}

void TitledWindow::Init(const char* title, Widget* notifyTarget) {
  typeCode = gui_type::kTitledWindow;
  colors[0] = 0;
  if (title != nullptr) {
    // 0x2880 is kOwnCopy, kCloseButton and kSmall: the bar gets its own text, a close button and
    // the reduced height, but neither a system menu nor size buttons. A null title gives a window
    // without a bar.
    auto* bar = new (std::nothrow) TitleBar(title, 0x2880);
    if (bar != nullptr) Add(bar, 1);
  }
  // Gives up the last column and row, where Draw puts the dark lines along the right and bottom
  // edges.
  client.right = static_cast<std::int16_t>(client.right - 1);
  client.bottom = static_cast<std::int16_t>(client.bottom - 1);
  notifyTarget_ = notifyTarget;
  modal_ = 0;
}

TitledWindow::~TitledWindow() = default;

Widget* TitledWindow::DefaultFocusChild() {
  // The remembered widget counts only while it is still inside this window; otherwise it is
  // forgotten and the base picks the focus child.
  if (lastFocus_ != nullptr && IsAncestorOf(lastFocus_)) return lastFocus_;
  lastFocus_ = nullptr;
  return Window::DefaultFocusChild();
}

std::uint16_t TitledWindow::Message(GuiMessage& m) {
  // Enter and Esc are tried before anything else, so a key that presses a button goes no further.
  if (keys_.HandleKey(m)) return 0;
  if (m.type == GuiMessage::kClose) return FrameWindow::Message(m);
  if (m.type == GuiMessage::kShow) {
    FrameWindow::Message(m);
    keys_.Scan(this);
    // Scan fills only what is still empty, so this second pass lets a title bar button serve as
    // default or cancel only where the window's own children offered none. A null title bar is
    // accepted.
    keys_.Scan(titleBar_);
    // The parent becomes the fallback receiver on showing, because it need not be known yet at
    // construction.
    if (notifyTarget_ == nullptr) notifyTarget_ = parent;
    return 0;
  }
  // Apply reports to the target but leaves the window open. In a modal run the click is swallowed
  // without a report.
  if (IsClickOf(m.type, gui_id::kApply)) {
    if (modal_ == 0 && notifyTarget_ != nullptr) {
      GuiMessage result(GuiMessage::kDialogResult, notifyTarget_);
      result.code = gui_id::kApply;
      result.source = this;
      notifyTarget_->Message(result);
    }
    return 0;
  }
  if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalNumber(m.type) == gui_signal::kClicked) {
    const std::uint16_t id = GuiMessage::SignalId(m.type);
    // These ids end the window. Others, such as 1004, fall through to the base even though
    // ButtonRank gives 1004 a rank.
    const bool closing = id == 1000 || id == 1002 || id == 1003 || (id >= 1005 && id <= 1008) ||
                         (id >= 1020 && id <= 1024);
    if (closing) {
      if (modal_ == 0) {
        if (notifyTarget_ != nullptr) {
          GuiMessage result(GuiMessage::kDialogResult, notifyTarget_);
          result.code = id;
          result.source = this;
          // The target is told before Destroy, since the message's source points to this window
          // and must still be valid while it is handled. The return right after Destroy keeps this
          // method from touching the window again.
          notifyTarget_->Message(result);
        }
        Destroy(this);
        return 0;
      }
      // In a modal run the base gets the closing click; no result is sent and nothing is destroyed
      // here.
      return FrameWindow::Message(m);
    }
  }
  return FrameWindow::Message(m);
}

void TitledWindow::Draw() {
  BeginDraw();
  // The bounds are shrunk by one pixel only while the base draws, which leaves the last column and
  // row free. With a right edge of 50 the frame ends at 49 and the dark line is drawn at 50, so
  // the bounds must be restored before the lines.
  const Rect saved = bounds;
  bounds.right = static_cast<std::int16_t>(bounds.right - 1);
  bounds.bottom = static_cast<std::int16_t>(bounds.bottom - 1);
  Window::Draw();
  bounds = saved;
  const ColorSet black(1, 1, 0);
  DrawLine(bounds.left + 1, bounds.bottom, bounds.right, bounds.bottom, black);
  DrawLine(bounds.right, bounds.top + 1, bounds.right, bounds.bottom, black);
  DrawRect(geo::Make(bounds.left + 1, bounds.top + 1, bounds.right - 1, bounds.top + 12), black, 1);
  EndDraw();
}

// DefaultCancelKeys.

void DefaultCancelKeys::Scan(Widget* container) {
  // Choices already made are kept, so the order of calls decides precedence; once both are known,
  // further scans do nothing.
  if (container == nullptr || (default_ != nullptr && cancel_ != nullptr)) return;
  Widget* bestDefault = nullptr;
  Widget* bestCancel = nullptr;
  int high = 0, low = 0;
  for (Widget* c = container->FirstChild(); c != nullptr; c = c->NextSibling()) {
    // Children with ids 1000, 1006 and 1003 rank -1, 3 and -4, so 1006 becomes the default and
    // 1003 the cancel button. Among equal ranks the first child wins.
    const int rank = ButtonRank(c->Id());
    if (rank > high) {
      high = rank;
      bestDefault = c;
    } else if (rank < low) {
      low = rank;
      bestCancel = c;
    }
    // No rank goes beyond these two, so the search can stop.
    if (high == 999 && low == -999) break;
  }
  if (default_ == nullptr) default_ = bestDefault;
  if (cancel_ == nullptr) cancel_ = bestCancel;
}

bool DefaultCancelKeys::HandleKey(const GuiMessage& m) {
  if (m.type != GuiMessage::kKey || fired_ != 0) return false;
  Widget* button = m.code == gui_key::kEnter ? default_ : m.code == gui_key::kEsc ? cancel_ : nullptr;
  // With no matching or visible button the key is not consumed and remains available to the
  // window.
  if (button == nullptr || !button->HasStatus(gui_status::kVisible)) return false;
  // Set before Click, because Click dispatches pending messages and another key among them could
  // come back here.
  fired_ = 1;
  Click(button);
  return true;
}

void DefaultCancelKeys::Click(Widget* button) {
  GuiPostPointerAtCenter(button, GuiMessage::kPenDown);
  // The pen-down is dispatched at once so that the button can show itself pressed during the wait.
  // The pen-up is only posted, so the click it completes, which may destroy the window, runs after
  // the key handling rather than inside it.
  if (MessageQueue* q = GuiGetMessageQueue()) q->DispatchPending();
  GuiBusyWait(100);  // long enough for the pressed look to show
  GuiPostPointerAtCenter(button, GuiMessage::kPenUp);
}

// TitleBar.

TitleBar::TitleBar(const char* text, std::uint16_t flags)
    : Widget(0, flags), TextMixin(text, flags & gui_title::kOwnCopy, 1) {
  int h = TextMixin::Font() != nullptr ? TextMixin::Font()->lineHeight + 2 : 11;
  // With a line height of 9, 11 is raised to 13; a small bar then comes to 10.
  if (h < 13) h = 13;
  if ((flags & gui_title::kSmall) != 0) {
    h -= 3;
    // A small bar has no system or size buttons. Both the local flags, tested below, and the
    // stored style are updated so that they agree.
    flags &= static_cast<std::uint16_t>(~(gui_title::kSystemButton | gui_title::kSizeButtons));
    style = flags;
  }
  height_ = static_cast<std::uint16_t>(h);
  // The width of 100 is provisional; FitToParent sets the real one when the bar is shown.
  bounds = client = clip = geo::Make(0, 0, 100, h);
  typeCode = gui_type::kTitleBar;
  const bool small = (flags & gui_title::kSmall) != 0;
  // Small bars swap the fill colour, colors[0], and the text colour, colors[2].
  colors[0] = small ? 1 : 0;
  colors[1] = 0;
  colors[2] = small ? 0 : 1;
  colors[3] = colors[0];
  status |= 0x0028;
  if ((flags & gui_title::kSystemButton) != 0) {
    // The menu is not a child of the bar. It joins the root only while open, so the bar keeps
    // ownership and deletes it in the destructor.
    systemMenu_ = new (std::nothrow) PopupMenu(GuiSystemMenuItems, 0);
    if (systemMenu_ != nullptr) systemMenu_->SetItemsOwner(this);
    systemButton_ = new (std::nothrow) PressBitmapButton(geo::Make(2, 2, 10, 10), &kSystemPicture, gui_id::kSystemMenu);
  }
  if ((flags & gui_title::kCloseButton) != 0) {
    closeButton_ = new (std::nothrow)
        BitmapButton(geo::Make(0, 0, 9, 9), &kClosePicture, gui_id::kClose, 0x8001, gui_type::kBitmapButton, 0);
  } else if (systemMenu_ != nullptr) {
    // Without a close button the menu's Close item is disabled too, so that the menu offers no
    // more than the bar does. The size items below follow the same rule.
    if (MenuItem* close = systemMenu_->FindItemByText("Close")) close->SetEnabled(0);
  }
  if ((flags & gui_title::kSizeButtons) != 0) {
    maximizeButton_ = new (std::nothrow)
        BitmapButton(geo::Make(0, 0, 11, 11), &kMaximizePicture, gui_id::kMaximize, 0x8000, gui_type::kBitmapButton, 0);
    minimizeButton_ = new (std::nothrow)
        BitmapButton(geo::Make(0, 0, 11, 11), &kMinimizePicture, gui_id::kMinimize, 0x8000, gui_type::kBitmapButton, 0);
  } else if (systemMenu_ != nullptr) {
    if (MenuItem* item = systemMenu_->FindItemByText("Minimize")) item->SetEnabled(0);
    if (MenuItem* item = systemMenu_->FindItemByText("Maximize")) item->SetEnabled(0);
  }
  for (Widget* b : {systemButton_, closeButton_, maximizeButton_, minimizeButton_}) {
    // A button is null when its flag is not set, and also when the nothrow allocation failed.
    if (b == nullptr) continue;
    b->AddStatus(gui_status::kDecoration);
    b->RemoveStatus(gui_status::kSelectable);
    Add(b, 1);
  }
}

TitleBar::~TitleBar() {
  if (systemMenu_ != nullptr) {
    // An open menu has to leave its parent, and queued messages for it have to be purged, before
    // the delete; otherwise either would keep a pointer to a dead widget.
    if (systemMenu_->Parent() != nullptr) systemMenu_->Parent()->Remove(systemMenu_, 0);
    if (MessageQueue* q = GuiGetMessageQueue()) q->PurgeTarget(systemMenu_);
    delete systemMenu_;
    systemMenu_ = nullptr;
  }
}

// Replaces the menu only on a bar that already has one. The old menu is closed before it is
// deleted, and a null description leaves it in place.
void TitleBar::SetSystemMenu(const MenuShortItem* description) {
  if (systemMenu_ == nullptr || description == nullptr) return;
  CloseSystemMenu();
  delete systemMenu_;
  systemMenu_ = new (std::nothrow) PopupMenu(description, 0);
  if (systemMenu_ != nullptr) systemMenu_->SetItemsOwner(this);
}

void TitleBar::CloseSystemMenu() {
  // Having a parent is what marks the menu as open, so calling this on a closed menu does nothing.
  // The menu object is kept for the next opening.
  if (systemMenu_ != nullptr && systemMenu_->Parent() != nullptr) systemMenu_->Parent()->Remove(systemMenu_, 1);
}

void TitleBar::RemoveCloseButton() {
  if (closeButton_ == nullptr) return;
  Widget* button = closeButton_;
  // Cleared before Remove, so that any layout or drawing it triggers already sees a bar without a
  // close button.
  closeButton_ = nullptr;
  Remove(button, 1);
  delete button;
  InvalidateClient();
  GuiMessage redraw(GuiMessage::kRedraw, this);
  Message(redraw);
}

void TitleBar::FitToParent() {
  if (parent == nullptr) return;
  // Puts the button, and below it a menu item labelled "Restore", back to their maximize role each
  // time the bar is fitted.
  if (maximizeButton_ != nullptr) {
    static_cast<BitmapButton*>(maximizeButton_)->SetBitmap(&kMaximizePicture);
    maximizeButton_->SetId(gui_id::kMaximize);
  }
  if (systemMenu_ != nullptr) {
    if (MenuItem* restore = systemMenu_->FindItemByText("Restore")) {
      restore->SetText("Maximize");
      restore->SetId(gui_id::kMaximize);
    }
  }
  Rect r = parent->bounds;
  // The inset depends on the parent's frame. For a parent from 0 to 100 with style bit 0x10 and a
  // bar height of 13, the bar runs from 4 to 97 across and from 4 to 17 down. With border bit 0x01
  // set and no 0x10 there is no inset.
  if ((parent->style & 0x10) != 0) {
    r.top = static_cast<std::int16_t>(r.top + 4);
    r.left = static_cast<std::int16_t>(r.left + 4);
    r.right = static_cast<std::int16_t>(r.right - 3);
  } else if ((parent->BorderKind() & 0x01) == 0) {
    r.top = static_cast<std::int16_t>(r.top + 2);
    r.left = static_cast<std::int16_t>(r.left + 2);
    r.right = static_cast<std::int16_t>(r.right - 2);
  }
  r.bottom = static_cast<std::int16_t>(r.top + height_);
  // The new rectangle comes back as a kResize message, which is where the buttons are laid out.
  SendResize(r);
}

std::uint16_t TitleBar::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kResize: {
      // The base goes first, since the layout below reads the new bounds.
      Widget::Message(m);
      int right = bounds.right;
      const int top = bounds.top;
      // Buttons are placed from right to left, each starting from the left edge of the one before.
      // With the bar's right edge at 100, close takes 91 to 99, maximize 79 to 89 and minimize 68
      // to 78, and the client then ends at 64. A missing button leaves no gap.
      if (closeButton_ != nullptr) {
        closeButton_->Resize(geo::Make(right - 9, top, right - 1, top + 8));
        right = closeButton_->bounds.left;
      }
      if (maximizeButton_ != nullptr) {
        const int r = right - 2;
        maximizeButton_->Resize(geo::Make(r - 10, top + 2, r, top + 10));
        right = maximizeButton_->bounds.left;
      }
      if (minimizeButton_ != nullptr) {
        const int r = right - 1;
        minimizeButton_->Resize(geo::Make(r - 10, top + 2, r, top + 10));
        right = minimizeButton_->bounds.left;
      }
      const bool any = closeButton_ != nullptr || maximizeButton_ != nullptr || minimizeButton_ != nullptr;
      client.right = static_cast<std::int16_t>((any ? right : bounds.right) - 4);
      return 0;
    }
    case GuiMessage::kShow:
    case GuiMessage::kParentResized:
      FitToParent();
      return Widget::Message(m);
    case GuiMessage::kPenDown:
      CloseSystemMenu();
      if (parent != nullptr) {
        // The parent gets a copy of the pen message, so the drag begins with the point that was
        // pressed.
        GuiMessage drag = m;
        drag.type = GuiMessage::kBeginDrag;
        drag.code = 0x80;
        drag.target = parent;
        parent->Message(drag);
      }
      return 0;
    case GuiMessage::kFocusLost:
      CloseSystemMenu();
      return Widget::Message(m);
    default:
      break;
  }
  if (IsClickOf(m.type, gui_id::kSystemMenu)) {
    GuiRoot* root = GuiGetRoot();
    if (systemMenu_ != nullptr && root != nullptr) {
      const Rect pref = systemMenu_->PreferredRect();
      // Opens two rows below the bar. The -1 is there because a rectangle includes its right and
      // bottom edges.
      const Rect r = geo::Make(bounds.left, bounds.bottom + 2, bounds.left + geo::Width(pref) - 1,
                               bounds.bottom + 2 + geo::Height(pref) - 1);
      systemMenu_->SendResize(r);
      // The qualified name calls Widget's Add directly, bypassing any override in the root's own
      // class.
      root->Widget::Add(systemMenu_, 1);
    }
    return 0;
  }
  // Sends a request to the parent with this bar as its source and returns the parent's answer, or
  // 0 without a parent.
  auto ask = [&](std::uint16_t type) -> std::uint16_t {
    if (parent == nullptr) return 0;
    GuiMessage request(type, parent);
    request.source = this;
    return parent->Message(request);
  };
  if (IsClickOf(m.type, gui_id::kMaximize)) {
    CloseSystemMenu();
    return ask(GuiMessage::kMaximize);
  }
  if (IsClickOf(m.type, gui_id::kMinimize)) return ask(GuiMessage::kMinimize);
  if (IsClickOf(m.type, gui_id::kRestore)) return ask(GuiMessage::kRestore);
  if (IsClickOf(m.type, gui_id::kClose)) {
    // The menu is closed before the request, since the parent may respond by ending the window and
    // this bar with it. Nothing of the bar is used after the request.
    CloseSystemMenu();
    return ask(GuiMessage::kClose);
  }
  Widget::Message(m);
  return 0;
}

void TitleBar::Draw() {
  BeginDraw();
  DrawRect(bounds, ColorSet(1, colors[0], ColorSet::kFilled), 1);
  if (Text() != nullptr) {
    const Rect saved = clip;
    // Keeps a long title from running under the buttons. The old clip is restored before the
    // children are drawn, as the buttons lie outside the narrowed one.
    if (clip.right > client.right) clip.right = client.right;
    int x;
    if (systemButton_ != nullptr) {
      x = systemButton_->bounds.right + 4;
    } else {
      const int w = TextWidth(Text(), TextMixin::Font());
      const bool close = closeButton_ != nullptr;
      const int available = (bounds.right - bounds.left) - (close ? 11 : 0);
      // A title that does not fit starts at the left edge, so its beginning stays readable.
      // Otherwise it is centred: in a bar from 0 to 100, a title 40 wide starts at 30, or at 24
      // when 11 columns are set aside for the close button.
      if (w > available) {
        x = bounds.left + 1;
      } else {
        x = close ? (bounds.left + bounds.right - w - 11) / 2 : (bounds.left + bounds.right - w) / 2;
      }
    }
    DrawText(x, bounds.top, Text(), ColorSet(colors[2], colors[0], 0), TextMixin::Font());
    clip = saved;
  }
  DrawChildren();
  EndDraw();
}
