// The bounded reader of stored trees.
#include "backup/matheditor/nodes/math_node_load.h"

#include <new>
#include <vector>

#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_four_part_nodes.h"
#include "backup/matheditor/nodes/math_limit_node.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/widgets/text_mixin.h"

namespace {

// Rebuilds a node tree from a stream by recursive descent. Read takes one type byte and hands over
// to the reader for that shape, which calls Read again for its children with the depth raised by
// one. Errors travel upward through the stream: the readers test it after each child and answer
// null once it has failed. Failed allocations, too deep a nesting and impossible matrix counts all
// end in the same refusal, which sets the stream's memory error.
void RefuseForMemory(McsStream& s) {
  s.SetMemoryError();
  s.SetError(1);
}

MathNode* Read(McsStream& s, int depth);

template <typename T>
MathNode* ReadOneChild(McsStream& s, int depth) {
  MathNodeHandle child(Read(s, depth + 1));
  // The stream is tested and not the pointer, because an unknown type byte answers a real node
  // together with an error.
  if (s.Failed()) return nullptr;
  MathNode* node = new (std::nothrow) T(child);
  if (node == nullptr) RefuseForMemory(s);
  return node;
}

template <typename T>
MathNode* ReadTwoChildren(McsStream& s, int depth) {
  // Separate statements fix the reading order; as constructor arguments the two reads could run in
  // either order.
  MathNodeHandle a(Read(s, depth + 1));
  if (s.Failed()) return nullptr;
  MathNodeHandle b(Read(s, depth + 1));
  if (s.Failed()) return nullptr;
  MathNode* node = new (std::nothrow) T(a, b);
  if (node == nullptr) RefuseForMemory(s);
  return node;
}

MathNode* ReadPair(McsStream& s, int depth) {
  MathNodeHandle a(Read(s, depth + 1));
  if (s.Failed()) return nullptr;
  MathNodeHandle b(Read(s, depth + 1));
  if (s.Failed()) return nullptr;
  if (a.Get() == nullptr || b.Get() == nullptr) {
    RefuseForMemory(s);
    return nullptr;
  }
  // A pair with an empty side comes back as its other side.
  if (a->Length() == 0) return b.Surrender();
  // Reached only when the first side has content; with two empty sides the second one has already
  // been answered.
  if (b->Length() == 0) return a.Surrender();
  MathNode* result = new (std::nothrow) MathPairNode(a, b);
  if (result == nullptr) RefuseForMemory(s);
  return result;
}

// Reads n child images into the handles; false when the stream failed.
bool ReadParts(McsStream& s, int depth, MathNodeHandle* parts, int n) {
  for (int i = 0; i < n; ++i) {
    parts[i] = MathNodeHandle(Read(s, depth + 1));
    if (s.Failed()) return false;
  }
  return true;
}

// Passes the node through and turns a null from a failed allocation into the stream's memory
// error.
MathNode* Built(McsStream& s, MathNode* node) {
  if (node == nullptr) RefuseForMemory(s);
  return node;
}

// The stored parts of sums and products come as expression, lower, upper,
// variable.
template <typename T>
MathNode* ReadFourPart(McsStream& s, int depth) {
  MathNodeHandle p[4];
  if (!ReadParts(s, depth, p, 4)) return nullptr;
  // The constructor takes the variable second, so the stored parts 0, 1, 2, 3 are passed as 0, 3,
  // 1, 2.
  return Built(s, new (std::nothrow) T(p[0], p[3], p[1], p[2]));
}

MathNode* ReadIntegral(McsStream& s, int depth) {
  MathNodeHandle p[4];
  if (!ReadParts(s, depth, p, 4)) return nullptr;
  // The integral takes its parts in stored order, unlike the sums and products above.
  return Built(s, new (std::nothrow) MathIntegralNode(p[0], p[1], p[2], p[3]));
}

MathNode* ReadLimit(McsStream& s, int depth) {
  MathNodeHandle p[3];
  if (!ReadParts(s, depth, p, 3)) return nullptr;
  return Built(s, new (std::nothrow) MathLimitNode(p[0], p[1], p[2]));
}

// A matrix: counts, then the cells row by row. Counts that are not
// positive, or more cells than the bytes left could hold (every cell image
// takes at least one byte), are refused before anything is allocated.
MathNode* ReadMatrix(McsStream& s, int depth) {
  // The cast makes the counts signed, so a stored 0xFFFF becomes -1 and is refused below.
  const std::int16_t rows = static_cast<std::int16_t>(s.ReadU16());
  const std::int16_t columns = static_cast<std::int16_t>(s.ReadU16());
  if (s.Failed()) return nullptr;
  const std::uint32_t size = s.Size(), read = s.BytesRead();
  const std::uint64_t left = size > read ? size - read : 0;
  // The sign tests are needed besides the product: -1 times -1 in unsigned 64 bits is 1 and would
  // pass. For example, 200 rows by 300 columns ask for 60000 cells and are refused with 5000 bytes
  // left. The largest counts, 32767 each, still fit the int product in the loop below.
  if (rows <= 0 || columns <= 0 || static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns) > left) {
    RefuseForMemory(s);
    return nullptr;
  }
  std::vector<MathNodeHandle> cells;
  cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  for (int i = 0; i < rows * columns; ++i) {
    cells.emplace_back(Read(s, depth + 1));
    if (s.Failed()) return nullptr;
  }
  return Built(s, MathMatrixNode::Make(std::move(cells), rows, columns));
}

