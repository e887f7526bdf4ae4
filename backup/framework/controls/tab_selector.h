#pragma once
// TabSelector: a window with a row of page tabs across its top and one page
// window below them; choosing a tab shows that page's window. Captions are
// texts (style 0x400, owned copies) or caption widgets (children, e.g. small
// bitmap buttons). When more tabs exist than fit, scroll arrows
// (SpinButtons) at the right end of the row scroll it.
//
// The selector owns its page windows; a window installed on two pages is
// deleted once. A row whose tab width comes out at 0 or less (no captions
// and no margin) has no tabs to show or hit; pages can still be chosen by
// the keys and by SelectPage. One thread (the GUI thread).
#include <cstdint>
#include <vector>

#include "backup/widgets/window.h"

class SpinButtons;

namespace tabsel {
inline constexpr std::uint8_t kTypeCode = 158;
inline constexpr std::uint16_t kTextCaptions = 0x0400;
inline constexpr std::uint16_t kNoJoinLines = 0x0001;
inline constexpr std::uint16_t kArrowsId = 1000;
}  // namespace tabsel

class TabSelector : public Window {
 public:
  TabSelector(const Rect& bounds, std::uint16_t style, std::uint8_t pageCount, std::uint8_t tabMargin);
  ~TabSelector() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void DrawFrame(int fill) override;

  void SelectPage(int index);
  void SetPageWindow(int index, Window* window);
  Window* PageWindow(int index) const;
  Window* TakePageWindow(int index);
  void SetPageCaption(int index, const char* text);
  void SetPageCaptionWidget(int index, Widget* widget);
  Widget* PageCaptionWidget(int index) const;
  void SetCaptionMode(std::uint16_t captionStyle);
  void SetPageCount(int count);
  int CurrentPage() const { return current_; }

  void Relayout();
  void ShowCurrentPage(int redraw);
  // 1 when the point picked a new page.
  int HitTab(int x, int y);
  void RedrawTabRow();

  int PageCount() const { return count_; }
  int VisibleTabs() const { return visible_; }
  int FirstVisibleTab() const { return first_; }
  int TabWidth() const { return tabWidth_; }
  int TabHeight() const { return tabHeight_; }
  const Rect& PageRect() const { return pageRect_; }
  SpinButtons* Arrows() const { return arrows_; }
  const char* PageCaption(int index) const;

 protected:
  // One pass over the tab row: the unselected tabs, or the selected one.
  void DrawTabs(bool selectedPass);

 private:
  bool TextMode() const { return (style & tabsel::kTextCaptions) != 0; }
  // True when the window is installed on a page other than `except`
  // (among the first `limit` pages).
  bool OnOtherPage(const Window* window, int except, int limit) const;
  void DeleteCaptionWidgets(int from);
  void FreeCaptionTexts(int from);

  std::vector<char*> texts_;
  std::vector<Widget*> captions_;
  std::vector<Window*> pages_;
  const GuiFont* font_ = nullptr;
  SpinButtons* arrows_ = nullptr;
  std::uint8_t margin_ = 0;
  std::uint8_t current_ = 0;
  std::uint8_t count_ = 0;
  std::uint8_t visible_ = 0;
  std::uint8_t first_ = 0;
  std::int16_t tabWidth_ = 0;
  std::int16_t tabHeight_ = 0;
  Rect pageRect_{};
};
