// The letter, math and template pages of the soft keyboard.
#include "backup/framework/keyboard/soft_keyboard_pages.h"

#include <string>

#include "backup/framework/keyboard/key_pictures.h"
#include "backup/framework/keyboard/key_tables.h"
#include "backup/memstore/system/system_flags.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

using key_tables::Caption;
using key_tables::CharText;

// Builds the soft keyboard's pages from key grids, single keys and a bar of modes, and swaps
// groups of keys when the mode changes. The constructors place everything relative to the page's
// inner rectangle, collect the changing keys in panels and show a first one. ModeChanged turns the
// old and new mode ids into panels, prepares the new content, hides one panel, shows the other and
// repaints. The Message overrides handle the paging and template-set keys, then pass the message
// on to the base class.
constexpr std::uint16_t kPageKey = soft_key_id::kPageKey;
// Keys made here share one id, so a single signal type covers them and the handlers tell them
// apart by m.source.
constexpr std::uint16_t kPageKeySignal = GuiMessage::SignalType(kPageKey, gui_signal::kClicked);
const char kDeleteSign[] = "\xEE\xA1";
const char kDeleteText[] = "\x08";

// The characters of text from character `first` on, `count` of them.
std::string Characters(const std::string& text, int first, int count) {
  std::string out;
  int index = 0;
  for (std::size_t i = 0; i < text.size();) {
    // A lead byte and the byte after it count as one character. A lead byte that ends the text
    // counts alone, so nothing is read past the end.
    const std::size_t width = GuiIsLeadByte(static_cast<std::uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    // With first 10 and count 11 this copies characters 10 to 20; a range beyond the text gives a
    // shorter or empty result.
    if (index >= first && index < first + count) out.append(text, i, width);
    i += width;
    ++index;
  }
  return out;
}

SoftKeyGrid* NewGrid(SoftKeyPad* page, int x, int y, int cols, int rows, int w, int h, std::uint16_t frame) {
  auto* grid = new SoftKeyGrid(page, x, y, cols, rows, w, h, SoftKeyGrid::kPageStyle);
  grid->SetFrameFlags(frame);
  return grid;
}

KeyButton* NewPictureKey(const Rect& r, const GuiBitmap& picture) {
  // An empty label keeps the key live; the picture takes its place.
  auto* key = new KeyButton(r, "", kPageKey, key_style::kStandard);
  key->SetBitmap(&picture);
  key->SetToFocus(false);
  return key;
}

void Redraw(Widget* widget) {
  if (widget == nullptr) return;
  widget->InvalidateBounds();
  widget->Draw();
}

}  // namespace

// SoftKeyPanelPage.

SoftKeyPanelPage::~SoftKeyPanelPage() {
  // Hidden panels delete their members; shown members die with the page.
  panels_.clear();
}

SoftKeyPanel* SoftKeyPanelPage::NewPanel() {
  // The page owns the panel. Growing the vector moves only the unique_ptrs, so pointers returned
  // earlier stay valid.
  panels_.push_back(std::make_unique<SoftKeyPanel>(this));
  return panels_.back().get();
}

// A null panel puts the widget straight on the page, where mode changes do not hide it.
void SoftKeyPanelPage::AddTo(SoftKeyPanel* panel, Widget* widget) {
  if (widget == nullptr) return;
  if (panel != nullptr) {
    panel->Add(widget);
  } else {
    Add(widget, 0);
  }
}

void SoftKeyPanelPage::Resize(const Rect& b) {
  // The shift is taken before the base Resize changes bounds. Members of hidden panels are not
  // children of the page, so MoveBy carries them along; they are moved but never scaled, and a
  // resize that keeps the top left corner leaves them as they are.
  const int dx = b.left - bounds.left;
  const int dy = b.top - bounds.top;
  SoftKeyPage::Resize(b);
  if (dx == 0 && dy == 0) return;
  for (auto& panel : panels_) panel->MoveBy(dx, dy);
}

// SoftKeyLetterPage.

