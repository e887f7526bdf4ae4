// The Variable Manager over 1,000 variables of mixed types in main and 20
// folders: opening the manager, opening main's list, a Down scroll on the
// last row and Select All under the LIST filter. Goal: each within one
// 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "backup/apps/varmgr/var_list_window.h"
#include "backup/apps/varmgr/var_manager_window.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/widgets/gui_root.h"

namespace {

// Each benchmark declares its own store before its windows, so the windows are gone before the
// destructor frees the arena and stops the root.
struct Store {
  Store() {
    GuiStartRoot(nullptr);
    McsInitArena();
    // The types repeat every six variables: v0000 gets 1, v0007 gets 3. The first four types get
    // 167 variables, the last two 166.
    const std::uint8_t types[] = {1, 3, 5, 10, 12, 18};
    char name[9];
    for (int i = 0; i < 1000; ++i) {
      std::snprintf(name, sizeof name, "v%04d", i);
      McsWriteItem("main", name, types[i % 6], 12, nullptr);
    }
    for (int f = 0; f < 20; ++f) {
      std::snprintf(name, sizeof name, "f%02d", f);
      McsCreateFolder(name, nullptr);
    }
  }
  ~Store() {
    McsFreeArena(McsArenaBase());
    // Cleared only after the arena is freed through it, so that the base does not keep pointing to
    // freed memory.
    McsSetArenaBase(nullptr);
    GuiStopRoot();
  }
};

// The window lives for one pass of the loop, so the time covers its destruction as well as its
// opening.
void BM_OpenManager(benchmark::State& state) {
  Store store;
  for (auto _ : state) {
    VarManagerWindow window;
    benchmark::DoNotOptimize(window.Folders().count);
  }
}

void BM_OpenMainList(benchmark::State& state) {
  Store store;
  for (auto _ : state) {
    VarListWindow window(nullptr, "main");
    benchmark::DoNotOptimize(window.EntryCount());
  }
}

void BM_DownOnTheLastRow(benchmark::State& state) {
  Store store;
  auto* window = new VarListWindow(nullptr, "main");
  GuiGetRoot()->Add(window, 0);
  GuiGetRoot()->SetFocus(window->Row(16));
  GuiMessage down = GuiMessage::Key(gui_key::kDown, 0);
  GuiMessage up = GuiMessage::Key(gui_key::kUp, 0);
  for (auto _ : state) {
    // Only this key is timed. The paused part sends Up from row 1 to scroll back and returns the
    // focus to row 16, so that each pass starts from the same position.
    window->Message(down);
    state.PauseTiming();
    GuiGetRoot()->SetFocus(window->Row(1));
    window->Message(up);
    GuiGetRoot()->SetFocus(window->Row(16));
    state.ResumeTiming();
  }
  // Taken out of the root before the delete, which this function does itself, so that the root is
  // not left with a dead window.
  GuiGetRoot()->Remove(window, 0);
  delete window;
}

void BM_SelectAllUnderListFilter(benchmark::State& state) {
  Store store;
  VarListWindow window(nullptr, "main");
  // Set once before the loop, which keeps the filter change out of the time.
  window.SetFilter(3);
  for (auto _ : state) {
    window.SelectAll(true);
    state.PauseTiming();
    // Untimed, so that each timed call starts with nothing selected.
    window.SelectAll(false);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_OpenManager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMainList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownOnTheLastRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllUnderListFilter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
