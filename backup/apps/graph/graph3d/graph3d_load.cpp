/*
 * Takes a surface from its stored text to a computed grid, stopping at the first step that returns
 * a nonzero code. Graph3DLoadSelected picks the text and hands it to Graph3DLoadText, which does
 * the rest.
 */
#include "backup/apps/graph/graph3d/graph3d_load.h"

#include "backup/apps/graph/analysis/graph_zoom.h"
#include "backup/apps/graph/graph3d/graph3d_function_items.h"
#include "backup/apps/graph/settings/graph_settings.h"

// Everything is built in locals and moved into *loaded last, so a failure or break leaves the
// previous picture's data whole. The number is not set here.
int Graph3DLoadText(const std::string& tokenText, Graph3DLoaded* loaded, const Graph3DProgress& progress) {
  View3DRecord record{};
  Graph3DLoadViewWindow(record);
  Graph3DView view;
  if (const int code = Graph3DCheckView(record, &view); code != 0) return code;
  Graph3DFunction f(tokenText.c_str());
  if (f.CompileError() != 0) return f.CompileError();
  Graph3DSurface surface;
  if (const int code = Graph3DComputeGrid(view, f.AsEvaluator(), &surface, progress); code != 0) return code;
  loaded->tokenText = tokenText;
  loaded->view = view;
  loaded->surface = std::move(surface);
  return 0;
}

int Graph3DLoadSelected(Graph3DLoaded* loaded, const Graph3DProgress& progress) {
  const int n = Graph3DFirstSelected(Graph3DGetActiveSheet());
  if (n == 0) return 49;
  const char* body = nullptr;
  if (Graph3DFindFunction(n, &body, nullptr) != 1) return 49;
  // The body lives in the store, which the evaluation may move: copy it.
  const std::string text(body);
  if (const int code = Graph3DLoadText(text, loaded, progress); code != 0) return code;
  loaded->number = n;
  return 0;
}
