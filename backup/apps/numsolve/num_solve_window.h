#pragma once
// NumSolveWindow: the Numeric Solve work window (type 217). The equation
// is typed into a math entry box; Enter stores it and lists its variables,
// one row each (a radio button to choose the variable solved for and a
// value field), then the two bound rows. Execute stores every typed value,
// solves from the chosen variable's value, stores the result into it and
// shows it with the remaining difference of the two sides. One thread
// (the GUI thread).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backup/apps/numsolve/num_solve_run.h"
#include "backup/framework/windows/app_work_window.h"

class CalcString;
class EditString;
class MathEntryBox;
class MathEdit;
class RadioButton;
class TextLabel;

namespace numsolve {
inline constexpr std::uint8_t kTypeCode = 217;
inline constexpr std::uint16_t kEquationId = 3000;
inline constexpr std::uint16_t kValueFieldId = 3001;
inline constexpr std::uint16_t kLowerRow = 3002;
inline constexpr std::uint16_t kUpperRow = 3003;
inline constexpr std::uint16_t kClearAll = 3005;
inline constexpr std::uint16_t kExecute = 3006;
inline constexpr std::uint16_t kClearAtoZ = 3007;
inline constexpr std::uint16_t kInitBounds = 3008;
inline constexpr std::uint16_t kSolveButton = 3009;
inline constexpr std::uint16_t kVariableManager = 1904;
}  // namespace numsolve

class NumSolveWindow : public AppWorkWindow {
 public:
  NumSolveWindow(const Rect& bounds, AppMainWindow* main);
  ~NumSolveWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  ::StatusBar* CreateStatusBar() override;
  void InitStatusBar(::StatusBar* bar) override;
  AppToolBar* CreateToolBar() override;
  const MenuShortItem* ShortMenuPart() override;

  // The steps behind the messages; each returns 0 or the error shown.
  void BuildVariableList(bool report);
  void Refresh();
  void ClearVariableRows();
  int StoreEquation();
  int StoreValue(EditString* field);
  int StoreAllValues();
  // One solve with its result box; true when the person asked to go on.
  bool Solve();
  void RefreshStatus();

  MathEdit* Equation() const;
  const std::vector<std::string>& Variables() const { return variables_; }
  // The value field of a row (1..n variables, then kLowerRow, kUpperRow).
  EditString* Field(int row) const;
  RadioButton* Radio(int row) const;
  const std::string& SolveVariable() const { return solveVariable_; }
  const NumSolveOutcome& LastOutcome() const { return lastOutcome_; }

 private:
  int RowOf(const Widget* field) const;
  // Scrolls a field out of view into it, then gives it the focus.
  void FocusField(EditString* field);
  // How every value-field signal ends: bars, client area, drawing.
  void RedrawAfterFieldSignal();
  // The scroll bars as the rows need them, and the value fields ending at
  // the client's right edge, beside a bar rather than under it.
  void UpdateBars();
  void FitFieldsToClient();
  void AddRow(int row, const char* caption, bool radio, const std::string& value, int* top, bool locked);
  void ShowError(int code, bool report);
  void Execute();
  // Stores every value typed into a field and not yet stored, before the
  // rows go; what cannot be stored (bad input, a locked variable) is kept
  // to be shown again in its row when the rows are listed anew.
  void KeepTypedValues();
  // Shows the entered equation as a display tree, scrolled to its start.
  void ShowEquationFromStart(const CalcString& text);

  TextLabel* equationLabel_ = nullptr;
  MathEntryBox* equationBox_ = nullptr;
  std::string solveVariable_;
  bool firstFocus_ = true;
  bool rebuilding_ = false;
  std::vector<std::string> variables_;
  struct Row {
    int tag = 0;
    RadioButton* radio = nullptr;
    EditString* field = nullptr;
    std::vector<Widget*> extras;
    // The text the field last showed from the store; a field whose text
    // differs holds something typed and not yet stored.
    std::string stored;
  };
  std::vector<Row> rows_;
  // Typed texts that could not be stored, by variable name (the bounds by
  // their row tag as text), waiting for their row to come back.
  std::vector<std::pair<std::string, std::string>> unstored_;
  std::vector<std::string> captions_;
  NumSolveOutcome lastOutcome_;
};

// Registers the window maker of type 217. Core stop forgets it.
void NumSolveStartApplication();
