/*
 * Builds a tool bar whose tools sit on two panels sharing one area, with a narrow button at the
 * right edge that flips between them. A click arrives as a message, swaps which panel is a child
 * of the bar, changes the arrow picture, signals the parent and redraws. The current page number
 * ties these steps together and must agree with the panel that is attached. If the panels could
 * not be built, added widgets go straight onto the bar. A latching tool button that draws itself
 * pressed is here too.
 */
#include "backup/framework/windows/app_tool_bar.h"

#include <new>

#include "backup/framework/controls/picture_art.h"
#include "backup/framework/ui/app_ui_helpers.h"

namespace {

constexpr std::uint16_t kEnabled = 0x8000;
constexpr std::uint16_t kPressed = 0x0004;

}  // namespace

// Static, so the art is built once, at the first call, and outlives the reference handed out.
const GuiBitmap& ToolBarNextPagePicture() {
  static const PictureArt art = PictureArt::OneBit({".......", ".#.....", ".##....", ".###...", ".####..", ".#####.",
                                                    ".####..", ".###...", ".##....", ".#.....", "......."});
  return art.Bitmap();
}

const GuiBitmap& ToolBarPreviousPagePicture() {
  static const PictureArt art = PictureArt::OneBit({".......", ".....#.", "....##.", "...###.", "..####.", ".#####.",
                                                    "..####.", "...###.", "....##.", ".....#.", "......."});
  return art.Bitmap();
}

// The chequered arrow stands for a page button that cannot be used; DisablePageButton sets it.
const GuiBitmap& ToolBarNoPagePicture() {
  static const PictureArt art = PictureArt::OneBit({".......", ".#.....", "..#....", ".#.#...", "..#.#..", ".#.#.#.",
                                                    "..#.#..", ".#.#...", "..#....", ".#.....", "......."});
  return art.Bitmap();
}

AppToolBar::AppToolBar(const Rect& b) : AppPanel(b, 1) {
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  status |= gui_status::kDecoration;
  // The button takes the right edge and the pages get what is left: with client.right at 158 it
  // spans 147 to 158 and the pages end at 147. So client.right must shrink before the pages are
  // built.
  pageButton_ = new (std::nothrow) BitmapButton(Rect{static_cast<std::int16_t>(client.right - 11), client.top,
                                                     client.right, static_cast<std::int16_t>(client.top + 15)},
                                                &ToolBarNextPagePicture(), kPageButtonId, kEnabled,
                                                gui_type::kBitmapButton, 0);
  if (pageButton_ == nullptr) return;  // without memory no pages are built
  pageButton_->AddStatus(gui_status::kDecoration);
  pageButton_->RemoveStatus(gui_status::kSelectable);
  pageButton_->SetTypeCode(app_type::kToolButton);
  // Window::Add is named outright because this class's own Add sends new widgets to page 0.
  Window::Add(pageButton_, 0);
  client.right = static_cast<std::int16_t>(client.right - 11);
  page0_ = new (std::nothrow) AppPanel(client, 2);
  page1_ = new (std::nothrow) AppPanel(client, 2);
  // Both pages exist or neither does; the methods below rely on this when they test only one
  // pointer.
  if (page0_ == nullptr || page1_ == nullptr) {
    delete page0_;
    delete page1_;
    page0_ = page1_ = nullptr;
    return;
  }
  page0_->RemoveStatus(gui_status::kSelectable);
  page1_->RemoveStatus(gui_status::kSelectable);
  // Only page 0 starts as a child; page 1 stays detached until ShowPage1 attaches it.
  Window::Add(page0_, 0);
  current_ = 0;
  SetSignalMask(0x0600);
}

AppToolBar::~AppToolBar() {
  // The page not on the bar (both after HidePages) is not a child.
  if (page0_ != nullptr && page0_->Parent() != this) delete page0_;
  if (page1_ != nullptr && page1_->Parent() != this) delete page1_;
  // HidePages takes the page button off too: it must not leak.
  if (pageButton_ != nullptr && pageButton_->Parent() != this) delete pageButton_;
}

void AppToolBar::SetPicture(const GuiBitmap& picture) {
  if (pageButton_ != nullptr) pageButton_->SetBitmap(&picture);
}

void AppToolBar::Add(Widget* child, int draw) {
  if (child == nullptr) return;
  // A widget already on the bar itself stays there; others go to page 0, even while page 1 is
  // showing.
  if (child->Parent() == this || page0_ == nullptr) {
    Window::Add(child, draw);
    return;
  }
  page0_->Add(child, draw);
}

Widget* AppToolBar::Remove(Widget* child, int draw) {
  if (child == nullptr) return nullptr;
  if (child->Parent() == this || page0_ == nullptr) return Widget::Remove(child, draw);
  return page0_->Remove(child, draw);
}

