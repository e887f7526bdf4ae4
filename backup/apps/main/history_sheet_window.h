#pragma once
// HistorySheetWindow: the Main work area (type 203), a scrolling column of
// input and result rows ending with an empty entry line. Enter on an input
// evaluates it, places its result below (appending a new entry line after
// the last input) and recomputes every later pair, each result becoming
// the Answer seen by the inputs below it. The rows are stored in a history
// item (version 3) read at construction and written at destruction and
// before every new result, whose room is checked first. One thread (the
// GUI thread).
#include <cstdint>
#include <string>
#include <vector>

#include "backup/apps/main/history_row_box.h"
#include "backup/framework/editor_interface.h"
#include "backup/framework/windows/app_work_window.h"

class CalcString;
class MathEdit;

namespace history {
inline constexpr std::uint8_t kTypeCode = 203;
inline constexpr std::uint16_t kToggleFormat = 2413;
inline constexpr std::uint16_t kInsertUnevaluated = 2404;
inline constexpr std::uint16_t kVariableManager = 1904;
inline constexpr std::uint16_t kSelectAll = 1030;
inline constexpr std::uint16_t kDelete = 1029;
inline constexpr std::uint16_t kClearAll = 1914;
inline constexpr std::uint16_t kAppChoice = 2301;
inline constexpr int kMaxRowsBeforeTrim = 60;
inline constexpr std::uint32_t kMaxItemBytes = 20480;
}  // namespace history

struct ChoiceRecord;

class HistorySheetWindow : public AppWorkWindow {
 public:
  HistorySheetWindow(const Rect& bounds, AppMainWindow* main, const char* folder, const char* item);
  ~HistorySheetWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  ::StatusBar* CreateStatusBar() override;
  void InitStatusBar(::StatusBar* bar) override;
  AppToolBar* CreateToolBar() override;
  // The tool bar's application choice (2301): a picture per application,
  // valued by the window type it opens.
  static const ChoiceRecord* ApplicationChoices();
  const MenuFullItem* MenuPart() override;

  // Row list.
  void AddRow(const MathNodeHandle& node, int kind, std::uint8_t flag);
  void ReplaceResult(HistoryRowBox* row, const MathNodeHandle& node, bool inserted);
  void Relayout();
  void TrimOldest();
  bool SaveRows();
  bool LoadRows();
  bool CheckRoom(std::uint32_t resultLength, HistoryRowBox* next, const MathNodeHandle& node);
  HistoryRowBox* NextRow(const HistoryRowBox* row) const;
  HistoryRowBox* PrevRow(const HistoryRowBox* row) const;
  int RowCount() const { return static_cast<int>(rows_.size()); }
  HistoryRowBox* RowAt(int index) const { return rows_[static_cast<std::size_t>(index)]; }

  // Evaluation. ExecuteRow stays virtual with its steps protected, so that
  // another history (the sequence history) can derive from this sheet.
  virtual bool ExecuteRow(HistoryRowBox* row);
  void RunFrom(Widget* focus);
  void RunAfterCommand(Widget* focus);
  HistoryRowBox* CurrentRow();
  void DeletePair();
  // Asks "Clear All?" first; ClearLines without the question: the rows and
  // their item go, Answer becomes 0, one empty entry line has the focus.
  void ClearAll();
  void ClearLines();
  void InsertUnevaluated();
  void ToggleAndRerun();
  // The application choice: a pane showing the type is brought forward;
  // otherwise the window of the type replaces the active pane's window
  // (this sheet, normally, which is then deleted). Types that open nothing
  // (206 and unknown ones) are ignored.
  void OpenApplication(int typeCode);
  static bool OpensInPlace(int typeCode);
  void RefreshStatus();

  static std::string StripSelect(const std::string& text);
  // The row's text (with the selection mark when asked).
  static std::string RowText(const HistoryRowBox* row, bool markSelection);
  // What a result row gives as the answer: its answer in full, or its text
  // with the selection mark when a part of it is selected or the full
  // answer is not known.
  static std::string AnswerOf(const HistoryRowBox* row);

 protected:
  // The evaluation step of ExecuteRow: a derived sheet may rewrite inputs.
  virtual int EvaluateRow(HistoryRowBox* row, CalcString& out) { return row->Evaluate(out, true); }
  bool PlaceResult(HistoryRowBox* next, const MathNodeHandle& node);
  HistoryRowBox* SetAnswerBefore(Widget* edit);
  void SaveAnswers();
  void LoadAnswers();
  void Focus(HistoryRowBox* row);
  void RedrawAll();
  void MoveFocus(int delta);

  std::vector<HistoryRowBox*> rows_;
  int currentIndex_ = 1;
  // A chain ended, as after any chain: an Enter-like execution outside a
  // chain on an empty last input does nothing.
  int chainEvaluated_ = 1;
  std::string folder_;
  std::string item_;
};

// What the Main start-up makes: the history of "@APLWORK"\"History".
AppWorkWindow* MainMakeHistoryWindow(AppMainWindow* main, const Rect& rect, void* data);
