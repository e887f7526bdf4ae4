// The math editor against the frame budget (no other program edits 2D
// math here; a frame at 60 Hz is 16.7 ms): one keystroke (insert, undo
// snapshot, relayout, redraw on the in-memory screen) in a 1,000-node
// expression and in a cell of a bracketed 20 x 20 matrix, each to stay
// under 1 ms; and saving and loading a 10,000-node tree, each under 2 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backup/framework/editor_interface.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_node_load.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/matheditor/nodes/tests/memory_data_file.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"
#include "backup/widgets/window.h"

namespace {

// A GUI root in the calculator fonts with the editor installed.
struct Editor {
  Editor() {
    GuiStartRoot(nullptr);
    std::string error;
    linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error);
    if (MathEditorInstall() == 0) std::abort();
    MathEmptyNodeCreate();
    window = new Window(geo::Make(0, 0, 159, 239), 0);
    GuiGetRoot()->Add(window, 1);
    edit = new MathEdit(geo::Make(2, 2, 20, 20), true, 12, false, 30000, 30000);
    window->Add(edit, 1);
    GuiGetRoot()->SetFocus(edit);
  }
  ~Editor() {
    GuiStopRoot();
    MathEmptyNodeRelease();
    FwResetMathEditorServices();
    linkfonts::RemoveKitGlyphSource();
  }
  Window* window = nullptr;
  MathEdit* edit = nullptr;
};

MathNodeHandle T(const char* text) { return MathNodeHandle(new MathTextNode(text, 0)); }

// A row of n fractions joined by "+" (each fraction 3 nodes, each joint 2).
MathNodeHandle Row(int fractions) {
  MathNodeHandle row = MathNodeHandle(new MathFractionNode(T("x+1"), T("2")));
  for (int i = 1; i < fractions; ++i) {
    row = MathNodeHandle(new MathPairNode(row, T("+")));
    row = MathNodeHandle(new MathPairNode(row, MathNodeHandle(new MathFractionNode(T("x+1"), T("2")))));
  }
  return row;
}

// About 3 x fractions nodes as a balanced tree of pairs, so that its depth
// stays far below the reader's nesting limit.
MathNodeHandle Balanced(int fractions) {
  if (fractions <= 1) return MathNodeHandle(new MathFractionNode(T("x+1"), T("2")));
  return MathNodeHandle(new MathPairNode(Balanced(fractions / 2), Balanced(fractions - fractions / 2)));
}

int Nodes(const MathNodeHandle& tree) {
  MathSizeCount count;
  tree->CountNodes(count);
  return count.nodes;
}

void KeystrokeInALongExpression(benchmark::State& state) {
  Editor e;
  e.edit->InsertNode(Row(200), true);
  state.counters["nodes"] = Nodes(e.edit->Root());
  e.edit->MoveCursorTo(MathCursor(e.edit->Root(), e.edit->Root()->Length() / 2));
  bool insert = true;
  for (auto _ : state) {
    if (insert) {
      e.edit->InsertChar('y');
    } else {
      e.edit->DeleteBackward();
    }
    insert = !insert;
  }
}
BENCHMARK(KeystrokeInALongExpression)->Unit(benchmark::kMicrosecond);

void KeystrokeInAMatrixCell(benchmark::State& state) {
  Editor e;
  std::vector<MathNodeHandle> cells;
  for (int i = 0; i < 400; ++i) cells.push_back(T("12"));
  MathNodeHandle matrix(MathMatrixNode::Make(cells, 20, 20));
  e.edit->InsertNode(MathNodeHandle(new MathBracketNode(matrix)), true);
  state.counters["nodes"] = Nodes(e.edit->Root());
  e.edit->MoveCursorTo(MathCursor(static_cast<MathGridNode*>(matrix.Get())->CellAt(10, 10), 1));
  bool insert = true;
  for (auto _ : state) {
    if (insert) {
      e.edit->InsertChar('3');
    } else {
      e.edit->DeleteBackward();
    }
    insert = !insert;
  }
}
BENCHMARK(KeystrokeInAMatrixCell)->Unit(benchmark::kMicrosecond);

std::vector<std::uint8_t> SaveTree(MathNode* tree) {
  std::vector<std::uint8_t> bytes;
  McsStream s;
  mathtest::OpenWriter(s, &bytes);
  tree->Save(s);
  s.Finish();
  tree->Save(s);
  return bytes;
}

void SaveTenThousandNodes(benchmark::State& state) {
  Editor e;
  MathNodeHandle tree = Balanced(2500);
  state.counters["nodes"] = Nodes(tree);
  for (auto _ : state) benchmark::DoNotOptimize(SaveTree(tree.Get()));
}
BENCHMARK(SaveTenThousandNodes)->Unit(benchmark::kMicrosecond);

void LoadTenThousandNodes(benchmark::State& state) {
  Editor e;
  MathNodeHandle tree = Balanced(2500);
  std::vector<std::uint8_t> bytes = SaveTree(tree.Get());
  state.counters["nodes"] = Nodes(tree);
  for (auto _ : state) {
    McsStream s;
    mathtest::OpenReader(s, &bytes);
    MathNodeHandle back(MathNodeLoad(s));
    if (!s.Ok() || back.Get() == nullptr) state.SkipWithError("the tree did not load");
    benchmark::DoNotOptimize(back.Get());
  }
}
BENCHMARK(LoadTenThousandNodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