MathNode* ReadText(McsStream& s) {
  // Read only to move past it; the node below is built with a fixed 1 whatever the byte holds.
  s.ReadByte();  // always 1
  const std::uint8_t font = s.ReadByte();
  CalcString text;
  text.ReadFrom(s);
  if (s.Failed()) return nullptr;
  auto* node = new (std::nothrow) MathTextNode(text, 1, 0);
  if (node == nullptr) {
    RefuseForMemory(s);
    return nullptr;
  }
  node->SetFont(GuiGetFont(font));
  return node;
}

MathNode* Read(McsStream& s, int depth) {
  if (s.Failed()) return nullptr;
  // The root has depth 0, so depths 0 to 3071 are read and the next one is refused. This bounds
  // the recursion on the call stack.
  if (depth >= kMathLoadMaxDepth) {
    RefuseForMemory(s);
    return nullptr;
  }
  const std::uint8_t type = s.ReadByte();
  if (s.Failed()) return nullptr;
  // Looked at once per node, so a long load can be stopped between two nodes.
  if (memstore::BreakPending()) {
    s.SetError(7);
    return nullptr;
  }
  switch (type) {
    case 1: return ReadPair(s, depth);
    case 2: return ReadText(s);
    case 3: return ReadTwoChildren<MathFractionNode>(s, depth);
    case 4: return ReadOneChild<MathRootSignNode>(s, depth);
    case 6: return ReadOneChild<MathParenNode>(s, depth);
    case 7: return ReadOneChild<MathAbsNode>(s, depth);
    case 8: return ReadOneChild<MathPowerNode>(s, depth);
    case 9: return ReadFourPart<MathFourPartNode>(s, depth);
    case 10: return ReadFourPart<MathProductNode>(s, depth);
    case 11: return ReadLimit(s, depth);
    case 15: return ReadIntegral(s, depth);
    // Both type bytes share one layout and both give a MathMatrixNode.
    case 16:
    case 17: return ReadMatrix(s, depth);
    case 20: return ReadTwoChildren<MathSolveNode>(s, depth);
    case 13: return ReadTwoChildren<MathNthRootNode>(s, depth);
    case 14: return ReadTwoChildren<MathDiffNode>(s, depth);
    case 18: return ReadOneChild<MathBracketNode>(s, depth);
    case 19: return ReadOneChild<MathBraceNode>(s, depth);
    case 21: return ReadTwoChildren<MathLogBaseNode>(s, depth);
    default:
      // A parent sees the failed stream and answers null instead of using this node. At the root
      // the empty text reaches the caller along with the error.
      s.SetExceptionError();
      s.SetError(1);
      return MathNewEmptyText(0);
  }
}

}  // namespace

MathNode* MathNodeLoadImage(McsStream& stream) {
  MathNode* node = Read(stream, 0);
  // Makes sure that a null answer comes with an error in the stream.
  if (node == nullptr && stream.Ok()) RefuseForMemory(stream);
  return node;
}
