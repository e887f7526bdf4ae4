// The editor's table for the framework.
#include "backup/matheditor/edit/math_editor_install.h"

#include "backup/framework/editor_interface.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/nodes/math_node_load.h"
#include "backup/matheditor/nodes/math_text_node.h"

namespace {

// Fills a table with three functions and hands it to the framework, so that framework code can
// reach the math editor through the table.
MathNode* MakeEmptyText() { return MathNewEmptyText(0); }

// Answers 0 and leaves box unwritten for a widget without a math edit.
int CaretBoxOf(const Widget& entry, Rect& box) {
  const MathEdit* edit = MathEditOf(entry);
  if (edit == nullptr) return 0;
  box = edit->CaretScreenRect();
  return 1;
}

}  // namespace

int MathEditorInstall() {
  MathEditorServices services;
  services.MakeEmptyTextNode = MakeEmptyText;
  services.MathNodeLoad = MathNodeLoadImage;
  services.MathEntryCursorBox = CaretBoxOf;
  return FwInstallMathEditorServices(services);
}
