#pragma once
// The tool bar of an application window: two pages of tool buttons under
// the menu bar (y 15 to 30) and a small page button at the right end that
// switches between them. The page shown is a child of the bar; the other
// page is kept aside. With an empty second page the page button is greyed
// and does nothing. LatchToolButton is a tool button that can be held in
// its pressed look. One thread.
#include <cstdint>

#include "backup/framework/windows/app_work_window.h"
#include "backup/widgets/buttons.h"

class AppToolBar : public AppPanel {
 public:
  static constexpr std::uint16_t kPageButtonId = 101;
  static constexpr std::uint16_t kPageButtonClicked = GuiMessage::SignalType(kPageButtonId, gui_signal::kClicked);

  explicit AppToolBar(const Rect& bounds);
  ~AppToolBar() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  // A child not yet on the bar goes to page 0.
  void Add(Widget* child, int draw) override;
  Widget* Remove(Widget* child, int draw) override;
  void AddToRow(Widget* child, int flag) override;
  void ResetChoiceBoxes() override;

  // The shape of the bitmap buttons added to either page from now on (a
  // window that sizes its own buttons sets it before adding them).
  void SetButtonShape(const ToolButtonShape& shape) override;
  // Page 0 or 1; other page numbers and null do nothing.
  void AddToPage(Widget* child, int flag, int page);
  // 0 when the page has no child; otherwise 1 (also when already shown).
  int ShowPage0();
  int ShowPage1();
  void TogglePage();
  void DisablePageButton();
  void UpdatePageButton();
  void HidePages();
  void ForgetPageChildren();

  int CurrentPage() const { return current_; }
  BitmapButton* PageButton() const { return pageButton_; }
  AppPanel* Page(int n) const { return n == 0 ? page0_ : n == 1 ? page1_ : nullptr; }

 private:
  void SetPicture(const GuiBitmap& picture);

  std::int16_t current_ = -1;
  BitmapButton* pageButton_ = nullptr;
  AppPanel* page0_ = nullptr;
  AppPanel* page1_ = nullptr;
};

class LatchToolButton : public BitmapButton {
 public:
  LatchToolButton(int x, int y, const GuiBitmap* bitmap, std::uint16_t id, std::uint16_t style, int invertOnPress)
      : BitmapButton(x, y, bitmap, id, style, invertOnPress) {}
  void Draw() override;
  void SetLatch(bool on) { latch_ = on ? 1 : 0; }
  bool Latched() const { return latch_ != 0; }

 private:
  std::uint8_t latch_ = 0;
};

// The page button's pictures (7 x 11, one bit a pixel).
const GuiBitmap& ToolBarNextPagePicture();
const GuiBitmap& ToolBarPreviousPagePicture();
const GuiBitmap& ToolBarNoPagePicture();
