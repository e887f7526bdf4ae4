#pragma once
// The soft keyboard's pages: the letter page (letter rows in the layout of
// the keyboard-layout word, and pages of symbol rows), and the mode pages
// with their common top area (the math page with its log/CALC, TRIG, OPTN
// and VAR panels, the template page with its template codes). Each page
// ends in a soft key bar whose mode buttons switch panels.
//
// Panels not shown are kept apart from the page (their members are not
// children); they move with the page and are deleted with it.
// One thread (the GUI thread).
#include <cstdint>
#include <memory>
#include <vector>

#include "backup/framework/keyboard/soft_key_bar.h"
#include "backup/framework/keyboard/soft_key_grid.h"
#include "backup/framework/keyboard/soft_key_pad.h"

// The glyphs the template keys show (codes '!' to '2').
const GuiFont* KeyTemplateFont();

// A page that keeps its panels, moving the hidden ones with it.
class SoftKeyPanelPage : public SoftKeyPage, public SoftKeyBarListener {
 public:
  explicit SoftKeyPanelPage(const Rect& bounds) : SoftKeyPage(bounds) {}
  ~SoftKeyPanelPage() override;
  void Resize(const Rect& bounds) override;
  SoftKeyBar* Bar() const { return bar_; }

 protected:
  SoftKeyPanel* NewPanel();
  // Adds to the panel when there is one, else to the page itself.
  void AddTo(SoftKeyPanel* panel, Widget* widget);
  SoftKeyBar* bar_ = nullptr;

 private:
  std::vector<std::unique_ptr<SoftKeyPanel>> panels_;
};

class SoftKeyLetterPage : public SoftKeyPanelPage {
 public:
  SoftKeyLetterPage(const Rect& bounds, unsigned layout);
  explicit SoftKeyLetterPage(const Rect& bounds);
  std::uint16_t Message(GuiMessage& message) override;
  void ModeChanged(std::uint16_t oldId, std::uint16_t newId) override;

  SoftKeyPanel* PanelForId(std::uint16_t id) const;
  SoftKeyGrid* LetterRow(int row) const { return row >= 0 && row < 4 ? letterRows_[row] : nullptr; }
  SoftKeyGrid* SymbolRowGrid(int row) const { return row >= 0 && row < 5 ? symbolRows_[row] : nullptr; }
  KeyButton* UpKey() const { return upKey_; }
  KeyButton* DownKey() const { return downKey_; }
  AlphaKeyButton* SymbolAlphaKey() const { return symbolAlpha_; }
  int SymbolPage() const { return symbolPage_; }
  int SymbolPages() const { return symbolPageCount_; }

 private:
  void Build(unsigned layout);
  void LoadSymbolRows();
  void UpdatePagingKeys();

  SoftKeyPanel* letters_ = nullptr;
  SoftKeyPanel* symbols_ = nullptr;
  SoftKeyGrid* letterRows_[4] = {};
  SoftKeyGrid* symbolRows_[5] = {};
  KeyButton* upKey_ = nullptr;
  KeyButton* downKey_ = nullptr;
  AlphaKeyButton* symbolAlpha_ = nullptr;
  int symbolMode_ = 0;
  int symbolPage_ = 0;
  int symbolPageCount_ = 0;
};

// The common part of the math and template pages.
class SoftKeyModePage : public SoftKeyPanelPage {
 public:
  explicit SoftKeyModePage(const Rect& bounds);
  // Shift stays on these pages until toggled, hidden or the mode changes.
  void AfterKey() override {}
  void ModeChanged(std::uint16_t oldId, std::uint16_t newId) override;

  virtual SoftKeyPanel* PanelForId(std::uint16_t id) const;
  SoftKeyPanel* TopRowForId(std::uint16_t id) const { return id == soft_key_id::kVariables ? shortTop_ : longTop_; }
  SoftKeyGrid* LogGrid() const { return logGrid_; }
  SoftKeyGrid* TopRowGrid() const { return topRowGrid_; }

 protected:
  void BuildTopArea();
  void BuildVariablePanel();
  SoftKeyPanel* longTop_ = nullptr;
  SoftKeyPanel* shortTop_ = nullptr;
  SoftKeyPanel* defaultPanel_ = nullptr;
  SoftKeyPanel* logPanel_ = nullptr;
  SoftKeyPanel* trigPanel_ = nullptr;
  SoftKeyPanel* optionPanel_ = nullptr;
  SoftKeyPanel* variablePanel_ = nullptr;
  SoftKeyPanel* templatePanel_ = nullptr;
  SoftKeyGrid* logGrid_ = nullptr;
  SoftKeyGrid* topRowGrid_ = nullptr;
};

class SoftKeyMathPage : public SoftKeyModePage {
 public:
  explicit SoftKeyMathPage(const Rect& bounds);
};

class SoftKeyTemplatePage : public SoftKeyModePage {
 public:
  explicit SoftKeyTemplatePage(const Rect& bounds);
  std::uint16_t Message(GuiMessage& message) override;
  SoftKeyGrid* TemplateGrid() const { return templateGrid_; }
  KeyButton* SetKey() const { return setKey_; }
  int TemplateSet() const { return set_; }

 private:
  SoftKeyGrid* templateGrid_ = nullptr;
  KeyButton* setKey_ = nullptr;
  int set_ = 1;
};