SoftKeyLetterPage::SoftKeyLetterPage(const Rect& b, unsigned layout) : SoftKeyPanelPage(b) { Build(layout); }

SoftKeyLetterPage::SoftKeyLetterPage(const Rect& b) : SoftKeyPanelPage(b) { Build(SysSoftkeyWord()); }

void SoftKeyLetterPage::Build(unsigned layout) {
  const Rect in = Inner();
  const int L = in.left, T = in.top, R = in.right;
  const std::string letters = CharText(0xED67) + CharText(0xED68) + CharText(0xED69);
  const SoftKeyBarItem items[] = {{Caption(335, letters.c_str()), soft_key_id::kLetters},
                                  {Caption(322, "MATH"), soft_key_id::kMath},
                                  {Caption(326, "SPACE"), soft_key_id::kSpace},
                                  {Caption(327, "SMBL"), soft_key_id::kSymbols},
                                  {Caption(95, "EXE"), soft_key_id::kExe}};
  bar_ = new SoftKeyBar(this, geo::Make(L, T + 67, R, T + 81), items, 5);
  Add(bar_, 0);
  const std::uint16_t same[] = {soft_key_id::kLetters, soft_key_id::kMath, soft_key_id::kSymbols};
  bar_->EqualizeWidths(same, 3);
  bar_->GiveSpareTo(soft_key_id::kSpace);

  symbols_ = NewPanel();
  // Each symbol row is a grid of its own, so LoadSymbolRows can give every row its own number of
  // keys. Five rows of 13 pixels take 65, which ends above the bar at T + 67.
  for (int i = 0; i < 5; ++i) {
    symbolRows_[i] = NewGrid(this, L, T + 13 * i, 12, 1, 12, 13, key_frame::kThin);
    AddTo(symbols_, symbolRows_[i]);
  }
  // Twelve columns of 12 pixels reach L + 144, so the paging and alpha keys stand in the strip to
  // the right of the rows.
  upKey_ = NewPictureKey(geo::Make(L + 146, T, L + 157, T + 20), KeyPagePicture(false, false));
  downKey_ = NewPictureKey(geo::Make(L + 146, T + 23, L + 157, T + 43), KeyPagePicture(true, true));
  symbolAlpha_ = new AlphaKeyButton(this, geo::Make(L + 146, T + 49, L + 157, T + 65), kPageKey, key_style::kStandard);
  AddTo(symbols_, upKey_);
  AddTo(symbols_, downKey_);
  AddTo(symbols_, symbolAlpha_);

  letters_ = NewPanel();
  // Left offset and key count of each letter row. Row 2 starts at 14 and row 3 at 20 to leave room
  // for the alpha and shift keys, which have just those widths.
  static constexpr int kStart[4] = {0, 4, 14, 20};
  static constexpr int kCols[4] = {10, 11, 11, 10};
  for (int r = 0; r < 4; ++r) {
    const int y = T + 16 * r;
    if (r == 2) AddTo(letters_, new AlphaKeyButton(this, geo::Make(L, y, L + 14, y + 16), kPageKey, key_style::kStandard));
    if (r == 3) AddTo(letters_, new ShiftKeyButton(this, geo::Make(L, y, L + 20, y + 16), kPageKey, key_style::kStandard));
    letterRows_[r] = NewGrid(this, L + kStart[r], y, kCols[r], 1, 13, 16, r == 0 ? key_frame::kOpenCorner : 0);
    AddTo(letters_, letterRows_[r]);
    if (r == 0) {
      // The delete key follows the first row through the layout cursor, so only the size of its
      // initial rectangle matters; PlaceAtCursor sets its position.
      SetCursor(letterRows_[r]->bounds);
      CursorRight();
      auto* del = new TextKeyButton(geo::Make(0, 0, 25, 16), kDeleteSign, kDeleteText, kPageKey, key_style::kStandard);
      PlaceAtCursor(del);
      AddTo(letters_, del);
    }
  }
  // The slots are the modifier states of the grid's key sets. One text holds all four rows of a
  // slot, cut by kCols: characters 0 to 9, 10 to 20, 21 to 31 and 32 to 41. An empty text leaves
  // the slot without a set.
  for (int slot = 0; slot < 4; ++slot) {
    const std::string text = key_tables::LetterLayout(layout, slot);
    if (text.empty()) continue;
    int first = 0;
    for (int r = 0; r < 4; ++r) {
      letterRows_[r]->SetChars(Characters(text, first, kCols[r]).c_str(), slot);
      first += kCols[r];
    }
  }
  letters_->Show(0, 0);
}

