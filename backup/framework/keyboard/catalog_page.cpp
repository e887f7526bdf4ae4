/*
 * Shows the names of one category in a list and types the chosen one. CatalogSource keeps a small
 * window of names and reloads it from the token tables whenever a row outside it is asked for. The
 * page's keys and its chooser report back to Message, which turns letters into jumps, arrows into
 * letter pages, chooser rows into a new category and INPUT or a list click into typing. Letter row
 * and separator share one line of pixels, so the separator is drawn after them.
 */
#include "backup/framework/keyboard/catalog_page.h"

#include <cstring>
#include <new>

#include "backup/framework/controls/drop_down_list.h"
#include "backup/framework/keyboard/key_buttons.h"
#include "backup/framework/keyboard/key_pictures.h"
#include "backup/framework/keyboard/soft_key_grid.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/tokens/catalog_page.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Eleven characters a page, one for each cell of the 11 by 1 letter grid; the last page is filled
// up with spaces.
constexpr const char* kLetterPages[catalog::kLetterPages] = {"ABCDEFGHIJK", "LMNOPQRSTUV", "WXYZ*      "};
// In the order of the chooser's rows, not of the categories: row 1 shows message 331 and stands
// for category 2. Keep this in step with kCategories in CategoryOfRow.
constexpr int kCaptionMessages[catalog::kChooserRows] = {330, 331, 332, 333, 112};
constexpr int kFormMessage = 130;
constexpr int kInputMessage = 97;
constexpr int kExeMessage = 95;
constexpr std::uint16_t kKeyClicked = GuiMessage::SignalType(catalog::kKeyId, gui_signal::kClicked);

// An empty text instead of null matters here: a key built with a null label becomes inert, and a
// null caption would end the captions_ array early.
const char* MessageText(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

}  // namespace

namespace catalog {

int CategoryOfRow(int row) {
  static constexpr int kCategories[kChooserRows] = {0, 2, 1, 3, 4};
  return row >= 0 && row < kChooserRows ? kCategories[row] : -1;
}

int CategoryOfRowOrAll(int row) {
  const int category = CategoryOfRow(row);
  return category < 0 ? 4 : category;
}

}  // namespace catalog

// ---- CatalogSource -------------------------------------------------------

CatalogSource::CatalogSource(int category)
    : category_(category), window_(new (std::nothrow) char[kCatalogPageBytes]()) {
  // Loading at once makes Count right before the first ItemText call.
  Load(0, 'A');
}

CatalogSource::CatalogSource(const CatalogSource& other)
    : ListSource(other),
      category_(other.category_),
      total_(other.total_),
      first_(other.first_),
      end_(other.end_),
      window_(new (std::nothrow) char[kCatalogPageBytes]) {
  if (window_ != nullptr && other.window_ != nullptr) {
    std::memcpy(window_.get(), other.window_.get(), kCatalogPageBytes);
  } else {
    first_ = end_ = 0;  // nothing loaded: the next look-up loads anew
  }
}

CatalogSource::~CatalogSource() = default;

ListSource* CatalogSource::Clone() { return new (std::nothrow) CatalogSource(*this); }

void CatalogSource::Load(int first, int letter) {
  first_ = first;
  // An empty range until names are really loaded, so without window memory no index counts as
  // present.
  end_ = first;
  if (window_ == nullptr) return;
  // User items (and all names) include the library's functions.
  char* work = TokLibraryFunctionList();
  int start = first;
  // The library list must live until the page is filled. The start is passed by address because a
  // letter search moves it to the row that was found.
  const int total = TokFillCatalogPage(window_.get(), work, category_, letter, &start);
  TokFreeLibraryList(work);
  // Count is 16 bits wide: a negative total becomes 0 and one above 65535 becomes 65535 instead of
  // wrapping round.
  total_ = static_cast<std::uint16_t>(total < 0 ? 0 : total > 0xFFFF ? 0xFFFF : total);
  first_ = start;
  // A row whose first byte is zero ends the window, so the last window of a category may hold
  // fewer rows.
  int rows = 0;
  while (rows < kCatalogRows && window_[static_cast<std::size_t>(rows * kCatalogRowBytes)] != '\0') ++rows;
  end_ = first_ + rows;
}

int CatalogSource::FindLetter(int letter) {
  Load(0, letter);
  return first_;
}

