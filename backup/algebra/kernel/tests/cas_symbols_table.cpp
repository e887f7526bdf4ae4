// The protected-names table, the free-name picker and the list and matrix
// shape queries.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/eval/cas_symbols_internal.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

// The protected names are shared state, so they are cleared before and after each test to keep the
// counts and key orders below independent of one another.
class ProtectedNames : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CasClearProtectedNames();
  }
  void TearDown() override {
    CasClearProtectedNames();
    EngineTest::TearDown();
  }

  static std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    // The table is read by position, and a null key marks its end. The second argument may be null
    // when the count is not wanted.
    for (int i = 0; const char* key = CasProtectedKeyAt(i, nullptr); ++i) keys.emplace_back(key);
    return keys;
  }

  static int CountOf(const char* key) {
    // The count is written through the pointer along with each key, so on a match it belongs to
    // the key just compared. An absent key gives 0.
    for (int i = 0, count = 0; const char* k = CasProtectedKeyAt(i, &count); ++i)
      if (std::string(k) == key) return count;
    return 0;
  }
};

// CasUnprotectName returns 1 just when it takes away the last protection. With two protections the
// calls give 0, then 1, and a further call on the absent name gives 0 again without an error.
TEST_F(ProtectedNames, CountsProtectionsAndRemovesAtZero) {
  CasNode* x = CasNewNameLeaf("x");
  EXPECT_EQ(CasProtectName(x), nullptr);
  EXPECT_EQ(CasProtectName(x), nullptr);
  EXPECT_EQ(CountOf("x"), 2);
  EXPECT_EQ(CasUnprotectName(x), 0) << "one protection is left";
  EXPECT_EQ(CasIsNameUnprotected(x), 0);
  EXPECT_EQ(CasUnprotectName(x), 1);
  EXPECT_EQ(CasIsNameUnprotected(x), 1);
  EXPECT_EQ(CasUnprotectName(x), 0) << "an absent name";
  EXPECT_EQ(CasProtectedNameCount(), 0);
  CasFreeTree(x);
}

TEST_F(ProtectedNames, RemovingAKeyKeepsTheOthersInOrder) {
  for (const char* key : {"a", "b", "c"}) CasProtectKey(key);
  EXPECT_EQ(CasUnprotectKey("a"), 1);
  // The keys behind the removed one move up without changing their order, and a new key goes to
  // the end.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"b", "c"}));
  CasProtectKey("d");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(CasIsKeyProtected("a"), 0);
  EXPECT_EQ(CasIsKeyUnprotected("a"), 1);
}

TEST_F(ProtectedNames, FiftyFirstKeyAndCountPast255RaiseMemory) {
  // The keys k0 to k49 fill the table. A further new key needs a place and raises, while k0 is
  // already there and merely has its count raised.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Raised([&] { CasProtectKey(("k" + std::to_string(i)).c_str()); }), kCasOk);
  EXPECT_EQ(Raised([] { CasProtectKey("k50"); }), kCasErrMemory);
  EXPECT_EQ(CasProtectedNameCount(), 50);
  EXPECT_EQ(Raised([] { CasProtectKey("k0"); }), kCasOk) << "a known key still counts up";

  CasClearProtectedNames();
  // A count goes up to 255. The next protection raises and leaves it there, since a count that
  // wrapped to 0 would make a heavily protected name look free.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(Raised([] { CasProtectKey("x"); }), kCasOk);
  EXPECT_EQ(Raised([] { CasProtectKey("x"); }), kCasErrMemory);
  EXPECT_EQ(CountOf("x"), 255) << "the count does not wrap to 0";
}

TEST_F(ProtectedNames, LongKeysAreKeptAndComparedWhole) {
  // Two folder-qualified call keys that share their first 8 bytes.
  CasProtectKey("main1234$f");
  EXPECT_EQ(CasIsKeyProtected("main1234$g"), 0);
  EXPECT_EQ(CasIsKeyProtected("main1234"), 0);
  CasProtectKey("main1234$g");
  EXPECT_EQ(CasProtectedNameCount(), 2);

  const std::string longKey(40, 'q');
  CasProtectKey(longKey.c_str());
  EXPECT_EQ(Keys().back(), longKey);
  // The 39-character text is a prefix of the stored 40-character key and must not match it.
  EXPECT_EQ(CasIsKeyProtected(std::string(39, 'q').c_str()), 0);
  EXPECT_EQ(CasUnprotectKey(longKey.c_str()), 1);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"main1234$f", "main1234$g"}));
}