// The kLetters mode uses the symbol rows, as kMath and kSymbols do. The letter keyboard is the
// answer for every other id.
SoftKeyPanel* SoftKeyLetterPage::PanelForId(std::uint16_t id) const {
  switch (id) {
    case soft_key_id::kLetters:
    case soft_key_id::kMath:
    case soft_key_id::kSymbols: return symbols_;
    default: return letters_;
  }
}

void SoftKeyLetterPage::LoadSymbolRows() {
  for (int i = 0; i < 5; ++i) {
    const std::string row = key_tables::SymbolRow(symbolMode_, symbolPage_, i);
    if (row.empty()) {
      // An empty row loses its key set and gets zero columns, so no cells of the previous page
      // remain in it.
      symbolRows_[i]->SetChars(nullptr, 0);
      symbolRows_[i]->SetGridSize(1, 0);
    } else {
      symbolRows_[i]->SetChars(row.c_str(), 0);
      // Counts characters, not bytes, since a two-byte character fills one cell.
      symbolRows_[i]->SetGridSize(1, GuiCharCount(row.c_str()));
    }
  }
}

void SoftKeyLetterPage::UpdatePagingKeys() {
  // On page 0 of 3 only the down picture is on, on page 2 only the up picture; with a single page
  // both are off. This changes the pictures only, and Message checks the limits itself.
  upKey_->SetBitmap(&KeyPagePicture(false, symbolPage_ > 0));
  downKey_->SetBitmap(&KeyPagePicture(true, symbolPage_ < symbolPageCount_ - 1));
}

void SoftKeyLetterPage::ModeChanged(std::uint16_t oldId, std::uint16_t newId) {
  if (oldId == newId) return;
  BeginDraw();
  SoftKeyPanel* p = PanelForId(oldId);
  SoftKeyPanel* q = PanelForId(newId);
  if (q == symbols_) {
    // Mode, page and page count must be set before LoadSymbolRows and UpdatePagingKeys, which read
    // them. Each mode starts again at its first page.
    symbolMode_ = newId;
    symbolPage_ = 0;
    symbolPageCount_ = key_tables::SymbolPageCount(newId);
    // The alpha key of the symbol panel is live in the kLetters mode only; the other symbol modes
    // mark it inert.
    if (newId == soft_key_id::kLetters) {
      symbolAlpha_->style &= static_cast<std::uint16_t>(~key_style::kInert);
    } else {
      symbolAlpha_->style |= key_style::kInert;
    }
    LoadSymbolRows();
    UpdatePagingKeys();
  } else {
    // With the flag cleared, SoftKeyPad::Draw tiles the background again behind the letter keys.
    SetPadFlags(static_cast<std::uint16_t>(PadFlags() & ~kNoBackground));
  }
  // Both modifiers are dropped before Repaint, so the new panel is drawn from its plain key sets.
  SetShiftState(false);
  SetAlphaState(false);
  // Hide has to come before Show, because both ids can give the same panel, as kMath and kSymbols
  // do. In the other order Show would return at once and Hide would then leave the page without
  // the panel.
  if (p != nullptr) p->Hide(0);
  if (q != nullptr) q->Show(0, 0);
  Repaint();
  EndDraw();
}

