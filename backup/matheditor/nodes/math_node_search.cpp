// Pre-order searches through the nodes' Accept.
#include "backup/matheditor/nodes/math_node_search.h"

#include <new>

#include "backup/matheditor/nodes/math_grid_nodes.h"

namespace {

// Walks a tree in pre-order: Visit tests a node and then calls its Accept, which visits the
// children. The found flag is the state of a walk; once it is set, later visits return at once, so
// each search needs a fresh object. The index search runs in both directions, and
// MathCorresponding chains the two to carry nodes, cursors and ranges from one tree to another of
// the same shape. Finding a grid cell uses a visitor of its own that records a place instead of a
// flag.
class Search : public MathNodeVisitor {
 public:
  int Visit(MathNode* node) override {
    if (found_ != 0 || node == nullptr) return found_;
    Test(node);
    if (found_ != 0) return found_;
    node->Accept(*this);
    return found_;
  }
  int Test(MathNode* node) override {
    if (node != nullptr && Matches(node)) found_ = 1;
    return found_;
  }
  virtual bool Matches(MathNode* node) = 0;
  int found_ = 0;
};

class ContainsSearch : public Search {
 public:
  explicit ContainsSearch(const MathNode* t) : target(t) {}
  bool Matches(MathNode* node) override { return node == target; }
  const MathNode* target;
};

class GridSearch : public Search {
 public:
  bool Matches(MathNode* node) override { return node->Grid() != nullptr; }
};

class GridContainsSearch : public Search {
 public:
  explicit GridContainsSearch(const MathNode* t) : target(t) {}
  bool Matches(MathNode* node) override {
    // For a bracket this is the matrix inside it and not the visited node, so the target is
    // compared with g.
    MathNode* g = node->Grid();
    return g != nullptr && (g == target || MathContains(g, target));
  }
  const MathNode* target;
};

// Works both ways. With index -1 it looks for target and stores its number in index; with an index
// given it looks for that number and stores the node in target.
class IndexSearch : public Search {
 public:
  bool Matches(MathNode* node) override {
    bool match = false;
    if (index < 0) {
      if (node == target) {
        index = count;
        match = true;
      }
    } else if (count >= index) {
      target = node;
      match = true;
    }
    // Counts tests and not nodes. In a pair of two leaves the pair is 0 and the leaves are 1 and
    // 3, because a leaf is tested twice. Both directions count alike, so the gaps do no harm.
    ++count;
    return match;
  }
  int index = -1;
  int count = 0;
  const MathNode* target = nullptr;
};

}  // namespace

bool MathContains(MathNode* node, const MathNode* target) {
  if (node == nullptr) return false;
  ContainsSearch s(target);
  // Starts with Accept and not Visit, so a node with children is not tested against the target
  // itself.
  node->Accept(s);
  return s.found_ != 0;
}

bool MathHasGrid(MathNode* node) {
  if (node == nullptr) return false;
  GridSearch s;
  s.Visit(node);
  return s.found_ != 0;
}

bool MathHasGridHolding(MathNode* node, const MathNode* target) {
  if (node == nullptr) return false;
  GridContainsSearch s(target);
  s.Visit(node);
  return s.found_ != 0;
}

int MathIndexOf(MathNode* root, const MathNode* node) {
  if (root == nullptr) return -1;
  IndexSearch s;
  s.target = node;
  s.Visit(root);
  return s.found_ != 0 ? s.index : -1;
}

MathNode* MathNodeAt(MathNode* root, int index) {
  if (root == nullptr || index < 0) return nullptr;
  IndexSearch s;
  s.index = index;
  s.Visit(root);
  return s.found_ != 0 ? const_cast<MathNode*>(s.target) : nullptr;
}

MathNode* MathCorresponding(MathNode* root, MathNode* otherRoot, const MathNode* node) {
  // An absent node gives index -1, for which MathNodeAt answers null, so the callers need only one
  // null test.
  return MathNodeAt(otherRoot, MathIndexOf(root, node));
}

MathCursor MathTranslateCursor(MathNode* root, MathNode* otherRoot, const MathCursor& cursor) {
  MathNode* n = MathCorresponding(root, otherRoot, cursor.Node().NodeOrNull());
  if (n == nullptr) return MathCursor();
  return MathCursor(n, cursor.Position());
}

MathRange MathTranslateRange(MathNode* root, MathNode* otherRoot, const MathRange& range) {
  MathNode* selected = range.Node().NodeOrNull();
  if (selected != nullptr && selected->TypeId() == MathSubMatrixNode::kTypeId) {
    // A block of cells is a view that lives outside the tree: the other
    // tree gets a view of the same block over its own matrix.
    const auto* view = static_cast<const MathSubMatrixNode*>(selected);
    MathNode* matrix = MathCorresponding(root, otherRoot, view->Matrix().NodeOrNull());
    if (matrix == nullptr) return MathRange();
    // The last row and column are inclusive: a block from row 1 with 2 rows ends at 1 + 2 - 1 = 2.
    MathNodeHandle block(new (std::nothrow) MathSubMatrixNode(MathNodeHandle(matrix), view->FirstRow(),
                                                              view->FirstColumn(), view->FirstRow() + view->Rows() - 1,
                                                              view->FirstColumn() + view->Columns() - 1));
    if (!block.IsSet()) return MathRange();
    // The range covers all columns of the block; the old start and end are not carried over.
    return MathRange(block, 0, view->Columns());
  }
  MathNode* n = MathCorresponding(root, otherRoot, selected);
  if (n == nullptr) return MathRange();
  return MathRange(n, range.Start(), range.End());
}

namespace {

// Finds the grid and cell that hold the target, with place.holder doubling as the found flag. A
// node is tested before its children, so a target inside nested grids is reported with its cell in
// the outermost one.
class CellRangeSearch : public MathNodeVisitor {
 public:
  explicit CellRangeSearch(MathNode* t) : target(t) {}
  int Visit(MathNode* node) override {
    if (place.holder != nullptr || node == nullptr) return place.holder != nullptr;
    Test(node);
    if (place.holder == nullptr) node->Accept(*this);
    return place.holder != nullptr;
  }
  int Test(MathNode* node) override {
    auto* g = static_cast<MathGridNode*>(node->Grid());
    if (g == nullptr || place.holder != nullptr) return place.holder != nullptr;
    // A target whose source is this very grid lies in no single cell, so it is placed by its first
    // one: a block view by its own first row and column, anything else by 0 and 0.
    if (target->SourceGrid() == g) {
      auto* view = target->TypeId() == MathSubMatrixNode::kTypeId ? static_cast<MathSubMatrixNode*>(target) : nullptr;
      place = MathCellPlace{node, view != nullptr ? view->FirstRow() : 0, view != nullptr ? view->FirstColumn() : 0};
      return 1;
    }
    for (int i = 0; i < g->Rows(); ++i) {
      for (int j = 0; j < g->Columns(); ++j) {
        MathNode* cell = g->CellAt(i, j).NodeOrNull();
        // A cell that is the target itself holds it too.
        if (cell == target || MathContains(cell, target)) {
          place = MathCellPlace{node, i, j};
          return 1;
        }
      }
    }
    return 0;
  }
  MathNode* target;
  MathCellPlace place;
};

}  // namespace

MathCellPlace MathFindCellRange(MathNode* root, MathNode* target) {
  // A null target must stop here, since Test calls into it and an empty cell would compare equal
  // to it.
  if (root == nullptr || target == nullptr) return MathCellPlace{};
  CellRangeSearch s(target);
  s.Visit(root);
  return s.place;
}