// With first_ 14 and end_ 21, index 16 is row 2 of the window, while index 21 loads a new window
// starting at 21. The pointer leads into the window, so the next load overwrites the text it
// points to.
const char* CatalogSource::ItemText(std::uint16_t index) {
  if (window_ == nullptr) return nullptr;
  if (index < first_ || index >= end_) Load(index, 0);
  if (index < first_ || index >= end_) return nullptr;
  return window_.get() + static_cast<std::size_t>((index - first_) * kCatalogRowBytes);
}

// ---- SoftKeyCatalogPage --------------------------------------------------

SoftKeyCatalogPage::SoftKeyCatalogPage(const Rect& b) : SoftKeyPad(b) {
  const Rect inner = Inner();
  const int L = inner.left;
  const int T = inner.top;
  const int R = inner.right;
  separatorY_ = T + 70;

  // This key has no area and no label; it only carries the text that TypeSelected sends.
  output_ = new (std::nothrow) TextKeyButton(Rect{0, 0, 0, 0}, nullptr, nullptr, catalog::kKeyId,
                                             key_style::kStandard | key_style::kInert);
  if (output_ != nullptr) Add(output_, 0);

  // The row is 153 pixels wide: 16 for the left arrow, 11 cells of 11 for the letters, 16 for the
  // right arrow. In an inner width of 157 it starts 2 pixels in.
  const int g = L + (R - L + 1 - 153) / 2;
  left_ = new (std::nothrow) KeyButton(geo::Make(g, T + 70, g + 16, T + 81), nullptr, catalog::kKeyId,
                                       key_style::kStandard);
  letters_ = new (std::nothrow) SoftKeyGrid(this, g + 16, T + 70, 11, 1, 11, 11, SoftKeyGrid::kPageStyle);
  right_ = new (std::nothrow) KeyButton(geo::Make(g + 137, T + 70, g + 153, T + 81), nullptr, catalog::kKeyId,
                                        key_style::kStandard);
  // Built without a label, the arrows start out inert, and SetBitmap does not undo that, so the
  // style bit is cleared here. Their clicks must come to this page and not to the focus.
  for (KeyButton* key : {left_, right_}) {
    if (key == nullptr) continue;
    key->SetStyle(static_cast<std::uint16_t>(key->GetStyle() & ~key_style::kInert));
    key->SetToFocus(false);
  }
  if (left_ != nullptr) {
    left_->SetFrameFlags(key_frame::kThin | key_frame::kOpenCorner);
    Add(left_, 0);
  }
  if (letters_ != nullptr) {
    letters_->SetFrameFlags(key_frame::kThin | key_frame::kOpenCorner);
    letters_->SetToFocus(false);
    Add(letters_, 0);
  }
  if (right_ != nullptr) {
    right_->SetFrameFlags(key_frame::kThin);
    Add(right_, 0);
  }

  {
    CatalogSource source(0);
    list_ = new (std::nothrow) ListBox(geo::Make(L, T + 2, L + 114, T + 67), &source, catalog::kKeyId, 0x8042);
  }
  if (list_ != nullptr) {
    list_->SetFlags(listbox::kSecondTap);
    Add(list_, 0);
  }

  // The right-hand column: label, chooser, INPUT and EXE, 39 to 41 pixels wide.
  const int x = L + 117;
  Add(new (std::nothrow) TextLabel(geo::Make(x, T + 1, R, T + 10), MessageText(kFormMessage), 0, 0), 0);
  for (int i = 0; i < catalog::kChooserRows; ++i) captions_[i] = MessageText(kCaptionMessages[i]);
  // The null marks the end of the captions.
  captions_[catalog::kChooserRows] = nullptr;
  input_ = new (std::nothrow) KeyButton(geo::Make(x, T + 36, R, T + 49), MessageText(kInputMessage), catalog::kKeyId,
                                        key_style::kStandard);
  if (input_ != nullptr) {
    input_->SetToFocus(false);
    Add(input_, 0);
  }
  exe_ = new (std::nothrow) TextKeyButton(geo::Make(x, T + 53, R, T + 66), MessageText(kExeMessage), "\r", catalog::kKeyId,
                                          key_style::kStandard);
  if (exe_ != nullptr) Add(exe_, 0);
  {
    // Added last, so that while open its list lies over the keys below it.
    StringArraySource captions(captions_);
    chooser_ = new (std::nothrow) DropDownList(geo::Make(x, T + 12, R, T + 67), catalog::kKeyId, &captions);
  }
  if (chooser_ != nullptr) {
    Add(chooser_, 0);
    chooser_->AddStatus(gui_status::kNonActivating | gui_status::kSelectable);
    // Matches the start value of category_: category 0 is row 0.
    if (chooser_->Header() != nullptr) chooser_->Header()->SetText(captions_[0]);
  }

  ShowLetters();
  UpdateLetterKeys();
  Rebuild();
}

