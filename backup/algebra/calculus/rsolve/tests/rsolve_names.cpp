// The sequence names of rSolve: classes, initial names and relabelling.

#include <string>

#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

// Builds name leaves and small trees by hand, without parser or evaluator, and checks how they are
// recognised and rewritten. A name is made from a sequence (0 to 2) and a role (0 to 5) and read
// back as the single id sequence * 6 + role; the relabelling tests compare through that same id,
// so they rely on the round trip tested first.
class RecNames : public EngineTest {};

// All 18 names with their code bytes, by sequence and role.
TEST_F(RecNames, NamesAreTheTokenTableCodes) {
  // Rows are sequences and columns are role values, so reordering either numbering breaks this
  // table. The codes are not contiguous, which rules out computing them from the id.
  const unsigned char trail[3][6] = {
      {0x36, 0x37, 0x38, 0x49, 0x4A, 0x4B}, {0x3B, 0x3C, 0x3D, 0x4C, 0x4D, 0x4E}, {0x40, 0x41, 0x42, 0x4F, 0x50, 0x51}};
  for (int s = 0; s < 3; ++s) {
    for (int r = 0; r < 6; ++r) {
      CasNode* name = CasRecNewName(s, r);
      EXPECT_EQ(static_cast<unsigned char>(name->u.name.bytes[0]), 0xE4);
      EXPECT_EQ(static_cast<unsigned char>(name->u.name.bytes[1]), trail[s][r]);
      EXPECT_EQ(name->u.name.bytes[2], 0);
      EXPECT_EQ(CasRecSequenceNameId(name), s * 6 + r);
      CasFreeTree(name);
    }
  }
  // 0x39 falls in the gap between 0x38 and 0x3B of the table, so a check of the lead byte or of
  // the overall range would wrongly accept this name.
  CasNode* other = CasNewNameLeaf("\xE4\x39");  // a system name of the Sequence app, not of rSolve
  EXPECT_EQ(CasRecSequenceNameId(other), -1);
  CasFreeTree(other);
}

TEST_F(RecNames, InitialTermsByIndex) {
  // Starting at -1, which is no valid sequence or index, shows that the values read below were
  // written by the call.
  int s = -1;
  int i = -1;
  CasNode* b1 = CasRecNewName(1, kRecInitial1);
  EXPECT_EQ(CasRecInitialTerm(b1, 0, &s, &i), 1);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(i, 1);
  CasNode* c2 = CasRecNewName(2, kRecInitial2);
  EXPECT_EQ(CasRecInitialTerm(c2, 0, &s, &i), 0);  // index 2 only when asked for
  EXPECT_EQ(CasRecInitialTerm(c2, 1, &s, &i), 1);
  EXPECT_EQ(i, 2);
  // A running term is refused even with the flag set: the flag admits index 2, not other roles.
  CasNode* an = CasRecNewName(0, kRecTermN);
  EXPECT_EQ(CasRecInitialTerm(an, 1, &s, &i), 0);
  for (CasNode* t : {b1, c2, an}) CasFreeTree(t);
}

// One membership question: is this name in the class that the selector stands for? With sequence
// -1 the leaf is n and role is ignored.
struct ClassRow {
  int selector;
  int sequence;  // -1 for n
  int role;
  int member;
};

class RecNameClasses : public RecNames, public ::testing::WithParamInterface<ClassRow> {};

TEST_P(RecNameClasses, Membership) {
  const ClassRow& row = GetParam();
  CasNode* leaf = row.sequence < 0 ? CasRecNewIndexName() : CasRecNewName(row.sequence, row.role);
  EXPECT_EQ(CasRecNameInClass(leaf, row.selector), row.member)
      << "class " << row.selector << " sequence " << row.sequence << " role " << row.role;
  // The tree test finds it inside a sum as well.
  CasNode* sum = CasNewBinary(kOpSum, CasNewNameX(), CasNewUnary(kOpSin, leaf));
  // The sum is x + sin(leaf), so the rows expecting 0 also require that x belongs to none of their
  // classes.
  EXPECT_EQ(CasRecTreeHasClass(sum, row.selector), row.member);
  // The leaf now hangs inside the sum, so this one call frees it too.
  CasFreeTree(sum);
}

