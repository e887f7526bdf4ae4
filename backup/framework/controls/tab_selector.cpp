// Tab selector (see tab_selector.h).
#include "backup/framework/controls/tab_selector.h"

#include <cstring>
#include <new>

#include "backup/framework/controls/spin_buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Shows one of several page windows below a row of tabs, scrolling the row with a SpinButtons pair
// when the tabs do not fit. All page windows are held in pages_, but only the current one is
// attached as a child; SelectPage detaches the old one and ShowCurrentPage sizes and attaches the
// new one. Captions are either copied strings drawn by DrawTabs or child widgets placed by
// Relayout, depending on the style. Relayout derives the tab size, the page rectangle and the
// number of tabs in view, which drawing, hit testing and scrolling all rely on, so it must run
// before them; the show message does this first.
char* CopyText(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t n = std::strlen(text);
  char* copy = new (std::nothrow) char[n + 1];
  if (copy != nullptr) std::memcpy(copy, text, n + 1);
  return copy;
}

}  // namespace

// Only empty slots are set up here. Measuring waits for Relayout, because the tab size depends on
// captions that are supplied later.
TabSelector::TabSelector(const Rect& b, std::uint16_t selectorStyle, std::uint8_t pageCount, std::uint8_t tabMargin)
    : Window(b, selectorStyle), font_(GuiGetFont(13)), margin_(tabMargin), count_(pageCount) {
  typeCode = tabsel::kTypeCode;
  pages_.assign(count_, nullptr);
  if (TextMode()) {
    texts_.assign(count_, nullptr);
  } else {
    captions_.assign(count_, nullptr);
  }
  colors[0] = 0;
  colors[1] = 0;
  colors[2] = 1;
  colors[3] = 1;
  status &= static_cast<std::uint16_t>(~gui_status::kResizable);
  signalMask = 0x0100;
}

// One window may fill several slots, so repeats are cleared first and each window is deleted once:
// {A, B, A} becomes {A, B, null}. A page is detached from its parent before deletion so that the
// parent does not keep a pointer to it.
TabSelector::~TabSelector() {
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    for (std::size_t j = i + 1; j < pages_.size(); ++j) {
      if (pages_[j] == pages_[i]) pages_[j] = nullptr;
    }
  }
  for (Window* page : pages_) {
    if (page == nullptr) continue;
    if (page->parent != nullptr) page->parent->Remove(page, 0);
    delete page;
  }
  FreeCaptionTexts(0);
  // Caption widgets and the arrows are children and go with the window.
}

// Tells whether a window is still used by a slot other than `except`; callers ask this before
// deleting a page.
bool TabSelector::OnOtherPage(const Window* window, int except, int limit) const {
  for (int i = 0; i < limit && i < static_cast<int>(pages_.size()); ++i) {
    if (i != except && pages_[static_cast<std::size_t>(i)] == window) return true;
  }
  return false;
}

void TabSelector::FreeCaptionTexts(int from) {
  for (std::size_t i = static_cast<std::size_t>(from); i < texts_.size(); ++i) {
    delete[] texts_[i];
    texts_[i] = nullptr;
  }
}

void TabSelector::DeleteCaptionWidgets(int from) {
  for (std::size_t i = static_cast<std::size_t>(from); i < captions_.size(); ++i) {
    Widget* w = captions_[i];
    // The slot is emptied before the widget goes, so nothing run by Remove can find it through
    // captions_.
    captions_[i] = nullptr;
    if (w == nullptr) continue;
    Remove(w, 1);
    delete w;
  }
}

const char* TabSelector::PageCaption(int index) const {
  if (!TextMode() || index < 0 || index >= static_cast<int>(texts_.size())) return nullptr;
  return texts_[static_cast<std::size_t>(index)];
}

Window* TabSelector::PageWindow(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return pages_[static_cast<std::size_t>(index)];
}