TEST_F(ProtectedNames, ReservedNamesAreRefusedAndNonNamesAreMisuse) {
  for (const char* reserved : {"xmin", "y1"}) {
    SCOPED_TRACE(reserved);
    CasNode* name = CasNewNameLeaf(reserved);
    // Success is a null result; a refusal is an error node that the caller has to free, and the
    // name does not enter the table. A tree that is no name is treated differently: it raises.
    CasNode* refusal = CasProtectName(name);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(CasErrorNodeHasCode(refusal, kCasErrReservedName), 1);
    EXPECT_EQ(CasProtectedNameCount(), 0);
    CasFreeTree(refusal);
    CasFreeTree(name);
  }
  EXPECT_EQ(CasCheckReservedName("abc"), nullptr);
  CasNode* number = CasNewOne();
  EXPECT_EQ(Raised([&] { CasProtectName(number); }), kCasErrInternal);
  EXPECT_EQ(Raised([&] { CasUnprotectName(number); }), kCasErrInternal);
  CasFreeTree(number);
}

// Letters are tried from A to Z and then from a to z, leaving out e and i. With a, b and c used
// and d protected, e is passed over and f is picked; with a to h used apart from e, the next free
// letter after i is j. The picked name is itself protected until it is released.
TEST_F(ProtectedNames, PickFreeNameSkipsUsedProtectedAndConstantLetters) {
  struct Row {
    std::string tree;
    std::vector<std::string> protectedKeys;
    std::string expected;
  } rows[] = {
      {"(+ A B C)", {}, "D"},
      {"(+ A B)", {"C"}, "D"},
      {"(+ A B C D E F G H I J K L M N O P Q R S T U V W X Y Z)", {}, "a"},
      {"(+ A B C D E F G H I J K L M N O P Q R S T U V W X Y Z a b c)", {"d"}, "f"},
      {"(+ A B C D E F G H I J K L M N O P Q R S T U V W X Y Z a b c d f g h)", {}, "j"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    CasClearProtectedNames();
    for (const std::string& key : row.protectedKeys) CasProtectKey(key.c_str());
    CasNode* tree = treetext::Tree(row.tree);
    CasNode* picked = CasPickFreeName(tree);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(treetext::Text(picked), row.expected);
    EXPECT_EQ(CasIsKeyProtected(row.expected.c_str()), 1);
    CasReleaseFreeName(picked);
    EXPECT_EQ(CasIsKeyProtected(row.expected.c_str()), 0);
    CasFreeTree(tree);
  }
}

// The 26 capitals and 24 small letters make 50 keys, which just fill the table. The picker then
// reports failure with null instead of raising, and it accepts a null tree.
TEST_F(ProtectedNames, PickFreeNameGivesNullWhenEveryLetterIsTaken) {
  for (char c = 'A'; c <= 'Z'; ++c) CasProtectKey(std::string(1, c).c_str());
  for (char c = 'a'; c <= 'z'; ++c)
    if (c != 'e' && c != 'i') CasProtectKey(std::string(1, c).c_str());
  EXPECT_EQ(CasPickFreeName(nullptr), nullptr);
}

using ShapeQueries = EngineTest;

// The first two queries look at the elements of a list or matrix at the root, so a sum gives 0 for
// both even with a nested list below it. Strings count in a list but not in a matrix. Mixing means
// one kind inside the other at any depth, even below a sum within a row; a list and a matrix side
// by side do not mix.
TEST_F(ShapeQueries, NestedListsStringsAndMixedShapes) {
  struct Row {
    std::string tree;
    int nested;
    int nestedOrString;
    int mixes;
  } rows[] = {
      {"(list 1 2 3)", 0, 0, 0},
      {"(list 1 (list 2) 3)", 1, 1, 0},
      {"(list 1 (mat (row 1 2)))", 1, 1, 1},
      {"(list 1 \"s\")", 0, 1, 0},
      {"(mat (row 1 2) (row 3 4))", 0, 0, 0},
      {"(mat (row 1 2) (row 3 (list 4)))", 1, 1, 1},
      {"(mat (row \"s\" 2))", 0, 0, 0},
      {"(+ x (list 1 (mat (row 2))))", 0, 0, 1},
      {"(+ (list 1) (mat (row 2)))", 0, 0, 0},
      {"(sin (* 2 (mat (row (+ 1 (list 3))))))", 0, 0, 1},
      {"x", 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    CasNode* tree = treetext::Tree(row.tree);
    EXPECT_EQ(CasHasNestedList(tree), row.nested);
    EXPECT_EQ(CasListHasNestedOrString(tree), row.nestedOrString);
    EXPECT_EQ(CasMixesListAndMatrix(tree), row.mixes);
    CasFreeTree(tree);
  }
  EXPECT_EQ(CasMixesListAndMatrix(nullptr), 0);
}

// Both a matrix without rows and one whose row is empty raise. The tree survives the raise and is
// freed by the test.
TEST_F(ShapeQueries, MatrixWithoutRowsIsMisuse) {
  for (const char* text : {"(mat)", "(mat (row))"}) {
    SCOPED_TRACE(text);
    CasNode* tree = treetext::Tree(text);
    EXPECT_EQ(Raised([&] { CasHasNestedList(tree); }), kCasErrInternal);
    CasFreeTree(tree);
  }
}

TEST_F(ShapeQueries, ClearFinalFlagsReachesEveryNode) {
  CasNode* tree = treetext::Tree("(+ 1 (* x 2) (list 3))");
  // The check makes sure that there is a flag to clear below the root, whose own flag is set by
  // hand on the next line.
  ASSERT_NE(tree->u.links.first->flags & kCasFlagFinal, 0) << "numbers are built final";
  tree->flags |= kCasFlagFinal;
  CasClearFinalFlags(tree);
  // The nodes are visited with a stack of pending ones, and the flag is tested before the leaf
  // check so that leaves are covered too.
  std::vector<const CasNode*> pending{tree};
  while (!pending.empty()) {
    const CasNode* node = pending.back();
    pending.pop_back();
    EXPECT_EQ(node->flags & kCasFlagFinal, 0) << treetext::Text(node);
    if (!CasIsLeaf(node))
      for (const CasNode* operand : numtest::Operands(node)) pending.push_back(operand);
  }
  CasFreeTree(tree);
}

// The look-up key read from a name's bytes must be the printer's text for
// every name: plain ones, and ones with token leads, control bytes, '*',
// 0x7F and full eight-byte names among them.
TEST_F(ProtectedNames, NameKeysAreThePrintedText) {
  // The fixed seed gives the same names in each run, so a reported round can be repeated.
  std::mt19937 random(37);
  const std::string special = std::string("*\x7F\x01\x1F\x80\x8F\xE6\xEE\xFF", 9) + "~ aZ09_";
  for (int round = 0; round < 3000; ++round) {
    CasNode* name = CasNewEmptyName();
    // The zero bytes end a name shorter than eight bytes; one of full length has no terminator,
    // and the key reader has to stop at the array's end.
    std::memset(name->u.name.bytes, 0, sizeof name->u.name.bytes);
    const int length = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i) {
      // Of ten picks, two take a byte from the special set, two take any byte value and six take a
      // printable character from space to the tilde.
      const unsigned pick = random() % 10;
      name->u.name.bytes[i] = pick < 2 ? special[random() % special.size()]
                                       : static_cast<char>(pick < 4 ? random() % 256 : ' ' + random() % 95);
      // A zero byte would end the name early, so it is replaced and the name keeps the length
      // drawn for it.
      if (name->u.name.bytes[i] == '\0') name->u.name.bytes[i] = 'q';
    }
    EXPECT_EQ(std::string(cas::NameKey(name).c_str()), cas::PrintedKey(name))
        << "round " << round << ": " << std::string(name->u.name.bytes, sizeof name->u.name.bytes);
    CasFreeTree(name);
  }
}

}  // namespace