// Several selectors appear with both a member and a non-member, to pin the boundary: 18 takes role
// kRecInitial1 of sequence 1 but not of sequence 0, and 7 takes n but not a sequence term.
INSTANTIATE_TEST_SUITE_P(
    Classes, RecNameClasses,
    ::testing::Values(ClassRow{0, -1, 0, 1}, ClassRow{0, 2, kRecInitial2, 1}, ClassRow{1, 0, kRecTermN, 0},
                      ClassRow{1, 0, kRecTermNext, 0}, ClassRow{1, 0, kRecTermNext2, 1}, ClassRow{1, -1, 0, 0},
                      ClassRow{1, 0, kRecInitial0, 1}, ClassRow{2, 1, kRecTermNext, 0}, ClassRow{2, 0, kRecTermN, 1},
                      ClassRow{3, 2, kRecTermN, 0}, ClassRow{4, 0, kRecTermN, 1}, ClassRow{4, 1, kRecTermN, 0},
                      ClassRow{6, 0, kRecTermNext2, 1}, ClassRow{7, -1, 0, 1}, ClassRow{7, 0, kRecTermN, 0},
                      ClassRow{8, 0, kRecTermNext2, 0}, ClassRow{8, 0, kRecInitial1, 1}, ClassRow{9, 1, kRecTermNext2, 0},
                      ClassRow{10, 2, kRecTermNext, 0}, ClassRow{10, 0, kRecTermN, 1}, ClassRow{11, -1, 0, 1},
                      ClassRow{11, 1, kRecTermNext, 0}, ClassRow{11, 0, kRecTermNext2, 1},
                      ClassRow{11, 2, kRecTermN, 1}, ClassRow{12, 1, kRecTermN, 1}, ClassRow{13, 1, kRecTermNext, 1},
                      ClassRow{14, 0, kRecInitial0, 1}, ClassRow{16, 0, kRecInitial2, 1}, ClassRow{18, 1, kRecInitial1, 1},
                      ClassRow{18, 0, kRecInitial1, 0}));

TEST_F(RecNames, TextNodesAreNotEntered) {
  // The text has the same two bytes as the name of sequence 0, role 0, so only the node kind can
  // keep it from matching.
  CasNode* text = CasNewTextLeaf("\xE4\x36", 213);
  EXPECT_EQ(CasRecTreeHasClass(text, 0), 0);
  CasFreeTree(text);
}

// A name before and after one relabelling; equal from and to fields mean the kind must leave that
// name alone.
struct RelabelRow {
  int kind;
  int fromSequence;
  int fromRole;
  int toSequence;
  int toRole;
};

class RecRelabel : public RecNames, public ::testing::WithParamInterface<RelabelRow> {};

TEST_P(RecRelabel, MapsOneName) {
  const RelabelRow& row = GetParam();
  CasNode* tree = CasNewBinary(kOpProduct, CasRecNewName(row.fromSequence, row.fromRole), CasRecNewIndexName());
  // Works in place: the same root is read afterwards, and the index name beside the term must
  // survive.
  CasRecRelabelSequences(tree, row.kind);
  EXPECT_EQ(CasRecSequenceNameId(tree->u.links.first), row.toSequence * 6 + row.toRole) << "kind " << row.kind;
  EXPECT_TRUE(CasRecIsIndexName(CasSecondOperand(tree)));
  CasFreeTree(tree);
}

// Swaps change the sequence and keep the role, so kRecSwapAB raises the id of a sequence 0 name by
// 6. The shifting kinds change the role; kRecNextToTerm is shown to leave sequence 1 untouched.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RecRelabel,
    ::testing::Values(RelabelRow{kRecSwapAB, 0, kRecTermNext2, 1, kRecTermNext2},
                      RelabelRow{kRecSwapAB, 1, kRecInitial1, 0, kRecInitial1},
                      RelabelRow{kRecSwapAB, 2, kRecTermN, 2, kRecTermN},
                      RelabelRow{kRecSwapAC, 2, kRecInitial2, 0, kRecInitial2},
                      RelabelRow{kRecSwapBC, 1, kRecTermN, 2, kRecTermN},
                      RelabelRow{kRecSwapBC, 0, kRecTermN, 0, kRecTermN},
                      RelabelRow{kRecNextToTerm, 0, kRecTermNext, 0, kRecTermN},
                      RelabelRow{kRecNextToTerm, 1, kRecTermNext, 1, kRecTermNext},
                      RelabelRow{kRecNext2ToTerm, 0, kRecTermNext2, 0, kRecTermN},
                      RelabelRow{kRecNext2ToNext, 0, kRecTermNext2, 0, kRecTermNext},
                      RelabelRow{kRecNext2ToNext, 0, kRecTermN, 0, kRecTermN}));

TEST_F(RecNames, NameComparisonStopsAtTheTerminator) {
  // Zero-initialised, so bytes[1] ends both names after one character.
  CasName a{};
  CasName b{};
  a.bytes[0] = b.bytes[0] = 'x';
  a.bytes[2] = 'q';  // after the terminator: ignored
  EXPECT_EQ(CasRecNameEquals(a, b), 1);
  b.bytes[0] = 'y';
  EXPECT_EQ(CasRecNameEquals(a, b), 0);
}

}  // namespace