// The selector owns the windows it is given. The replaced window is deleted unless another slot
// still uses it, and setting the same window again deletes nothing.
void TabSelector::SetPageWindow(int index, Window* window) {
  if (index < 0 || index >= count_) return;
  Window*& slot = pages_[static_cast<std::size_t>(index)];
  if (slot != nullptr && slot != window) {
    Window* old = slot;
    slot = nullptr;
    // Redraws at once only when the slot is being emptied; otherwise the new page is about to
    // cover the area.
    if (old->parent == this) Remove(old, window == nullptr ? 1 : 0);
    if (!OnOtherPage(old, index, count_)) delete old;
  }
  slot = window;
  // A page that is not current, or set while the selector is hidden, is attached later by
  // SelectPage or the show message.
  if (index == current_ && HasStatus(gui_status::kVisible) && window != nullptr) ShowCurrentPage(1);
}

// Empties the slot without deleting the window, unlike SetPageWindow with null, so the caller
// receives it to keep or free.
Window* TabSelector::TakePageWindow(int index) {
  if (index < 0 || index >= count_) return nullptr;
  Window* window = pages_[static_cast<std::size_t>(index)];
  if (window == nullptr) return nullptr;
  if (index == current_ && window->parent == this) Remove(window, 1);
  pages_[static_cast<std::size_t>(index)] = nullptr;
  return window;
}

// Keeps its own copy of the text. Nothing is measured or drawn here, so a longer caption widens
// the tabs only at the next Relayout.
void TabSelector::SetPageCaption(int index, const char* text) {
  if (!TextMode() || index < 0 || index >= count_) return;
  char*& slot = texts_[static_cast<std::size_t>(index)];
  delete[] slot;
  slot = CopyText(text);
}

void TabSelector::SetPageCaptionWidget(int index, Widget* widget) {
  if (TextMode() || index < 0 || index >= count_) return;
  Widget*& slot = captions_[static_cast<std::size_t>(index)];
  if (slot != nullptr) {
    Widget* old = slot;
    slot = nullptr;
    Remove(old, 1);
    delete old;
  }
  slot = widget;
  if (widget == nullptr) return;
  // Ids count from 1, so the caption of page 0 has id 1.
  widget->SetId(static_cast<std::uint16_t>(index + 1));
  widget->AddStatus(gui_status::kDecoration);
  Add(widget, 1);
}

Widget* TabSelector::PageCaptionWidget(int index) const {
  if (TextMode() || index < 0 || index >= count_) return nullptr;
  return captions_[static_cast<std::size_t>(index)];
}

// Switching modes discards all captions of the old kind and leaves empty slots, so the caller must
// set the captions again. The page windows are not touched.
void TabSelector::SetCaptionMode(std::uint16_t captionStyle) {
  const bool wantText = (captionStyle & tabsel::kTextCaptions) != 0;
  if (wantText == TextMode()) return;
  if (wantText) {
    DeleteCaptionWidgets(0);
    captions_.clear();
    texts_.assign(count_, nullptr);
    style |= tabsel::kTextCaptions;
  } else {
    FreeCaptionTexts(0);
    texts_.clear();
    captions_.assign(count_, nullptr);
    style &= static_cast<std::uint16_t>(~tabsel::kTextCaptions);
  }
}

void TabSelector::SetPageCount(int newCount) {
  if (newCount < 0) newCount = 0;
  // The count is stored in eight bits.
  if (newCount > 255) newCount = 255;
  // The shown page is detached before any page is deleted, since it may be among those dropped.
  // ShowCurrentPage attaches page 0 afterwards.
  if (Window* shown = PageWindow(current_)) {
    if (shown->parent == this) Remove(shown, 0);
  }
  for (int i = newCount; i < count_; ++i) {
    Window* page = pages_[static_cast<std::size_t>(i)];
    // Clearing the slot before the check lets a window shared by dropped slots go with the last of
    // them. Going from {B, A, A} to one page, A survives i = 1 because slot 2 still has it, and is
    // deleted at i = 2.
    pages_[static_cast<std::size_t>(i)] = nullptr;
    if (page != nullptr && !OnOtherPage(page, i, count_)) delete page;
  }
  if (TextMode()) {
    FreeCaptionTexts(newCount);
    texts_.resize(static_cast<std::size_t>(newCount), nullptr);
  } else {
    DeleteCaptionWidgets(newCount);
    captions_.resize(static_cast<std::size_t>(newCount), nullptr);
  }
  pages_.resize(static_cast<std::size_t>(newCount), nullptr);
  count_ = static_cast<std::uint8_t>(newCount);
  // Starts again at the first page, even if the old one still exists, and sends no signal.
  current_ = 0;
  first_ = 0;
  Relayout();
  ShowCurrentPage(0);
  if (HasStatus(gui_status::kVisible)) InvalidateBounds();
}