SoftKeyCatalogPage::~SoftKeyCatalogPage() = default;

void SoftKeyCatalogPage::DrawSeparator() {
  BeginDraw();
  DrawLine(client.left, separatorY_, client.right, separatorY_, ColorSet(1, 1, 1));
  EndDraw();
}

// Called whenever category_ changes. The new list starts at its top with the first name selected,
// or with no selection (-1) when the category is empty.
void SoftKeyCatalogPage::Rebuild() {
  if (list_ == nullptr) return;
  BeginDraw();
  {
    CatalogSource source(category_);
    list_->SetSource(&source);
  }
  list_->ScrollTo(0);
  list_->SetSelected(list_->Count() > 0 ? 0 : -1);
  list_->InvalidateBounds();
  list_->Draw();
  EndDraw();
}

void SoftKeyCatalogPage::ShowLetters() {
  if (letters_ == nullptr) return;
  const bool inRange = letterPage_ >= 0 && letterPage_ < letterPageCount_;
  letters_->SetChars(inRange ? kLetterPages[letterPage_] : nullptr, 0);
  letters_->InvalidateBounds();
  letters_->Draw();
  DrawSeparator();
}

// Pictures 1 and 4 mark an end of the row of pages: page 0 shows 1 and 3, page 1 shows 2 and 3,
// page 2 shows 2 and 4.
void SoftKeyCatalogPage::UpdateLetterKeys() {
  if (left_ != nullptr) {
    left_->SetBitmap(&KeyLetterPagePicture(letterPage_ == 0 ? 1 : 2));
    left_->InvalidateBounds();
    left_->Draw();
  }
  if (right_ != nullptr) {
    right_->SetBitmap(&KeyLetterPagePicture(letterPage_ < letterPageCount_ - 1 ? 3 : 4));
    right_->InvalidateBounds();
    right_->Draw();
  }
  DrawSeparator();
}

void SoftKeyCatalogPage::JumpToLetter(int letter) {
  if (list_ == nullptr || list_->Source() == nullptr) return;
  // The cast holds because the constructor and Rebuild give the list no other kind of source.
  auto* source = static_cast<CatalogSource*>(list_->Source());
  int index = source->FindLetter(letter);
  // No name at or after the letter: go to the last name. In an empty category that is -1 as well,
  // and nothing moves.
  if (index < 0) index = source->Count() - 1;
  if (index < 0) return;
  BeginDraw();
  list_->ScrollTo(index);
  list_->SetSelected(index);
  list_->InvalidateBounds();
  list_->Draw();
  EndDraw();
}

void SoftKeyCatalogPage::TypeSelected() {
  if (list_ == nullptr || output_ == nullptr) return;
  const char* name = list_->SelectedText();
  if (name == nullptr) return;
  output_->SetTextToSend(name);
  output_->NotifyParent(gui_signal::kClicked);
}

std::uint16_t SoftKeyCatalogPage::Message(GuiMessage& m) {
  // These characters are taken as jumps and never reach SoftKeyPad.
  if (m.type == GuiMessage::kKey && ((m.code >= 'A' && m.code <= 'Z') || m.code == '*')) {
    JumpToLetter(m.code);
    return 0;
  }
  // The keys, the list and the chooser share one id, so the message type is the same for them and
  // only the source tells them apart.
  if (m.type == kKeyClicked) {
    Widget* from = m.source;
    if ((from == left_ && from != nullptr) || (from == right_ && from != nullptr)) {
      const int before = letterPage_;
      if (from == left_ && letterPage_ > 0) --letterPage_;
      if (from == right_ && letterPage_ < letterPageCount_ - 1) ++letterPage_;
      // At either end the page stays as it is and nothing is redrawn.
      if (letterPage_ != before) {
        ShowLetters();
        UpdateLetterKeys();
      }
      return 0;
    }
    if (from != nullptr && from == chooser_) {
      const int category = catalog::CategoryOfRow(chooser_->List() != nullptr ? chooser_->List()->Selected() : -1);
      if (category < 0) return 0;  // no row chosen: the category stays
      category_ = category;
      Rebuild();
      return 0;
    }
    if (from != nullptr && (from == input_ || from == list_)) {
      TypeSelected();
      return 0;
    }
  }
  return SoftKeyPad::Message(m);
}

void SoftKeyCatalogPage::Draw() {
  BeginDraw();
  DrawFrame(1);
  DrawChildren();
  DrawSeparator();
  EndDraw();
}
