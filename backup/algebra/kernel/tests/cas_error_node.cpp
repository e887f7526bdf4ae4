// Error nodes and the texts of error codes.

#include "backup/algebra/kernel/engine/cas_error_node.h"

#include <vector>

#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/memstore/messages/language.h"

namespace {

using ErrorNodes = EngineTest;

// Returns the codes of an error node in stored order: the first operand hangs directly on the
// node, the others on the cell chain. A node without operands gives an empty vector.
std::vector<int> Codes(const CasNode* node) {
  std::vector<int> codes;
  EXPECT_EQ(node->opcode, kOpError);
  auto add = [&](const CasNode* leaf) {
    int value = 0;
    // The magnitude is stored with its lowest byte first, so the loop runs from the top byte down:
    // bytes {0, 1} give 1, then 1 * 256 + 0 = 256.
    for (int i = BigLength(leaf->u.integer) - 1; i >= 0; --i) value = value * 256 + BigMagnitude(leaf->u.integer)[i];
    codes.push_back(value);
  };
  if (node->u.links.first != nullptr) add(node->u.links.first);
  for (const CasOperandCell* c = node->u.links.cells; c != nullptr; c = c->next) add(c->operand);
  return codes;
}

// Links the given nodes into a list in their order without copying them, so the list owns them
// afterwards. Needs at least one item, and a guard around the call, since the allocations can
// raise. With a single item the cell chain stays as CasNewNode left it.
CasNode* ListOf(std::vector<CasNode*> items) {
  CasNode* list = CasNewNode(kOpList, static_cast<std::uint16_t>(items.size()));
  list->u.links.first = items[0];
  CasOperandCell** tail = &list->u.links.cells;
  for (std::size_t i = 1; i < items.size(); ++i) {
    auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
    cell->operand = items[i];
    cell->next = nullptr;
    *tail = cell;
    // tail points at the link to fill next: first the list's own cells field, then the next field
    // of the latest cell. Appending this way needs no special case for the first cell.
    tail = &cell->next;
  }
  return list;
}

TEST_F(ErrorNodes, MergingKeepsResultWordsAndReducesToTheFirstFailure) {
  // 16 and 17 act as failures and push out every other code, while 18, 201 and 246 can stand side
  // by side. In the row that starts with 201, operand 17 is met before 16, so only 17 remains.
  const struct {
    const char* what;
    CasErrorCode code;
    std::vector<CasErrorCode> operandCodes;
    std::vector<int> expected;
  } rows[] = {
      {"18 with 246 keeps both", 18, {246}, {18, 246}},
      {"18 with 16 keeps only 16", 18, {16}, {16}},
      {"a code already present is not added again", 246, {246, 201}, {246, 201}},
      {"first failure in merge order wins", 201, {17, 16}, {17}},
      {"no error operands", 106, {}, {106}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(Raised([&] {
                // The plain name comes first in each list, so merging also has to pass over an
                // operand that is no error node.
                std::vector<CasNode*> items{CasNewNameX()};
                for (CasErrorCode c : row.operandCodes) items.push_back(CasNewErrorNode(c));
                CasNode* result = CasReplaceByError(ListOf(items), row.code);
                EXPECT_EQ(Codes(result), row.expected);
                // Compared as a whole, not masked: the final flag must be the only one set.
                EXPECT_EQ(result->flags, kCasFlagFinal);
                CasFreeTree(result);
              }),
              kCasOk);
    EXPECT_EQ(cas::PoolBytesInUse(), 0u) << "the replaced tree was freed";
  }
}

TEST_F(ErrorNodes, ReplacingALeafGivesTheNewErrorNode) {
  ASSERT_EQ(Raised([] { EXPECT_EQ(Codes(CasReplaceByError(CasNewTwo(), 16)), std::vector<int>{16}); }), kCasOk);
}

TEST_F(ErrorNodes, CollapseReplacesAListWithAnErrorElement) {
  ASSERT_EQ(Raised([] {
              CasNode* slot = ListOf({CasNewOne(), CasNewErrorNode(kCasErrDomain), CasNewTwo()});
              // The slot is passed by address because the list it points to is replaced by the
              // error node.
              EXPECT_EQ(CasCollapseErrors(&slot), 1);
              EXPECT_EQ(Codes(slot), std::vector<int>{16});

              CasNode* clean = ListOf({CasNewOne(), CasNewTwo()});
              CasNode* before = clean;
              EXPECT_EQ(CasCollapseErrors(&clean), 0);
              // Compares pointers: a list without errors has to come back as the same node, not as
              // an equal copy.
              EXPECT_EQ(clean, before);

              CasNode* error = CasNewErrorNode(18);
              // An error node standing alone also counts as collapsed, and it keeps its code.
              EXPECT_EQ(CasCollapseErrors(&error), 1);
              EXPECT_EQ(CasErrorNodeHasCode(error, 18), 1);
              EXPECT_EQ(CasErrorNodeHasCode(error, 17), 0);
              // The integer 1 has the value asked for but is no error node, so the answer is 0.
              EXPECT_EQ(CasErrorNodeHasCode(CasNewOne(), 1), 0);
            }),
            kCasOk);
}

using ErrorText = EngineTest;

TEST_F(ErrorText, TextsFollowTheCodeTable) {
  // The expected strings are those of one language, so it is selected before any text is fetched.
  ASSERT_EQ(SysSetLanguage(1, 1), 1);
  const struct {
    CasErrorCode code;
    const char* text;
  } rows[] = {
      {1, "ERROR :Break"},
      {17, "ERROR :Non-Real Result"},
      {18, "No Solution"},
      {29, "ERROR :Timed out.\rThe end condition was not satisfied."},
      {35, "ERROR :Internal Error"},
      {106, "Done"},
      {151, "Internal Error"},
      {157, "ERROR :Internal Error"},
      {201, "Undefined"},
      {202, "\xEE\x05"},
      {203, "Internal Error"},
      {241, "Identity"},
      {246, "true"},
      {247, "false"},
  };
  char buffer[kCasOutputBufferBytes];
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    ASSERT_EQ(Raised([&] { CasErrorText(buffer, row.code); }), kCasOk);
    EXPECT_STREQ(buffer, row.text);
    // The count is in bytes: code 202 gives a two-byte character and therefore 2.
    EXPECT_EQ(CasOutputCount(), std::strlen(row.text)) << "the count was reset first";
  }
}

TEST_F(ErrorText, OwnTextCodeGivesTheMessageField) {
  char buffer[kCasOutputBufferBytes];
  ASSERT_EQ(Raised([] { CasRaiseErrorText("Bad window value"); }), kCasErrOwnText);
  // The message was stored by the raise in the previous guard. A second guard that ends normally
  // must leave it in place.
  ASSERT_EQ(Raised([&] { CasErrorText(buffer, kCasErrOwnText); }), kCasOk);
  EXPECT_STREQ(buffer, "Bad window value");
}

}  // namespace
