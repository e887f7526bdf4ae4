#pragma once
// The catalog page of the soft keyboard: the names of one category
// (functions, commands, system variables, user items, all) in a list box
// fed seven names at a time from the token tables, a row of letter keys
// that jumps the list to the first name at or after a letter, a category
// chooser, and INPUT and EXE keys. A chosen name (a second tap, or INPUT)
// is typed into the input target. One thread (the GUI thread).
#include <cstdint>
#include <memory>

#include "backup/framework/controls/list_box.h"
#include "backup/framework/keyboard/soft_key_pad.h"

class DropDownList;
class KeyButton;
class SoftKeyGrid;
class TextKeyButton;

namespace catalog {
inline constexpr std::uint16_t kKeyId = 3000;
inline constexpr int kLetterPages = 3;
inline constexpr int kChooserRows = 5;
// The chooser's row for a category and back; -1 for a row that has none.
int CategoryOfRow(int row);
// The other mapping of the same rows: 4 (all) for any other row.
int CategoryOfRowOrAll(int row);
}  // namespace catalog

// The names of one category, loaded seven at a time.
class CatalogSource : public ListSource {
 public:
  explicit CatalogSource(int category);
  CatalogSource(const CatalogSource& other);
  ~CatalogSource() override;

  std::uint16_t Count() override { return total_; }
  // The name at index (loading the window that starts there when needed);
  // null when no name is there.
  const char* ItemText(std::uint16_t index) override;
  ListSource* Clone() override;

  // Loads the window from first, or (with a letter) from the first name at
  // or after the letter.
  void Load(int first, int letter);
  // The first name at or after the letter; -1 when there is none.
  int FindLetter(int letter);

  int Category() const { return category_; }
  int WindowFirst() const { return first_; }
  int WindowEnd() const { return end_; }

 private:
  CatalogSource& operator=(const CatalogSource&) = delete;

  std::int32_t category_ = 0;
  std::uint16_t total_ = 0;
  std::int32_t first_ = 0;
  std::int32_t end_ = 0;
  std::unique_ptr<char[]> window_;
};

class SoftKeyCatalogPage : public SoftKeyPad {
 public:
  explicit SoftKeyCatalogPage(const Rect& bounds);
  ~SoftKeyCatalogPage() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

  void Rebuild();
  void ShowLetters();
  void UpdateLetterKeys();

  int Category() const { return category_; }
  int LetterPage() const { return letterPage_; }
  ListBox* List() const { return list_; }
  DropDownList* Chooser() const { return chooser_; }
  SoftKeyGrid* Letters() const { return letters_; }
  KeyButton* LeftKey() const { return left_; }
  KeyButton* RightKey() const { return right_; }
  KeyButton* InputKey() const { return input_; }
  TextKeyButton* ExeKey() const { return exe_; }
  TextKeyButton* OutputKey() const { return output_; }

 private:
  void DrawSeparator();
  void JumpToLetter(int letter);
  void TypeSelected();

  TextKeyButton* output_ = nullptr;
  KeyButton* left_ = nullptr;
  KeyButton* right_ = nullptr;
  SoftKeyGrid* letters_ = nullptr;
  ListBox* list_ = nullptr;
  DropDownList* chooser_ = nullptr;
  KeyButton* input_ = nullptr;
  TextKeyButton* exe_ = nullptr;
  const char* captions_[catalog::kChooserRows + 1] = {};
  std::int16_t letterPage_ = 0;
  std::int16_t letterPageCount_ = catalog::kLetterPages;
  int category_ = 0;
  int separatorY_ = 0;
};