std::uint16_t SoftKeyLetterPage::Message(GuiMessage& m) {
  if (m.type == kPageKeySignal && (m.source == upKey_ || m.source == downKey_)) {
    int page = symbolPage_;
    if (m.source == upKey_ && page > 0) --page;
    if (m.source == downKey_ && page < symbolPageCount_ - 1) ++page;
    // Up on the first page or down on the last leaves the page number unchanged, and nothing is
    // reloaded or repainted.
    if (page != symbolPage_) {
      symbolPage_ = page;
      BeginDraw();
      LoadSymbolRows();
      UpdatePagingKeys();
      Repaint();
      EndDraw();
    }
  }
  return SoftKeyPanelPage::Message(m);
}

// SoftKeyModePage.

SoftKeyModePage::SoftKeyModePage(const Rect& b) : SoftKeyPanelPage(b) { BuildTopArea(); }

void SoftKeyModePage::BuildTopArea() {
  const Rect in = Inner();
  const int L = in.left, T = in.top, R = in.right;
  longTop_ = NewPanel();
  shortTop_ = NewPanel();
  // The long row is 12 keys of 12 pixels and the short one 4 keys starting at L + 96, so both end
  // at L + 144, where the delete key begins.
  topRowGrid_ = NewGrid(this, L, T, 12, 1, 12, 13, key_frame::kThin);
  topRowGrid_->SetChars(key_tables::TopRowKeys().c_str(), 0);
  AddTo(longTop_, topRowGrid_);
  SoftKeyGrid* shortRow = NewGrid(this, L + 96, T, 4, 1, 12, 13, key_frame::kThin);
  shortRow->SetChars(key_tables::ShortTopRowKeys().c_str(), 0);
  AddTo(shortTop_, shortRow);
  auto* del = new TextKeyButton(geo::Make(L + 144, T, R, T + 13), kDeleteSign, kDeleteText, kPageKey,
                                key_style::kStandard);
  del->SetFrameFlags(key_frame::kThin);
  // Added to the page and not to a panel, like the operators, ans and numbers below, so these keys
  // stay through every mode.
  Add(del, 0);
  // Three rows of 13 pixels run from T + 15 to T + 54, where the ans key starts.
  SoftKeyGrid* ops = NewGrid(this, R - 24, T + 15, 2, 3, 12, 13, 0);
  ops->SetCharsWithTexts(key_tables::OperatorLabels().c_str(), key_tables::OperatorTexts().c_str(), 0);
  Add(ops, 0);
  auto* ans = new TextKeyButton(geo::Make(R - 24, T + 54, R, T + 67), "ans", "ans", kPageKey, key_style::kStandard);
  ans->SetFrameFlags(key_frame::kThin);
  Add(ans, 0);
  // Three columns of 14 pixels end at R - 27, three short of the operators; four rows of 13 end at
  // T + 67, where the derived pages put their bar.
  SoftKeyGrid* numbers = NewGrid(this, R - 69, T + 15, 3, 4, 14, 13, 0);
  numbers->SetChars(key_tables::NumberKeys().c_str(), 0);
  Add(numbers, 0);
  longTop_->Show(0, 0);
}

// Called from the constructors of the derived pages; the panel stays hidden until a mode asks for
// it.
void SoftKeyModePage::BuildVariablePanel() {
  const Rect in = Inner();
  const int L = in.left, T = in.top;
  variablePanel_ = NewPanel();
  // Five columns of 16 pixels end at L + 80, clear of the short top row at L + 96, though they
  // would overlap the long one. Four rows of 11 end at T + 45, where the second grid starts.
  SoftKeyGrid* vars = NewGrid(this, L, T + 1, 5, 4, 16, 11, key_frame::kThin);
  vars->SetChars(key_tables::VariableKeys().c_str(), 0);
  AddTo(variablePanel_, vars);
  SoftKeyGrid* more = NewGrid(this, L + 32, T + 45, 3, 2, 16, 11, key_frame::kThin);
  more->SetChars(key_tables::VariableKeys2().c_str(), 0);
  AddTo(variablePanel_, more);
  AddTo(variablePanel_, new AlphaKeyButton(this, geo::Make(L, T + 51, L + 30, T + 65), kPageKey, key_style::kStandard));
}