void AppToolBar::AddToRow(Widget* child, int flag) { AddToPage(child, flag, 0); }

void AppToolBar::SetButtonShape(const ToolButtonShape& shape) {
  AppPanel::SetButtonShape(shape);
  if (page0_ != nullptr) page0_->SetButtonShape(shape);
  if (page1_ != nullptr) page1_->SetButtonShape(shape);
}

void AppToolBar::AddToPage(Widget* child, int flag, int page) {
  AppPanel* target = Page(page);
  // With no such page the child is neither added nor deleted, so it stays with the caller.
  if (child == nullptr || target == nullptr) return;
  target->AddToRow(child, flag);
}

void AppToolBar::ResetChoiceBoxes() {
  if (page0_ != nullptr) page0_->ResetChoiceBoxes();
  if (page1_ != nullptr) page1_->ResetChoiceBoxes();
}

// Returns 0 when the page has no tools and 1 when it is showing, also if it already was. Nothing
// is drawn here, so the caller must redraw after a swap.
int AppToolBar::ShowPage0() {
  if (page0_ == nullptr || page0_->FirstChild() == nullptr) return 0;
  if (current_ == 0) return 1;
  SetPicture(ToolBarNextPagePicture());
  if (page1_->Parent() == this) Widget::Remove(page1_, 0);
  Window::Add(page0_, 0);
  current_ = 0;
  // Sent after current_ changes, so a parent that asks during the signal sees the new page. A call
  // that changes nothing sends none.
  NotifyParent(gui_signal::kOff);
  return 1;
}

int AppToolBar::ShowPage1() {
  if (page1_ == nullptr || page1_->FirstChild() == nullptr) return 0;
  if (current_ == 1) return 1;
  SetPicture(ToolBarPreviousPagePicture());
  if (page0_->Parent() == this) Widget::Remove(page0_, 0);
  Window::Add(page1_, 0);
  current_ = 1;
  NotifyParent(gui_signal::kOn);
  return 1;
}

void AppToolBar::TogglePage() {
  // The hidden state, -1, also leads to page 0.
  if (current_ != 0) {
    ShowPage0();
  } else {
    ShowPage1();
  }
}

void AppToolBar::DisablePageButton() {
  if (pageButton_ == nullptr) return;
  SetPicture(ToolBarNoPagePicture());
  // Clears just the enabled bit: a style of 0x8004 becomes 0x0004.
  pageButton_->SetStyle(static_cast<std::uint16_t>(pageButton_->GetStyle() & ~kEnabled));
}

void AppToolBar::UpdatePageButton() {
  if (pageButton_ == nullptr) return;
  SetPicture(current_ == 1 ? ToolBarPreviousPagePicture() : ToolBarNextPagePicture());
  pageButton_->SetStyle(static_cast<std::uint16_t>(pageButton_->GetStyle() | kEnabled));
}

void AppToolBar::HidePages() {
  if (page0_ != nullptr && page0_->Parent() == this) Widget::Remove(page0_, 0);
  if (pageButton_ != nullptr && pageButton_->Parent() == this) Widget::Remove(pageButton_, 0);
  // -1 matches neither page, so a later ShowPage0 attaches its panel again instead of returning
  // early.
  current_ = -1;
  DisablePageButton();
}

void AppToolBar::ForgetPageChildren() {
  if (page0_ != nullptr) ForgetAllChildren(page0_);
  if (page1_ != nullptr) ForgetAllChildren(page1_);
}

std::uint16_t AppToolBar::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kShow) {
    // Tested at show time because tools are added after construction; with page 1 empty there is
    // nothing to flip to.
    if (page1_ == nullptr || page1_->FirstChild() == nullptr) DisablePageButton();
    return AppPanel::Message(m);
  }
  if (m.type == kPageButtonClicked) {
    TogglePage();
    // The swap attached the page with drawing off, so the whole bar is redrawn once here.
    InvalidateBounds();
    Draw();
    return 0;
  }
  return AppPanel::Message(m);
}

void AppToolBar::Draw() {
  BeginDraw();
  // The fill must come before the children, or tools of the page just removed would show through.
  DrawRect(bounds, ColorSet(1, 0, ColorSet::kFilled), 1, 0);
  DrawChildren();
  EndDraw();
}

// Borrows the pressed bit for one draw: a latched button of style 0x8000 is drawn as 0x8004, then
// gets 0x8000 back, so the latch never leaks into the stored style.
void LatchToolButton::Draw() {
  const std::uint16_t kept = style;
  if (latch_ != 0 || (kept & kPressed) != 0) {
    style |= kPressed;
  } else {
    style &= static_cast<std::uint16_t>(~kPressed);
  }
  BitmapButton::Draw();
  Widget::SetStyle(kept);
}
