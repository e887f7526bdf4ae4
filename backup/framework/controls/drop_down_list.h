#pragma once
// DropDownList: a chooser showing the chosen text in a one-line header
// with a small arrow button at its right end and, while open, a ListBox
// below the header. Choosing a row copies its text into the header,
// closes the list and sends the clicked signal (8) to the parent. It is
// closed by a choice, by losing the focus, by being shown, by exiting and
// by any key not meant for the list (that key then goes on to the input
// target). One thread (the GUI thread).
#include <cstdint>

#include "backup/framework/controls/list_box.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/window.h"

namespace dropdown {
inline constexpr std::uint16_t kArrowId = 1000;
inline constexpr std::uint16_t kListId = 1001;
inline constexpr int kHeaderHeight = 11;
}  // namespace dropdown

class DropDownList : public Window {
 public:
  DropDownList(const Rect& bounds, std::uint16_t id, ListSource* source);
  ~DropDownList() override;

  std::uint16_t Message(GuiMessage& message) override;
  void AddStatus(std::uint16_t mask) override;

  bool IsOpen() const;
  void Open();
  void Close();
  void TakeSelection();

  TextLabel* Header() const { return header_; }
  BitmapButton* Arrow() const { return arrow_; }
  ListBox* List() const { return list_; }

 private:
  void DrawParent();

  TextLabel* header_ = nullptr;
  BitmapButton* arrow_ = nullptr;
  ListBox* list_ = nullptr;
  std::int16_t headerHeight_ = dropdown::kHeaderHeight;
  std::int16_t fullHeight_ = 0;
};

const GuiBitmap& DropDownListArrowBitmap();
