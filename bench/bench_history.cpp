// The Main work area's recomputation: the first of 30 input pairs edited
// and the chain run again (Enter on it), beside the same 30 texts
// evaluated through the bridge alone. Goals: an arithmetic chain within
// one 16.7 ms frame; the heavy series (expand, factor, solve rows) at most
// 3 times the evaluations alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backup/apps/main/history_sheet_window.h"
#include "backup/apps/main/main_start.h"
#include "backup/core/core_startup.h"
#include "backup/framework/bridge/expression_handle.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/program/prg_core_start.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"
#include "tools/casline/casline_text.h"

namespace {

std::string Calc(const std::string& line) {
  std::string text, error;
  casline::LineToCalcText(casline::ReplaceAsciiSpellings(line), &text, &error);
  return text;
}

// The light series is a chain: "2+3", "ans*2-1", "ans*2-2" and so on give 5, 9, 16, 29, each row
// resting on the one before. The heavy rows do not use ans, so they measure the cost of the
// commands themselves.
std::vector<std::string> Series(bool heavy) {
  std::vector<std::string> texts;
  for (int i = 0; i < 30; ++i) {
    if (!heavy) {
      texts.push_back(i == 0 ? "2+3" : "ans*2-" + std::to_string(i));
    } else if (i % 3 == 0) {
      texts.push_back("expand((x+" + std::to_string(i % 7 + 1) + ")^4)");
    } else if (i % 3 == 1) {
      // The constant is a perfect square, so the polynomial splits over the integers: i = 1 gives
      // x^2-4, i = 4 gives x^2-25.
      texts.push_back("factor(x^2-" + std::to_string((i % 5 + 1) * (i % 5 + 1)) + ")");
    } else {
      // Here i is 2, 5, 8 up to 29, each leaving 2 on division by 3. No square does that, so the
      // roots are irrational in every one of these rows.
      texts.push_back("solve(x^2-" + std::to_string(i) + "=0,x)");
    }
  }
  return texts;
}

struct Sheet {
  AppMainWindow* main = nullptr;
  HistorySheetWindow* sheet = nullptr;
  Sheet(const std::vector<std::string>& texts) {
    GuiStartRoot(nullptr);
    SysStartCore(0);
    PrgStartProgramCore();
    // A constructor has no benchmark state to report through, so a failed install ends the
    // process.
    if (MathEditorInstall() == 0) std::abort();
    MainStartApplication();
    main = new AppMainWindow(geo::Make(0, 0, 159, 239), 40);
    GuiGetRoot()->Add(main, 0);
    AppOpenWindow(history::kTypeCode, nullptr, 1);
    sheet = dynamic_cast<HistorySheetWindow*>(main->FindPaneByType(history::kTypeCode));
    // The row count is read again for each text, so the entry goes to whichever row is last after
    // the previous run.
    for (const std::string& t : texts) Enter(sheet->RowCount() - 1, t);
  }
  ~Sheet() {
    // The window is taken off the root before it is deleted, so the root is not left holding a
    // dead pointer. The sheet is a pane found through the main window and is not deleted here.
    GuiGetRoot()->Remove(main, 0);
    delete main;
    SysStopCore();
    GuiStopRoot();
  }
  void Enter(int index, const std::string& line) {
    MathEdit* edit = sheet->RowAt(index)->Edit();
    GuiGetRoot()->SetFocus(edit);
    // Selecting and deleting first makes the insertion replace the row's old text instead of
    // adding to it.
    edit->SelectAll();
    edit->DeleteSelectionNow();
    edit->InsertText(CalcString(Calc(line).c_str()), false);
    sheet->RunFrom(edit);
  }
};

void Recompute(benchmark::State& state, bool heavy) {
  const std::vector<std::string> texts = Series(heavy);
  Sheet s(texts);
  // Filling the sheet is done before the clock starts. The same text goes back into row 0 each
  // time, so the iterations repeat the same work.
  for (auto _ : state) s.Enter(0, texts[0]);
  state.counters["rows"] = s.sheet->RowCount();
}

void EvaluationsAlone(benchmark::State& state, bool heavy) {
  const std::vector<std::string> texts = Series(heavy);
  SysStartCore(0);
  PrgStartProgramCore();
  std::vector<CalcString> calc;
  // Converted ahead of the loop, so the timing covers evaluation and output text only.
  for (const std::string& t : texts) calc.emplace_back(Calc(t).c_str());
  for (auto _ : state) {
    // One iteration covers all 30 texts, which makes its time directly comparable with one
    // recomputation of the sheet.
    for (const CalcString& t : calc) {
      ExpressionHandle h;
      CasErrorCode code = kCasOk;
      h.InitFromStringErr(t, &code, 1, nullptr, 1);
      benchmark::DoNotOptimize(h.ToText());
    }
  }
  SysStopCore();
}

void BM_ArithmeticChainRecomputed(benchmark::State& s) { Recompute(s, false); }
void BM_ArithmeticEvaluationsAlone(benchmark::State& s) { EvaluationsAlone(s, false); }
void BM_HeavyChainRecomputed(benchmark::State& s) { Recompute(s, true); }
void BM_HeavyEvaluationsAlone(benchmark::State& s) { EvaluationsAlone(s, true); }

BENCHMARK(BM_ArithmeticChainRecomputed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArithmeticEvaluationsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeavyChainRecomputed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeavyEvaluationsAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
