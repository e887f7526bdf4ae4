// Template commands of the soft keyboard's template pad, and pasting text.
#include <new>

#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_edit_states.h"
#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/math_text_node.h"

namespace {

// The template of a command around the content, and where the caret goes.
// False for a command that builds no template here.
bool BuildTemplate(int id, const MathNodeHandle& given, bool hasContent, MathNodeHandle& node, MathCursor& caret) {
  MathNodeHandle content = hasContent ? given : MathNodeHandle(MathNewEmptyText(0));
  caret = MathCursor(content, 0);
  switch (id) {
    case 3862: {  // e to the power
      MathNodeHandle e(new (std::nothrow) MathTextNode("\xEE\x02", 0));
      MathNodeHandle power(new (std::nothrow) MathPowerNode(content));
      node = MathNodeHandle(new (std::nothrow) MathPairNode(e, power));
      return true;
    }
    case 3863: {  // fraction: the content on top, the caret in the other part
      MathNodeHandle other(MathNewEmptyText(0));
      node = MathNodeHandle(new (std::nothrow) MathFractionNode(content, other));
      if (hasContent) caret = MathCursor(other, 0);
      return true;
    }
    case 3864:
    case 3873:
    case 3878: {  // the content inside, the caret in the new box
      MathNodeHandle box(MathNewEmptyText(0));
      if (id == 3864) node = MathNodeHandle(new (std::nothrow) MathDiffNode(content, box));
      if (id == 3873) node = MathNodeHandle(new (std::nothrow) MathNthRootNode(content, box));
      if (id == 3878) node = MathNodeHandle(new (std::nothrow) MathLogBaseNode(content, box));
      caret = MathCursor(box, 0);
      return true;
    }
    case 3869: node = MathNodeHandle(new (std::nothrow) MathParenNode(content)); return true;
    case 3870: node = MathNodeHandle(new (std::nothrow) MathAbsNode(content)); return true;
    case 3871:
    case 3880: node = MathNodeHandle(new (std::nothrow) MathPowerNode(content)); return true;
    case 3875: node = MathNodeHandle(new (std::nothrow) MathRootSignNode(content)); return true;
    case 3879: node = MathNodeHandle(new (std::nothrow) MathBraceNode(content)); return true;
    default: return false;
  }
}

}  // namespace

int MathEdit::OnClicked(EditCommand& command) {
  if (command.value < 3862 || command.value > 3880) return 0;
  return ApplyTemplate(command.value) ? 1 : 0;
}

bool MathEdit::ApplyTemplate(int id) {
  MathNodeHandle probe;
  MathCursor probeCaret;
  if (!BuildTemplate(id, probe, false, probe, probeCaret)) return false;
  if (IsReadOnly()) return true;
  if (!selected_ && !caret_) return true;
  InvalidateRect(bounds);
  BeginChange();
  MathNodeHandle content;
  const bool hasContent = selected_;
  if (selected_) {
    selection_.Copy(content);
    content.Detach();
    MathNodeHandle r;
    root_->DeleteSelection(r, selection_, cursor_);
    root_ = r;
    selected_ = false;
    SetPendingState(new (std::nothrow) MathEditEditingState());
  }
  MathNodeHandle node;
  MathCursor newCursor;
  BuildTemplate(id, content, hasContent, node, newCursor);
  if (node.IsSet()) {
    MathNodeHandle r;
    root_->InsertNodeAtCursor(r, cursor_, node);
    root_ = r;
    cursor_ = newCursor;
  }
  caret_ = true;
  if (!EnforceLimits()) Relayout();
  Redraw();
  Notice(math_edit_msg::kCaretMoved, 0, false);
  return true;
}

void MathEdit::PasteText(const CalcString& text) {
  if (IsReadOnly() || text.ByteLength() == 0) return;
  BeginChange();
  InvalidateRect(bounds);
  if (selected_) {
    MathNodeHandle r;
    root_->DeleteSelection(r, selection_, cursor_);
    root_ = r;
    selected_ = false;
    caret_ = true;
  } else if (!caret_) {
    return;
  }
  MathNodeHandle r;
  root_->InsertTextAtCursor(r, cursor_, text);
  root_ = r;
  if (!EnforceLimits()) Relayout();
  Redraw();
  Notice(math_edit_msg::kCaretMoved, 0, false);
}