SoftKeyPanel* SoftKeyModePage::PanelForId(std::uint16_t id) const {
  SoftKeyPanel* panel = nullptr;
  switch (id) {
    case soft_key_id::kTemplates: panel = templatePanel_; break;
    case soft_key_id::kLog: panel = logPanel_; break;
    case soft_key_id::kTrig: panel = trigPanel_; break;
    case soft_key_id::kOptions: panel = optionPanel_; break;
    case soft_key_id::kVariables: panel = variablePanel_; break;
    default: break;
  }
  // A mode without a case of its own, such as kCalc, or one whose panel pointer is null gets the
  // default panel.
  return panel != nullptr ? panel : defaultPanel_;
}

void SoftKeyModePage::ModeChanged(std::uint16_t oldId, std::uint16_t newId) {
  if (oldId == newId) return;
  BeginDraw();
  SoftKeyPanel* p = PanelForId(oldId);
  SoftKeyPanel* q = PanelForId(newId);
  // The kCalc and kLog modes can share one grid, so its tables are changed before the panel is
  // shown. The null checks cover a page that has no such panel or grid.
  if (q != nullptr && q == logPanel_ && logGrid_ != nullptr) {
    if (newId == soft_key_id::kCalc) {
      logGrid_->SetTables(key_tables::kCalcLabels, key_tables::kCalcTexts, 0);
    } else {
      logGrid_->SetTables(key_tables::kLogLabels, key_tables::kLogTexts, 0);
    }
  }
  // Hidden first for the same reason as on the letter page: two modes may share a panel.
  if (p != nullptr) p->Hide(0);
  if (q != nullptr) q->Show(0, 0);
  SoftKeyPanel* oldTop = TopRowForId(oldId);
  SoftKeyPanel* newTop = TopRowForId(newId);
  if (oldTop != newTop) {
    oldTop->Hide(0);
    newTop->Show(0, 0);
  }
  // Alpha survives only a switch to the variables and shift only a switch to the trig keys, the
  // panels that have a key for that modifier.
  if (newId != soft_key_id::kVariables) SetAlphaState(false);
  if (newId != soft_key_id::kTrig) SetShiftState(false);
  Repaint();
  EndDraw();
}

// SoftKeyMathPage.

SoftKeyMathPage::SoftKeyMathPage(const Rect& b) : SoftKeyModePage(b) {
  const Rect in = Inner();
  const int L = in.left, T = in.top, R = in.right;
  const SoftKeyBarItem items[] = {{Caption(323, "TRIG"), soft_key_id::kTrig},
                                  {Caption(328, "CALC"), soft_key_id::kCalc},
                                  {Caption(324, "OPTN"), soft_key_id::kOptions},
                                  {Caption(329, "VAR"), soft_key_id::kVariables},
                                  {Caption(95, "EXE"), soft_key_id::kExe}};
  bar_ = new SoftKeyBar(this, geo::Make(L, T + 67, R, T + 81), items, 5);
  Add(bar_, 0);
  bar_->FairShare(soft_key_id::kExe);

  logPanel_ = NewPanel();
  logGrid_ = NewGrid(this, L, T + 15, 3, 4, 27, 13, 0);
  logGrid_->SetTables(key_tables::kLogLabels, key_tables::kLogTexts, 0);
  AddTo(logPanel_, logGrid_);

  trigPanel_ = NewPanel();
  // Two keys of 12 pixels from L + 58 end at L + 82, level with the two 41-pixel columns of the
  // trig grid below.
  SoftKeyGrid* extra = NewGrid(this, L + 58, T + 15, 2, 1, 12, 13, 0);
  extra->SetChars(key_tables::TrigExtraKeys().c_str(), 0);
  AddTo(trigPanel_, extra);
  // This is a shift key under another caption: shift puts slot 1 of the trig grid in force, which
  // holds the hyperbolic tables. As shift is one-shot on this page, the plain tables return after
  // the next key.
  auto* hyp = new ShiftKeyButton(this, geo::Make(L, T + 15, L + 22, T + 28), kPageKey, key_style::kStandard);
  hyp->SetLabels("hyp", nullptr);
  AddTo(trigPanel_, hyp);
  SoftKeyGrid* trig = NewGrid(this, L, T + 28, 2, 3, 41, 13, 0);
  trig->SetTables(key_tables::kTrigLabels, key_tables::kTrigTexts, 0);
  trig->SetTables(key_tables::kHyperbolicLabels, key_tables::kHyperbolicTexts, 1);
  AddTo(trigPanel_, trig);

  optionPanel_ = NewPanel();
  // Two rows of 13 pixels end at T + 41, where the second option grid continues with wider keys.
  SoftKeyGrid* options = NewGrid(this, L, T + 15, 6, 2, 14, 13, 0);
  options->SetTables(key_tables::kOptionLabels, key_tables::kOptionTexts, 0);
  AddTo(optionPanel_, options);
  SoftKeyGrid* options2 = NewGrid(this, L, T + 41, 3, 2, 27, 13, 0);
  options2->SetTables(key_tables::kOption2Labels, key_tables::kOption2Texts, 0);
  AddTo(optionPanel_, options2);

  BuildVariablePanel();
  // The panel shown first is also the fallback, so leaving a mode that has no panel of its own
  // hides the right one.
  defaultPanel_ = logPanel_;
  logPanel_->Show(0, 0);
}