// All tabs share the width of the widest caption plus the margin. For example, a caption of 30 and
// a margin of 8 give 38; in a page area of width 200, (200 - 4) / 38 = 5 tabs fit. With 7 pages
// the arrows are needed, and (200 - 28) / 38 leaves 4.
void TabSelector::Relayout() {
  int width = -1;
  int height = -1;
  if (TextMode()) {
    for (const char* text : texts_) {
      if (text != nullptr && TextWidth(text, font_) > width) width = TextWidth(text, font_);
    }
    height = TextHeight("A", font_) - 2;
  } else {
    for (const Widget* w : captions_) {
      if (w == nullptr) continue;
      if (geo::Width(w->bounds) > width) width = geo::Width(w->bounds);
      if (geo::Height(w->bounds) > height) height = geo::Height(w->bounds);
    }
  }
  tabWidth_ = static_cast<std::int16_t>(width + margin_);
  tabHeight_ = static_cast<std::int16_t>(height + 5);
  InitClient();
  pageRect_ = client;
  // Page content starts four rows below the tabs' bottom, just past the strip that DrawTabs
  // clears.
  pageRect_.top = static_cast<std::int16_t>(bounds.top + tabHeight_ + 4);
  // A tab width of 0 or less gives a row without tabs (it would divide by
  // zero or count backwards).
  visible_ = tabWidth_ > 0 ? static_cast<std::uint8_t>(std::max(0, (geo::Width(pageRect_) - 4) / tabWidth_)) : 0;
  if (tabWidth_ > 0 && visible_ < count_) {
    const Rect r = geo::Make(pageRect_.right - 24, pageRect_.top - 15, pageRect_.right, pageRect_.top - 3);
    if (arrows_ != nullptr) {
      arrows_->Resize(r);
    } else {
      arrows_ = new (std::nothrow) SpinButtons(r, tabsel::kArrowsId, gui_button::kEnabled);
      if (arrows_ != nullptr) {
        arrows_->AddStatus(gui_status::kDecoration);
        Add(arrows_, 0);
      }
    }
    visible_ = static_cast<std::uint8_t>(std::max(0, (geo::Width(pageRect_) - 28) / tabWidth_));
    // Scrolls so that the current tab is the last in view: page 5 with 4 visible tabs gives a
    // first_ of 2, showing 2 to 5.
    if (current_ - first_ + 1 > visible_) first_ = static_cast<std::uint8_t>(std::max(0, current_ - visible_ + 1));
  } else {
    if (arrows_ != nullptr) {
      SpinButtons* gone = arrows_;
      arrows_ = nullptr;
      Remove(gone, 0);
      // The queue may still hold a timer or messages for the arrows, which would point at a
      // deleted widget.
      if (MessageQueue* q = GuiGetMessageQueue()) {
        q->KillTimer(gone, 0);
        q->PurgeTarget(gone);
      }
      delete gone;
    }
    first_ = 0;
  }
  if (!TextMode()) {
    for (std::size_t k = 0; k < captions_.size(); ++k) {
      Widget* w = captions_[k];
      if (w == nullptr) continue;
      // Tabs scrolled off to the left get positions left of the window: with width 38 and first_
      // 2, caption 0 starts at bounds.left - 70.
      const int left = bounds.left + 6 - first_ * tabWidth_ + static_cast<int>(k) * tabWidth_;
      w->Resize(geo::Make(left, bounds.top + 3, left + tabWidth_ - 13, bounds.top + tabHeight_ - 4));
    }
  }
}

void TabSelector::ShowCurrentPage(int redraw) {
  GuiRoot* root = GuiGetRoot();
  Window* page = PageWindow(current_);
  const bool visible = HasStatus(gui_status::kVisible);
  if (page == nullptr) {
    // Without a page to take it, the selector itself gets the focus.
    if (visible && root != nullptr) root->SetFocus(this);
    return;
  }
  // Sized before it is attached, so that a redraw by Add already uses the right rectangle.
  if (!geo::Equal(page->bounds, pageRect_)) page->Resize(pageRect_);
  if (page->parent != this) Add(page, redraw);
  if (visible && root != nullptr) root->SetFocus(page);
}

