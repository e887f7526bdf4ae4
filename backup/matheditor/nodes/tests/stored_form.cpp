// The stored image: literal bytes, normalised pairs, refusals and round trips.
#include <vector>

#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_node_load.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/tests/memory_data_file.h"
#include "backup/matheditor/nodes/tests/node_fixture.h"

namespace {

using mathtest::Linear;
using mathtest::Text;
using Bytes = std::vector<std::uint8_t>;
using StoredForm = mathtest::NodeTest;

// Checks the stored image of nodes byte by byte and what the loader makes of sound and damaged
// images. StoredSave runs the node through the stream twice, with Finish between the passes, and
// StoredLoad reads a vector back and reports the stream's error along with the node. Sound trees
// must give the same bytes after a round trip. Damaged images are told apart by their code,
// message and resulting node.
Bytes StoredSave(MathNode* node) {
  Bytes bytes;
  McsStream s;
  mathtest::OpenWriter(s, &bytes);
  node->Save(s);  // the measuring pass
  s.Finish();
  node->Save(s);
  return bytes;
}

// The node read from the bytes (null when refused), its error code and text.
MathNodeHandle StoredLoad(Bytes bytes, int* code, std::string* message = nullptr) {
  // The stream reads from the by-value parameter through a pointer, so both last exactly as long
  // as this call.
  McsStream s;
  mathtest::OpenReader(s, &bytes);
  MathNodeHandle node(MathNodeLoad(s));
  *code = s.ErrorCode();
  if (message != nullptr) {
    CalcString text;
    s.ErrorText(text);
    *message = text.Text();
  }
  return node;
}

TEST_F(StoredForm, ATextNodeIsItsTypeFontAndText) {
  // The stream writes the text's 32-bit length high byte first.
  const Bytes expected = {2, 1, 0, 0, 0, 0, 2, 'a', 'b'};
  MathNodeHandle ab = Text("ab");
  // Seven bytes come before the characters, the last four of them the length 2, so the image is 7
  // + 2 = 9 bytes long.
  EXPECT_EQ(StoredSave(ab.Get()), expected);
}

TEST_F(StoredForm, APairWithAnEmptySideLoadsAsItsOtherSide) {
  MathNodeHandle pair(new MathPairNode(Text("x"), Text("")));
  const Bytes bytes = StoredSave(pair.Get());
  // The empty side is still written, since the image starts with the pair's type; it is the loader
  // that drops the pair.
  EXPECT_EQ(bytes[0], 1);
  int code = 0;
  MathNodeHandle back = StoredLoad(bytes, &code);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(back.IsSet());
  EXPECT_EQ(back->TypeId(), 2);
  EXPECT_EQ(Linear(back.Get()), "x");
  // One reference means that the dropped pair no longer holds the text and `back` is its only
  // owner.
  EXPECT_EQ(back->RefCount(), 1);
}

TEST_F(StoredForm, TreesSaveLoadAndSaveToTheSameBytes) {
  MathNodeHandle trees[] = {
      MathNodeHandle(new MathFractionNode(Text("1+x"), Text(""))),
      MathNodeHandle(new MathPairNode(Text("x"), MathNodeHandle(new MathPowerNode(Text("2"))))),
      MathNodeHandle(new MathLogBaseNode(MathNodeHandle(new MathAbsNode(Text("y"))), Text("2"))),
      MathNodeHandle(new MathNthRootNode(MathNodeHandle(new MathBracketNode(Text("a"))), Text("3"))),
      MathNodeHandle(new MathDiffNode(MathNodeHandle(new MathBraceNode(Text("z"))), MathNodeHandle(new MathRootSignNode(Text("t"))))),
  };
  for (MathNodeHandle& tree : trees) {
    const Bytes first = StoredSave(tree.Get());
    int code = 0;
    MathNodeHandle back = StoredLoad(first, &code);
    ASSERT_EQ(code, 0) << Linear(tree.Get());
    EXPECT_EQ(StoredSave(back.Get()), first) << Linear(tree.Get());
    EXPECT_EQ(Linear(back.Get()), Linear(tree.Get()));
  }
}

TEST_F(StoredForm, TypeBytesOfNoStoredNodeAreRefused) {
  for (std::uint8_t type : {0, 5, 12, 22, 255}) {
    int code = 0;
    std::string message;
    MathNodeHandle back = StoredLoad({type}, &code, &message);
    EXPECT_EQ(code, 1) << int(type);
    EXPECT_EQ(message, "Exception Error Occurred") << int(type);
    // An unknown type still yields a node, an empty one, unlike the images in the next test, which
    // give null. Callers therefore have to look at the code, not only at the node.
    ASSERT_TRUE(back.Get() != nullptr);
    EXPECT_EQ(back->Length(), 0);
  }
}

TEST_F(StoredForm, TruncatedAndTooDeepImagesGiveNothing) {
  int code = 0;
  // A text needs seven bytes before its characters, so these four run out and the data file sets
  // the error.
  EXPECT_EQ(StoredLoad({3, 2, 1, 0}, &code).Get(), nullptr);
  EXPECT_NE(code, 0);
  // Parentheses nested past the reader's depth limit.
  Bytes deep(kMathLoadMaxDepth + 10, 6);
  std::string message;
  // Each byte 6 opens a parenthesis whose child is the next byte. Ten more than the limit are
  // supplied, so the depth check stops the load before the bytes end, and the message shows which
  // of the two it was.
  EXPECT_EQ(StoredLoad(deep, &code, &message).Get(), nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(message, "Insufficient Memory");
}

}  // namespace
