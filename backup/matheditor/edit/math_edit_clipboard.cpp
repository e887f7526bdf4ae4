// Cut, copy and paste of a math edit through the main window's clip data;
// pasted matrices fill a selected block of cells or the cells from the
// caret's cell on.
#include <algorithm>
#include <new>

#include "backup/framework/input/clip_data.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_node_search.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_text_node.h"

void MathEdit::Copy() {
  if (!selected_) return;
  MathNodeHandle part;
  selection_.Copy(part);
  part.Detach();
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return;
  main->SetClipData(new (std::nothrow) NodeClipData(part));
}

void MathEdit::Cut() {
  if (IsReadOnly() || !selected_) return;
  BeginChange();
  Copy();
  DeleteSelectionNow();
}

bool MathEdit::ClipToNode(const ClipData* clip, MathNodeHandle& out) {
  if (clip == nullptr) return false;
  if (clip->HasFormat(clip_format::kNode)) {
    clip->GetNode(out);
    return out.IsSet() && !out->IsEmptyNode();
  }
  if (clip->HasFormat(clip_format::kText)) {
    CalcString text;
    clip->GetText(text);
    // Pasted text is not parsed: it becomes one text node.
    out = MathNodeHandle(new (std::nothrow) MathTextNode(text, 1, 0));
    return out.IsSet();
  }
  return false;
}

void MathEdit::PasteGrid(MathNode* target, MathNode* source, int row0, int column0) {
  auto* from = static_cast<MathGridNode*>(source);
  if (from == nullptr) return;
  auto* to = static_cast<MathGridNode*>(target);
  if (to == nullptr) {
    // A block view is first made a matrix of its own cells.
    MathNodeHandle matrix(source);
    if (source->TypeId() == MathSubMatrixNode::kTypeId) {
      matrix = MathNodeHandle(MathMatrixNode::MakeGrown(*from, from->Rows(), from->Columns()));
    }
    if (!matrix.IsSet()) return;
    InsertAtCursor(MathNodeHandle(new (std::nothrow) MathBracketNode(matrix)));
    return;
  }
  for (int r = row0; r < to->Rows(); ++r) {
    for (int c = column0; c < to->Columns(); ++c) {
      if (r - row0 >= from->Rows() || c - column0 >= from->Columns()) continue;
      MathNodeHandle old = to->CellAt(r, c);
      MathNodeHandle cell = from->CellAt(r - row0, c - column0);
      to->SetCellAt(r, c, cell);
      if (cursor_.Node().SameNode(old)) cursor_ = MathCursor(cell, std::min<int>(cursor_.Position(), cell->Length()));
    }
  }
}

void MathEdit::InsertAtCursor(const MathNodeHandle& node) {
  if (MathHasGrid(node.Get()) && MathHasGridHolding(root_.Get(), cursor_.Node().NodeOrNull())) {
    // Into a matrix only a matrix goes, cell by cell from the caret's cell.
    if (node->Grid() == nullptr) return;
    const MathCellPlace place = MathFindCellRange(root_.Get(), cursor_.Node().NodeOrNull());
    if (place.holder != nullptr) PasteGrid(place.holder->Grid(), node->Grid(), place.row, place.column);
    return;
  }
  MathNodeHandle r;
  root_->InsertNodeAtCursor(r, cursor_, node);
  root_ = r;
}

int MathEdit::Paste() {
  if (IsReadOnly()) return 0;
  AppMainWindow* main = AppFindMainWindow();
  MathNodeHandle node;
  if (main == nullptr || !ClipToNode(main->GetClipData(), node) || node->IsEmptyNode()) return 0;
  InvalidateRect(bounds);
  BeginChange();
  MathNode* targetGrid = nullptr;
  MathNodeHandle selectedPart;
  if (selected_) {
    selection_.Copy(selectedPart);
    MathNode* part = selectedPart.NodeOrNull();
    const int type = part != nullptr ? part->TypeId() : 0;
    if (part != nullptr && part->Grid() != nullptr && type != MathBracketNode::kTypeId &&
        type != MathSolveNode::kTypeId) {
      // A selected block of cells takes the pasted cells: the selection
      // stays and its grid is the target.
      targetGrid = part->Grid();
    } else {
      DeleteSelectionNow();
    }
    selected_ = false;
    caret_ = true;
  }
  if (!caret_) return 0;
  node.Detach();
  if (node->Grid() != nullptr && node->TypeId() != MathSolveNode::kTypeId) {
    PasteGrid(targetGrid, node->Grid(), 0, 0);
  } else {
    InsertAtCursor(node);
  }
  if (!EnforceLimits()) {
    ApplyKinds(root_, true);
    Relayout();
  }
  Redraw();
  Notice(math_edit_msg::kCaretMoved, 0, false);
  return 1;
}
