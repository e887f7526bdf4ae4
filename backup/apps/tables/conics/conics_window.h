#pragma once
// The Conics application's editor (window type 211): one equation in x and
// y typed into a math entry box and kept in ConicsEq, the ten standard
// forms offered by ConicsFormDialog (Insert puts a form's template in the
// entry, Fit rewrites the equation into the chosen form through the
// engine's conicsForm), and Draw, which stores the equation and opens the
// conics graph window (request 3098).
//
// Saving writes the new equation over the stored one; when that fails the
// stored equation and the typed one are both kept (error 4).

#include <cstdint>
#include <string>

#include "backup/framework/windows/app_work_window.h"
#include "backup/framework/windows/dialog_window.h"

class MathEdit;
class MathEntryBox;
class TextLabel;

inline constexpr std::uint8_t kConicsWindowType = 211;
inline constexpr std::uint16_t kConicsEntryId = 2500;
inline constexpr int kConicsFormRows = 10;

// The template of a form dialog row (0..10) and the form number conicsForm
// takes for it (a row outside 0..10 is passed unchanged).
const char* ConicsFormTemplate(int row);
int ConicsFormNumber(int row);

class ConicsWindow : public AppWorkWindow {
 public:
  ConicsWindow(const Rect& pane, AppMainWindow* main);
  ~ConicsWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  ::StatusBar* CreateStatusBar() override;
  AppToolBar* CreateToolBar() override;
  const MenuFullItem* MenuPart() override;
  void OnMenuOwnerGained() override;
  void OnMenuOwnerLost() override;

  // The equation rewritten into the form of the dialog row: 0 with *text
  // replaced, 72 when conicsForm gives no equation for that form, 2 for a
  // text that is not one expression; *text unchanged on failure.
  static int FitToForm(std::string* text, int row);

  MathEdit* Edit() const;
  std::string EquationText() const;
  // Stores the equation (an empty one deletes ConicsEq): 0, or the store's
  // code when the write failed (both texts kept; 4 shown when report).
  int Save(bool report);
  // The stored equation into the entry (emptied when none is stored).
  void Load();
  int SaveFlag() const { return saveFlag_; }

  // The commands, callable directly (tests, scripts): Draw answers whether
  // the graph window was asked for; Insert and Fit take the row a dialog
  // would give (Fit: 0 or the code shown).
  bool DrawCommand();
  void InsertForm(int row);
  int FitCommand(int row);

 private:
  void ShowNode(const std::string& text);
  void Reformat();

  TextLabel* label_ = nullptr;
  MathEntryBox* entry_ = nullptr;
  int saveFlag_ = 1;
  bool active_ = false;
};

// The modal dialog of the ten forms: one radio button per form beside a
// picture of the forms; OK stores the chosen row through the pointer.
class ConicsFormDialog : public DialogWindow {
 public:
  explicit ConicsFormDialog(int* row);
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

 private:
  int* row_;
};

// The factory rows of the Conics application: the editor (211) and the
// conics graph window (3001, 3098), installed after core start.
void ConicsRegisterWindows();
