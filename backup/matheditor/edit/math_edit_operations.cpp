// Template commands of the soft keyboard's template pad (3862 to 3880),
// and pasting text.
#include <new>

#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_edit_states.h"
#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_four_part_nodes.h"
#include "backup/matheditor/nodes/math_limit_node.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_node_search.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/math_text_node.h"

namespace {

// Turns template commands into nodes of the formula tree and puts them, or plain text, at the
// caret. OnClicked sends an id in range to ApplyTemplate, which lets PrepareTemplate adjust the
// selection, copies the selected part out, cuts it from the tree, has BuildTemplate wrap the copy
// and inserts the result at cursor_. PrepareTemplate and BuildMatrix work as a pair: the first
// widens the selection to the node that holds a matrix, so that the second can recognise that node
// and grow it. selected_ and caret_ decide whether an edit applies at all.
MathNodeHandle Empty() { return MathNodeHandle(MathNewEmptyText(0)); }

// For a fresh matrix these are its size. For growing a bracketed one they are one more than the
// rows and columns to add.
struct MatrixShape {
  int rows = 0;
  int columns = 0;
  bool system = false;
};

// Serves as lookup and as test for a matrix command; on false the shape is left untouched.
bool MatrixCommand(int id, MatrixShape* shape) {
  switch (id) {
    case 3867: *shape = {2, 2, false}; return true;
    case 3868: *shape = {2, 1, false}; return true;
    case 3877: *shape = {1, 2, false}; return true;
    case 3874: *shape = {2, 1, true}; return true;
    default: return false;
  }
}

// The matrix or system built around the content, and the caret's cell.
void BuildMatrix(const MatrixShape& shape, int id, const MathNodeHandle& content, MathNodeHandle& node,
                 MathCursor& caret) {
  MathNode* c = content.NodeOrNull();
  auto* grid = c != nullptr ? static_cast<MathGridNode*>(c->Grid()) : nullptr;
  int caretRow = 0, caretColumn = 0;
  MathNodeHandle matrix;
  // A system command skips this branch even on a bracketed matrix, which then becomes the first
  // cell of a new system.
  if (!shape.system && c != nullptr && c->TypeId() == MathBracketNode::kTypeId && grid != nullptr) {
    // A bracketed matrix grows by rows and columns.
    const int rows = grid->Rows() + shape.rows - 1, columns = grid->Columns() + shape.columns - 1;
    // On a 2 by 2 matrix, 3868 (2 by 1) gives 3 by 2, 3877 (1 by 2) gives 2 by 3 and 3867 (2 by 2)
    // gives 3 by 3.
    matrix = MathNodeHandle(MathMatrixNode::MakeGrown(*grid, rows, columns));
    if (shape.rows > 1 && shape.columns < 2) {
      caretRow = rows - 1;
    } else {
      // 3867 lands here as well as 3877, since it also adds a column: in a 3 by 3 result the caret
      // goes to row 0, column 2.
      caretColumn = columns - 1;
    }
    node = MathNodeHandle(new (std::nothrow) MathBracketNode(matrix));
  } else if (c != nullptr && c->TypeId() == MathSolveNode::kTypeId && grid != nullptr) {
    // A system gets one more equation.
    matrix = MathNodeHandle(MathMatrixNode::MakeGrown(*grid, grid->Rows() + 1, grid->Columns()));
    // Cells count from 0, so the old row count is the index of the added row: with 2 equations the
    // caret goes to row 2. The shape plays no part here; a system grows by one row for 3877 too.
    caretRow = grid->Rows();
    node = MathNodeHandle(new (std::nothrow) MathSolveNode(matrix, static_cast<MathSolveNode*>(c)->Second()));
  } else {
    auto* fresh = MathMatrixNode::Make(shape.rows, shape.columns);
    matrix = MathNodeHandle(fresh);
    if (fresh != nullptr) fresh->SetCellAt(0, 0, content);
    if (shape.system) {
      node = MathNodeHandle(new (std::nothrow) MathSolveNode(matrix, Empty()));
    } else {
      node = MathNodeHandle(new (std::nothrow) MathBracketNode(matrix));
    }
  }
  (void)id;
  // Without a matrix the caret keeps what BuildTemplate set before the call, the start of the
  // content.
  if (auto* m = static_cast<MathGridNode*>(matrix.Get())) caret = MathCursor(m->CellAt(caretRow, caretColumn), 0);
}

// The template of a command around the content, and where the caret goes.
// False for an id that is no template command.
bool BuildTemplate(int id, const MathNodeHandle& given, bool hasContent, MathNodeHandle& node, MathCursor& caret) {
  // Without content, given is not read, which lets the probe in ApplyTemplate pass one handle as
  // both given and node.
  MathNodeHandle content = hasContent ? given : Empty();
  // The default for the cases below that set no caret of their own, such as the power, the
  // parentheses and the integral.
  caret = MathCursor(content, 0);
  MatrixShape shape;
  if (MatrixCommand(id, &shape)) {
    BuildMatrix(shape, id, content, node, caret);
    return true;
  }
  switch (id) {
    case 3862: {  // e to the power
      MathNodeHandle e(new (std::nothrow) MathTextNode("\xEE\x02", 0));
      MathNodeHandle power(new (std::nothrow) MathPowerNode(content));
      node = MathNodeHandle(new (std::nothrow) MathPairNode(e, power));
      return true;
    }
    case 3863: {  // fraction: the content on top, the caret in the other part
      MathNodeHandle other = Empty();
      node = MathNodeHandle(new (std::nothrow) MathFractionNode(content, other));
      // With nothing selected both parts are empty, and the caret stays in the first one.
      if (hasContent) caret = MathCursor(other, 0);
      return true;
    }
    case 3864:
    case 3873:
    case 3878: {  // the content inside, the caret in the new box
      MathNodeHandle box = Empty();
      if (id == 3864) node = MathNodeHandle(new (std::nothrow) MathDiffNode(content, box));
      if (id == 3873) node = MathNodeHandle(new (std::nothrow) MathNthRootNode(content, box));
      if (id == 3878) node = MathNodeHandle(new (std::nothrow) MathLogBaseNode(content, box));
      caret = MathCursor(box, 0);
      return true;
    }
    case 3865:  // integral: the caret stays at the start of the content
      node = MathNodeHandle(new (std::nothrow) MathIntegralNode(content, Empty(), Empty(), Empty()));
      return true;
    case 3866: {
      MathNodeHandle variable = Empty();
      node = MathNodeHandle(new (std::nothrow) MathLimitNode(content, variable, Empty()));
      caret = MathCursor(variable, 0);
      return true;
    }
    case 3872:
    case 3876: {
      MathNodeHandle variable = Empty();
      if (id == 3872) {
        node = MathNodeHandle(new (std::nothrow) MathProductNode(content, variable, Empty(), Empty()));
      } else {
        node = MathNodeHandle(new (std::nothrow) MathFourPartNode(content, variable, Empty(), Empty()));
      }
      caret = MathCursor(variable, 0);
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

// Returns 1 for a command taken and 0 for one that is not; Paste reports its own result.
int MathEdit::OnClicked(EditCommand& command) {
  switch (command.value) {
    case 1026: Cut(); return 1;
    case 1027: Copy(); return 1;
    case 1028: return Paste();
    case 1030: SelectAll(); return 1;
    default: break;
  }
  if (command.value < 3862 || command.value > 3880) return 0;
  return ApplyTemplate(command.value) ? 1 : 0;
}

// Changes only the selection and caret fields, not the tree; ApplyTemplate does the cutting
// afterwards.
void MathEdit::PrepareTemplate(int id) {
  MatrixShape shape;
  if (MatrixCommand(id, &shape)) {
    // With the caret or the selection inside a matrix, the whole node that
    // holds the matrix becomes the content.
    MathNode* examined = nullptr;
    if (selected_) {
      examined = selection_.Node().NodeOrNull();
    } else if (caret_ && MathHasGridHolding(root_.Get(), cursor_.Node().NodeOrNull())) {
      examined = cursor_.Node().NodeOrNull();
    }
    // Neither a selection nor a caret inside a grid: the fields stay as they are, and BuildMatrix
    // makes a fresh matrix.
    if (examined == nullptr) return;
    const MathCellPlace place = MathFindCellRange(root_.Get(), examined);
    if (place.holder == nullptr) return;
    // From 0 to Length() takes in the whole holder, so ApplyTemplate hands BuildMatrix the bracket
    // or system node itself as content. Setting selected_ makes a mere caret take the same path as
    // a selection.
    selection_ = MathRange(place.holder, 0, place.holder->Length());
    selected_ = true;
    caret_ = false;
    return;
  }
  // A selected matrix: the template goes around its first cell's content.
  MathNode* n = selection_.Node().NodeOrNull();
  if (!selected_ || n == nullptr || (n->TypeId() != MathMatrixNode::kTypeId && n->TypeId() != MathSubMatrixNode::kTypeId)) {
    return;
  }
  MathNodeHandle cell = static_cast<MathGridNode*>(n)->CellAt(0, 0);
  selection_ = MathRange(cell, 0, cell->Length());
  // The caret moves into the cell along with the selection, because the deletion in ApplyTemplate
  // works with both.
  cursor_ = MathCursor(cell, 0);
}

bool MathEdit::ApplyTemplate(int id) {
  MathNodeHandle probe;
  MathCursor probeCaret;
  // A trial build without content, thrown away, tells whether the id is a template before anything
  // changes.
  if (!BuildTemplate(id, probe, false, probe, probeCaret)) return false;
  // The command still counts as handled, so OnClicked returns 1 although nothing changes.
  if (IsReadOnly()) return true;
  if (!selected_ && !caret_) return true;
  InvalidateRect(bounds);
  BeginChange();
  PrepareTemplate(id);
  MathNodeHandle content;
  // Read only after PrepareTemplate, which may have turned a caret into a selection.
  const bool hasContent = selected_;
  if (selected_) {
    // The copy has to be taken before the deletion below removes the selected part from the tree.
    selection_.Copy(content);
    content.Detach();
    MathNodeHandle r;
    root_->DeleteSelection(r, selection_, cursor_);
    root_ = r;
    selected_ = false;
    SetPendingState(new (std::nothrow) MathEditEditingState());
  } else if (!caret_) {
    return true;
  }
  MathNodeHandle node;
  MathCursor newCursor;
  BuildTemplate(id, content, hasContent, node, newCursor);
  if (!node.IsSet()) {
    // No memory for the template (or a matrix's cells): the content comes
    // back as it was, selection included.
    RestoreSnapshot(snapshot_);
    Relayout();
    Redraw();
    return true;
  }
  MathNodeHandle r;
  // cursor_ must still be the insertion point here; the caret moves into the new template only
  // after the insertion.
  root_->InsertNodeAtCursor(r, cursor_, node);
  root_ = r;
  cursor_ = newCursor;
  caret_ = true;
  // A layout is run here only when EnforceLimits returns false.
  if (!EnforceLimits()) Relayout();
  Redraw();
  Notice(math_edit_msg::kCaretMoved, 0, false);
  return true;
}

// Typed characters come through here too, as one-character strings from InsertChar, so typing over
// a selection replaces it.
void MathEdit::PasteText(const CalcString& text) {
  if (IsReadOnly() || text.ByteLength() == 0) return;
  BeginChange();
  InvalidateRect(bounds);
  if (selected_) {
    MathNodeHandle r;
    root_->DeleteSelection(r, selection_, cursor_);
    root_ = r;
    selected_ = false;
    // The selection had stood in for the caret; with it gone, the caret marks where the text goes
    // in.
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