// Selecting the current page again does nothing and sends no signal.
void TabSelector::SelectPage(int index) {
  if (index < 0 || index >= count_ || index == current_) return;
  if (arrows_ != nullptr && tabWidth_ > 0) {
    const int tabLeft = bounds.left + (index - first_) * tabWidth_;
    const int tabRight = tabLeft + tabWidth_;
    if (tabRight >= arrows_->bounds.left) {
      // Picks the first tab so that the chosen one ends before the arrows. With the arrows 176
      // pixels from the left edge and tabs of 38, 176 / 38 = 4, so page 5 gives first_ 2 and its
      // tab spans 114 to 152.
      first_ = static_cast<std::uint8_t>(std::max(0, index - (arrows_->bounds.left - bounds.left) / tabWidth_ + 1));
    } else if (tabLeft < bounds.left) {
      first_ = static_cast<std::uint8_t>(index);
    }
  }
  // Must come before current_ changes, because the old page is looked up through it.
  if (Window* old = PageWindow(current_)) {
    if (old->parent == this) Remove(old, 0);
  }
  current_ = static_cast<std::uint8_t>(index);
  ShowCurrentPage(0);
  // While hidden, the choice is only recorded: no drawing and no signal to the parent.
  if (!HasStatus(gui_status::kVisible)) return;
  // Caption widgets have to be moved when first_ changes; text captions are placed from first_ as
  // they are drawn.
  if (!TextMode()) Relayout();
  InvalidateBounds();
  Draw();
  if (id != 0 && parent != nullptr && GuiMessage::SignalIdAllowed(id)) {
    GuiMessage m(GuiMessage::SignalType(id, gui_signal::kClicked), parent);
    m.code = id;
    m.source = this;
    m.SetU32(0, static_cast<std::uint32_t>(index));
    GuiPost(m);
  }
}

// Answers 1 only when the page changed; a press on the current tab, beside the tabs or in the page
// area gives 0.
int TabSelector::HitTab(int x, int y) {
  if (y >= pageRect_.top || tabWidth_ <= 0) return 0;
  int left = bounds.left;
  for (int k = first_; k < count_; ++k, left += tabWidth_) {
    if (x >= left && x <= left + tabWidth_ - 1) {
      if (k == current_) return 0;
      SelectPage(k);
      return 1;
    }
  }
  return 0;
}

// Leaves out the last 24 columns, where the arrows are, as it is called only for their signals.
void TabSelector::RedrawTabRow() {
  if (!TextMode()) Relayout();
  InvalidateRect(geo::Make(bounds.left, bounds.top, bounds.right - 24, bounds.top + tabHeight_ + 1));
  Draw();
}

std::uint16_t TabSelector::Message(GuiMessage& m) {
  const std::uint16_t arrowRight = GuiMessage::SignalType(tabsel::kArrowsId, 8);
  const std::uint16_t arrowLeft = GuiMessage::SignalType(tabsel::kArrowsId, 9);
  switch (m.type) {
    case GuiMessage::kShow:
      // Comes first because ShowCurrentPage fits the page to pageRect_, which is computed here.
      Relayout();
      Window::Message(m);
      ShowCurrentPage(0);
      return 0;
    case GuiMessage::kPenDown:
      HitTab(m.X(), m.Y());
      return 0;
    case GuiMessage::kKey:
      if (m.code == gui_key::kRight) {
        // At the last page the key is still consumed, without wrapping round; the left key does
        // the same at page 0.
        if (current_ + 1 < count_) SelectPage(current_ + 1);
        return 0;
      }
      if (m.code == gui_key::kLeft) {
        if (current_ > 0) SelectPage(current_ - 1);
        return 0;
      }
      return Window::Message(m);
    default:
      break;
  }
  if (m.type == arrowRight) {
    // Stops once the last tab is in view: with 7 pages and 4 visible, first_ goes no further than
    // 3.
    if (first_ + visible_ < count_) {
      ++first_;
      // Scrolling also selects the tab that is now leftmost. If it was already current, SelectPage
      // returns early, so the row is redrawn separately.
      SelectPage(first_);
      RedrawTabRow();
    }
    return 0;
  }
  if (m.type == arrowLeft) {
    if (first_ > 0) {
      --first_;
      SelectPage(first_);
      RedrawTabRow();
    }
    return 0;
  }
  return Window::Message(m);
}