// SoftKeyTemplatePage.

SoftKeyTemplatePage::SoftKeyTemplatePage(const Rect& b) : SoftKeyModePage(b) {
  const Rect in = Inner();
  const int L = in.left, T = in.top;
  const SoftKeyBarItem items[] = {{Caption(329, "VAR"), soft_key_id::kVariables},
                                  {Caption(95, "EXE"), soft_key_id::kExe}};
  bar_ = new SoftKeyBar(this, geo::Make(bounds.right - 60, T + 67, bounds.right, T + 81), items, 2);
  Add(bar_, 0);
  bar_->FairShare(soft_key_id::kExe);

  templatePanel_ = NewPanel();
  // Three columns of 28 pixels end at L + 84, where the set key below gets its left edge.
  templateGrid_ = NewGrid(this, L, T + 16, 3, 3, 28, 21, key_frame::kFullWidth);
  templateGrid_->TextMixin::SetFont(KeyTemplateFont());
  templateGrid_->SetCodes(key_tables::kTemplateSetA, 0);
  Rect r = templateGrid_->bounds;
  r.bottom = static_cast<std::int16_t>(r.bottom + 1);
  templateGrid_->Resize(r);
  AddTo(templatePanel_, templateGrid_);
  setKey_ = NewPictureKey(geo::Make(L + 84, T + 68, L + 95, T + 81), KeyTemplateSetPicture(1));
  // As a panel member the set key disappears together with the templates it switches.
  AddTo(templatePanel_, setKey_);

  BuildVariablePanel();
  defaultPanel_ = templatePanel_;
  templatePanel_->Show(0, 0);
}

std::uint16_t SoftKeyTemplatePage::Message(GuiMessage& m) {
  if (m.type == kPageKeySignal && m.source == setKey_) {
    set_ = set_ == 1 ? 2 : 1;
    setKey_->SetBitmap(&KeyTemplateSetPicture(set_));
    // Both tables need the same number of records. Then the conditional is still an array and
    // SetCodes deduces the count; with different sizes it would decay to a pointer and no overload
    // would match.
    templateGrid_->SetCodes(set_ == 2 ? key_tables::kTemplateSetB : key_tables::kTemplateSetA, 0);
    BeginDraw();
    // Only the grid and its set key have changed, so the rest of the page is not redrawn.
    Redraw(templateGrid_);
    Redraw(setKey_);
    EndDraw();
  }
  return SoftKeyModePage::Message(m);
}
