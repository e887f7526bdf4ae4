// Sum, product, integral, limit, matrix and system templates: linear
// forms, stored images and the bounded matrix reader.
#include <vector>

#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_four_part_nodes.h"
#include "backup/matheditor/nodes/math_limit_node.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_node_load.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/tests/memory_data_file.h"
#include "backup/matheditor/nodes/tests/node_fixture.h"

namespace {

using mathtest::Linear;
using mathtest::Text;
using Bytes = std::vector<std::uint8_t>;
using CommandTemplates = mathtest::NodeTest;

// Checks templates from three sides: the linear text they write, the bytes they store, and the
// views that block selections of matrix cells give. Grid builds a matrix from its cell texts row
// by row, so the list needs rows times columns entries. Save and Load carry a node through a byte
// vector, and the tests compare bytes and linear text on both sides of that trip. Damaged matrix
// images are made by hand and go through Load alone, where a null node and a nonzero code are
// expected together.
MathNodeHandle Grid(int rows, int columns, std::initializer_list<const char*> texts) {
  std::vector<MathNodeHandle> cells;
  for (const char* t : texts) cells.push_back(Text(t));
  return MathNodeHandle(MathMatrixNode::Make(std::move(cells), rows, columns));
}

// Writes the node twice over one stream: the first Save only measures, Finish closes that pass,
// and the second Save produces the image. Both calls must see the same unchanged tree, or the
// measured size would not fit what is written.
Bytes Save(MathNode* node) {
  Bytes bytes;
  McsStream s;
  mathtest::OpenWriter(s, &bytes);
  node->Save(s);
  s.Finish();
  node->Save(s);
  return bytes;
}

// Takes the bytes by value because the stream's file keeps a pointer to the vector, which has to
// live as long as the stream. The error code is fetched after the load, and the handle may be null
// when the image is refused.
MathNodeHandle Load(Bytes bytes, int* code) {
  McsStream s;
  mathtest::OpenReader(s, &bytes);
  MathNodeHandle node(MathNodeLoad(s));
  *code = s.ErrorCode();
  return node;
}

TEST_F(CommandTemplates, EachWritesItsCommand) {
  struct Row {
    MathNodeHandle node;
    const char* text;
  };
  // An integral is built as body, lower, upper, variable but written with the variable second, so
  // limits without a variable leave an empty place: (f,,0,1). A limit strips a trailing sign from
  // its point and writes it as a fourth argument, so "0+" becomes 0,+1.
  const Row rows[] = {
      {MathNodeHandle(new MathFourPartNode(Text("k"), Text("k"), Text("1"), Text("n"))), "\xEE\x51(k,k,1,n)"},
      {MathNodeHandle(new MathProductNode(Text("k"), Text("k"), Text("1"), Text("n"))), "\xEE\x52(k,k,1,n)"},
      {MathNodeHandle(new MathIntegralNode(Text("f"), Text(""), Text(""), Text(""))), "\xEE\x53(f)"},
      {MathNodeHandle(new MathIntegralNode(Text("f"), Text(""), Text(""), Text("x"))), "\xEE\x53(f,x)"},
      {MathNodeHandle(new MathIntegralNode(Text("f"), Text("0"), Text("1"), Text(""))), "\xEE\x53(f,,0,1)"},
      {MathNodeHandle(new MathIntegralNode(Text("x^2"), Text("0"), Text("1"), Text("x"))), "\xEE\x53(x^2,x,0,1)"},
      {MathNodeHandle(new MathLimitNode(Text("f"), Text("x"), Text("a"))), "lim(f,x,a)"},
      {MathNodeHandle(new MathLimitNode(Text("f"), Text("x"), Text("a-"))), "lim(f,x,a,-1)"},
      {MathNodeHandle(new MathLimitNode(Text("f"), Text("x"), Text("a\xED\xFB"))), "lim(f,x,a,-1)"},
      {MathNodeHandle(new MathLimitNode(Text("1/x"), Text("x"), Text("0+"))), "lim(1/x,x,0,+1)"},
      {MathNodeHandle(new MathLimitNode(Text("f"), Text("x"), Text(""))), "lim(f,x,)"},
      {Grid(1, 3, {"1", "2", "3"}), "[1,2,3]"},
      {MathNodeHandle(new MathBracketNode(Grid(2, 2, {"a", "b", "c", "d"}))), "[[a,b],[c,d]]"},
      {MathNodeHandle(new MathSolveNode(Grid(2, 1, {"x+y=1", "x-y=0"}), Text("x,y"))),
       "solve({x+y=1,x-y=0},{x,y})"},
      // A system whose first part is no matrix writes that part's own text.
      {MathNodeHandle(new MathSolveNode(Text("x=1"), Text("x"))), "solve({x=1},{x})"},
  };
  for (const Row& r : rows) EXPECT_EQ(Linear(r.node.Get()), r.text);
}

TEST_F(CommandTemplates, ImagesRoundTripAndAViewStoresItsCells) {
  MathNodeHandle trees[] = {
      MathNodeHandle(new MathFourPartNode(Text("k"), Text("k"), Text("1"), Text("n"))),
      MathNodeHandle(new MathProductNode(Text("k"), Text("j"), Text("1"), Text("n"))),
      MathNodeHandle(new MathIntegralNode(Text("f"), Text("0"), Text("1"), Text("x"))),
      MathNodeHandle(new MathLimitNode(Text("f"), Text("x"), Text("0+"))),
      MathNodeHandle(new MathBracketNode(Grid(2, 3, {"a", "b", "c", "d", "e", "f"}))),
      MathNodeHandle(new MathSolveNode(Grid(2, 1, {"x=1", "y=2"}), Text("x,y"))),
  };
  for (MathNodeHandle& tree : trees) {
    // Text alone could hide a lost field, so the loaded tree is saved again and must give
    // identical bytes.
    const Bytes first = Save(tree.Get());
    int code = 0;
    MathNodeHandle back = Load(first, &code);
    ASSERT_EQ(code, 0) << Linear(tree.Get());
    EXPECT_EQ(Save(back.Get()), first);
    EXPECT_EQ(Linear(back.Get()), Linear(tree.Get()));
  }
  // 2 x 3: type 16, the counts, then the cells row by row.
  MathNodeHandle m = Grid(2, 3, {"a", "b", "c", "d", "e", "f"});
  const Bytes image = Save(m.Get());
  // Five bytes are the type and two 16-bit counts, high byte first; without them the indexing
  // below would run past the vector.
  ASSERT_GE(image.size(), 5u);
  EXPECT_EQ(image[0], 16);
  EXPECT_EQ((image[1] << 8) | image[2], 2);
  EXPECT_EQ((image[3] << 8) | image[4], 3);
  std::string order;
  // A one-letter text cell takes 8 bytes, seven before its character, so the letters sit at 5 + 7
  // = 12, then 20, 28 and so on up to 52.
  for (std::size_t i = 5; i + 8 <= image.size(); i += 8) order += static_cast<char>(image[i + 7]);
  EXPECT_EQ(order, "abcdef");
  // A block view of the second column stores as the 2 x 1 matrix of its cells.
  MathNodeHandle view(new MathSubMatrixNode(m, 0, 1, 1, 1));
  // The view's figures are first row, first column, last row and last column, all inclusive: 0, 1,
  // 1, 1 covers b and e.
  int code = 0;
  MathNodeHandle back = Load(Save(view.Get()), &code);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(back.IsSet());
  EXPECT_EQ(back->TypeId(), 16);
  EXPECT_EQ(Linear(back.Get()), "[b],[e]");
}

TEST_F(CommandTemplates, MatrixCountsThatCannotBeTrueAreRefused) {
  const Bytes rows[] = {
      {16, 0, 0, 0, 1, 2, 1, 0, 0, 0, 0, 0},        // no rows
      {16, 0xFF, 0xFF, 0, 1, 2, 1, 0, 0, 0, 0, 0},  // negative rows
      {16, 0x7F, 0xFF, 0x7F, 0xFF},                 // more cells than bytes
      {17, 0, 2, 0, 2, 2, 1, 0, 0, 0, 0, 0},        // four cells, one image
  };
  // The third image claims 32767 x 32767 cells with nothing behind the counts, so a reader must
  // weigh the counts against the bytes left before it makes room for cells.
  for (const Bytes& bytes : rows) {
    int code = 0;
    EXPECT_EQ(Load(bytes, &code).Get(), nullptr);
    EXPECT_NE(code, 0);
  }
}

TEST_F(CommandTemplates, ABlockSelectionOfCellsIsAView) {
  MathNodeHandle m = Grid(2, 2, {"a", "b", "c", "d"});
  MathNodeHandle bracket(new MathBracketNode(m));
  bracket->Layout(nullptr);
  bracket->MoveTo(MathPoint{0, 0});
  auto* grid = static_cast<MathGridNode*>(m.Get());
  // The cursors sit in the lower left and upper right cells, so neither is the block's first
  // corner; the rows and columns must each be put in order to give the full 2 x 2 view.
  MathCursor a(grid->CellAt(1, 0), 0), b(grid->CellAt(0, 1), 1);
  MathRange out;
  EXPECT_EQ(bracket->ResolveSelection(a, b, out), 3);
  ASSERT_EQ(out.Node()->TypeId(), 17);
  auto* view = static_cast<MathSubMatrixNode*>(out.Node().Get());
  EXPECT_EQ(view->Rows(), 2);
  EXPECT_EQ(view->Columns(), 2);
  EXPECT_EQ(out.End(), 2);
  // Deleting a view that spans all columns of row 1 leaves row 0.
  MathNodeHandle row1(new MathSubMatrixNode(m, 1, 0, 1, 1));
  MathNodeHandle after;
  MathCursor caret;
  // The range names the view as its node, while the call goes to the matrix that owns the cells.
  // The remaining matrix arrives in `after`.
  m->DeleteSelection(after, MathRange(row1, 0, 2), caret);
  EXPECT_EQ(Linear(after.Get()), "[a,b]");
}

}  // namespace
