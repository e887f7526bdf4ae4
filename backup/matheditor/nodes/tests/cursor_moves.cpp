// Cursor moves through templates: the order in which a right move with
// entering visits their parts, and the edges.
#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_four_part_nodes.h"
#include "backup/matheditor/nodes/math_limit_node.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/tests/node_fixture.h"

namespace {

using mathtest::Text;
using CursorMoves = mathtest::NodeTest;

// Moves right with entering from before the template until it answers 1,
// collecting (part number, position) at each stop; the parts are named by
// their place in `parts`, the template itself is -1.
std::vector<std::pair<int, int>> Walk(const MathNodeHandle& node, std::vector<MathNodeHandle> parts) {
  node->Layout(nullptr);
  node->MoveTo(MathPoint{0, 0});
  std::vector<std::pair<int, int>> stops;
  MathCursor c(node, 0);
  for (int guard = 0; guard < 40; ++guard) {
    int which = -1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (c.Node().SameNode(parts[i])) which = static_cast<int>(i);
    }
    stops.emplace_back(which, c.Position());
    if (node->MoveCursor(c, 3, true) != 0) break;
  }
  return stops;
}

TEST_F(CursorMoves, RightWithEnteringVisitsThePartsInTheirOrder) {
  using Stops = std::vector<std::pair<int, int>>;
  MathNodeHandle x = Text("x");
  EXPECT_EQ(Walk(MathNodeHandle(new MathParenNode(x)), {x}), (Stops{{-1, 0}, {0, 0}, {0, 1}, {-1, 1}}));
  MathNodeHandle e = Text("e"), v = Text("v"), lo = Text("l"), up = Text("u");
  EXPECT_EQ(Walk(MathNodeHandle(new MathFourPartNode(e, v, lo, up)), {e, v, lo, up}),
            (Stops{{-1, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 0}, {0, 1}, {-1, 1}}));
  MathNodeHandle f = Text("f"), var = Text("x"), p = Text("a");
  EXPECT_EQ(Walk(MathNodeHandle(new MathLimitNode(f, var, p)), {f, var, p}),
            (Stops{{-1, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 0}, {0, 1}, {-1, 1}}));
  MathNodeHandle arg = Text("8"), base = Text("2");
  EXPECT_EQ(Walk(MathNodeHandle(new MathLogBaseNode(arg, base)), {arg, base}),
            (Stops{{-1, 0}, {1, 0}, {1, 1}, {0, 0}, {0, 1}, {-1, 1}}));
  // A fraction is entered at its wider part and left in one step.
  MathNodeHandle one = Text("1"), twelve = Text("12");
  EXPECT_EQ(Walk(MathNodeHandle(new MathFractionNode(one, twelve)), {one, twelve}),
            (Stops{{-1, 0}, {1, 0}, {1, 1}, {1, 2}, {-1, 1}}));
}

TEST_F(CursorMoves, UpAndDownInAFractionAndWithoutEntering) {
  MathNodeHandle top = Text("1"), bottom = Text("12");
  MathNodeHandle fraction(new MathFractionNode(top, bottom));
  fraction->Layout(nullptr);
  fraction->MoveTo(MathPoint{0, 0});
  MathCursor c(top, 1);
  EXPECT_EQ(fraction->MoveCursor(c, 1, false), 0);
  EXPECT_TRUE(c.Node().SameNode(bottom));
  EXPECT_EQ(fraction->MoveCursor(c, 1, false), 1);  // nothing below the denominator
  MathCursor before(fraction, 0);
  EXPECT_EQ(fraction->MoveCursor(before, 3, false), 0);
  EXPECT_EQ(before.Position(), 1);  // jumped over
  MathNodeHandle x = Text("x");
  MathNodeHandle paren(new MathParenNode(x));
  MathCursor inside(x, 0);
  EXPECT_EQ(paren->MoveCursor(inside, 0, true), 1);
}

}  // namespace