// The order matters: the current tab is drawn after the others so that its outline lies over
// theirs, and the children come last, on top of the cleared background.
void TabSelector::Draw() {
  BeginDraw();
  DrawFrame(1);
  DrawTabs(false);
  DrawTabs(true);
  DrawChildren();
  EndDraw();
}

// Clears the background and draws the left, right and bottom edges; the top edge is the base line
// from DrawTabs.
void TabSelector::DrawFrame(int) {
  const Rect area = geo::Make(pageRect_.left, pageRect_.top - 2, pageRect_.right, pageRect_.bottom);
  DrawRect(area, ColorSet(0, 0, ColorSet::kFilled), 0);
  if (pageRect_.top - 1 >= bounds.top) {
    DrawRect(geo::Make(bounds.left, bounds.top, bounds.right, pageRect_.top - 1), ColorSet(0, 0, ColorSet::kFilled),
             0);
  }
  const ColorSet dark(1, 1, 0);
  DrawLine(bounds.left, pageRect_.top, bounds.left, bounds.bottom, dark);
  DrawLine(bounds.right, pageRect_.top, bounds.right, bounds.bottom, dark);
  DrawLine(bounds.left, bounds.bottom, bounds.right, bounds.bottom, dark);
}

// The first pass clears the row and draws the base line and every tab in view except the current
// one; the second draws only the current tab.
void TabSelector::DrawTabs(bool selectedPass) {
  const ColorSet ink(1, 1, 0);
  const ColorSet paper(0, 0, ColorSet::kFilled);
  const int rowTop = bounds.top + 1;
  const int rowBottom = bounds.top + tabHeight_;
  const int baseY = rowBottom + 1;
  if (!selectedPass) {
    DrawRect(geo::Make(bounds.left, bounds.top, bounds.right, rowBottom + 3), paper, 0);
    DrawLine(bounds.left, baseY, bounds.right, baseY, ink);
  }
  if (tabWidth_ > 0) {
    const Rect saved = clip;
    const int rowRight = arrows_ != nullptr ? bounds.right - 24 : bounds.right;
    // Keeps a partly fitting tab from running over the arrows. The old clip is put back because
    // the children are drawn after this.
    clip = geo::Intersect(clip, geo::Make(bounds.left, bounds.top, rowRight, baseY));
    int left = bounds.left;
    for (int k = first_; k < count_ && left < clip.right; ++k, left += tabWidth_) {
      const bool isCurrent = k == current_;
      // Skipped tabs still advance `left` through the loop header, so both passes agree on
      // positions.
      if (isCurrent != selectedPass) continue;
      const int right = left + tabWidth_ - 1;
      DrawRect(geo::Make(left, rowTop, right, rowBottom), paper, 0);
      DrawLine(left + 2, rowTop, right - 1, rowTop, ink);
      DrawLine(left, rowTop + 2, left, rowBottom, ink);
      DrawPixel(left + 1, rowTop + 1, 1);
      DrawPixel(right, rowTop + 1, 1);
      DrawLine(right + 1, rowTop + 2, right + 1, rowBottom, ink);
      // Erases the base line under the current tab, so that it opens into its page.
      if (isCurrent) DrawLine(left, baseY, right + 1, baseY, ColorSet(0, 0, 0));
      // Null for an empty slot and for caption widgets, which are drawn as children instead.
      if (const char* text = PageCaption(k)) {
        // Centres the text: a tab from 0 to 37 with text 20 wide gives 18 + 1 - 10 = 9.
        const int x = (left + right) / 2 + 1 - TextWidth(text, font_) / 2;
        DrawText(x, rowTop + 2, text, ColorSet(1, 0, ColorSet::kFilled), font_);
      }
    }
    clip = saved;
  }
  // Closes the gap at both sides between the tab row and the page's side edges, which start at
  // pageRect_.top.
  if (selectedPass && (style & tabsel::kNoJoinLines) == 0) {
    DrawLine(bounds.left, rowBottom, bounds.left, pageRect_.top, ink);
    DrawLine(bounds.right, baseY, bounds.right, pageRect_.top, ink);
  }
}
