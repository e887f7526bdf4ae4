// Term lists of the series engine: ordered insertion, removal of zero
// terms, lookup, multiplication and the fractional-exponent test.

#include <string>

#include "backup/algebra/calculus/series/cas_series_terms.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Checks the term list functions on lists written as tree text, where a term is a (list exponent
// coefficient) pair and exponents fall from left to right. Most tests build their trees inside a
// lambda given to Run, which turns either the returned text or a raised code into one string to
// compare. Take prints a tree and frees it, so it is used only on trees the test owns.
class SeriesTerms : public EngineTest {
 protected:
  // The work's text counts only when it ran to its end; otherwise the answer is the code, such as
  // "raised 156", so an expected error is compared like any other result.
  template <class Work>
  static std::string Run(Work&& work) {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] { shown = work(); });
    return code == kCasOk ? shown : "raised " + std::to_string(code);
  }
  static std::string Take(CasNode* tree) {
    std::string text = Text(tree);
    CasFreeTree(tree);
    return text;
  }
};

// Set replaces the coefficient at an exponent and add sums into it; a term whose coefficient
// becomes zero leaves the list. Adding -1*b at exponent 2 to the term (2 b) cancels it, and
// setting 0 in an empty list inserts nothing.
TEST_F(SeriesTerms, SettingAndAddingKeepTheOrderAndDropZeros) {
  const struct {
    const char* list;
    const char* operation;  // "set" or "add"
    const char* exponent;
    const char* coefficient;
    const char* expected;
  } rows[] = {
      {"(list (list 3 a) (list 2 b) (list 0 c))", "set", "2", "0", "(list (list 3 a) (list 0 c))"},
      {"(list (list 3 a) (list 2 b) (list 0 c))", "add", "1", "c", "(list (list 3 a) (list 2 b) (list 1 c) (list 0 c))"},
      {"(list (list 3 a) (list 2 b))", "add", "2", "(* -1 b)", "(list (list 3 a))"},
      {"(list (list 3 a))", "set", "5", "b", "(list (list 5 b) (list 3 a))"},
      {"(list (list 3 a))", "set", "-1/2", "b", "(list (list 3 a) (list -1/2 b))"},
      {"(list)", "set", "1", "0", "(list)"},
      {"(list)", "add", "1", "b", "(list (list 1 b))"},
      {"(list (list 1 a))", "set", "1", "b", "(list (list 1 b))"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Run([&] {
                CasNode* list = Tree(row.list);
                CasNode* e = Tree(row.exponent);
                CasNode* c = Tree(row.coefficient);
                // Both calls change the list in place. The exponent and coefficient are not freed
                // here after the call, unlike the exponent in the lookup test.
                if (std::string(row.operation) == "set") CasSeriesSetTerm(list, e, c);
                else CasSeriesAddTerm(list, e, c);
                return Take(list);
              }),
              row.expected)
        << row.list << " " << row.operation << " " << row.exponent;
  }
}

// (x + 1)^2 as term lists: exponents add, and the two products that land on exponent 1 merge into
// the coefficient 2.
TEST_F(SeriesTerms, ProductOfTwoSeries) {
  EXPECT_EQ(Run([] {
              return Take(CasSeriesMultiply(Tree("(list (list 1 1) (list 0 1))"), Tree("(list (list 1 1) (list 0 1))")));
            }),
            "(list (list 2 1) (list 1 2) (list 0 1))");
  // An empty list is the zero series, so the product is empty as well.
  EXPECT_EQ(Run([] { return Take(CasSeriesMultiply(Tree("(list)"), Tree("(list (list 1 1))"))); }), "(list)");
  EXPECT_EQ(Run([] { return Take(CasSeriesMultiply(Tree("(list (list 1 a))"), Tree("(list (list -1 b))"))); }),
            "(list (list 0 (* b a)))");
}

// Exponents above the first term, between two terms and below the last one all read as 0 rather
// than as an error.
TEST_F(SeriesTerms, LookupStopsBelowTheExponent) {
  const char* list = "(list (list 3 a) (list 1/2 b) (list -1 c))";
  const struct {
    const char* exponent;
    const char* expected;
  } rows[] = {{"5", "0"}, {"3", "a"}, {"1/2", "b"}, {"-1", "c"}, {"0", "0"}, {"-2", "0"}};
  for (const auto& row : rows)
    EXPECT_EQ(Run([&] {
                CasNode* l = Tree(list);
                CasNode* e = Tree(row.exponent);
                // The coefficient is freed by Take before the list is freed, so it has to be a
                // tree of its own.
                std::string text = Take(CasSeriesCoefficient(l, e));
                CasFreeTree(l);
                CasFreeTree(e);
                return text;
              }),
              row.expected)
        << row.exponent;
}

TEST_F(SeriesTerms, LeadingTermAndWalk) {
  EXPECT_EQ(Run([] {
              CasNode* list = Tree("(list (list 2 a) (list 1 b) (list 0 c))");
              std::string walk;
              CasNode* e = nullptr;
              CasNode* c = nullptr;
              CasOperandCell* cell = CasSeriesFirstTerm(list, &e, &c);
              walk += Text(e) + ":" + Text(c);
              // The returned cell is the term still to come, not the one just read. With three
              // terms the second call to CasSeriesNextTerm fills in 0:c and returns null, so the
              // loop ends after the last term has been written. The exponent and coefficient are
              // borrowed from the list and must not be freed.
              while (cell != nullptr) {
                cell = CasSeriesNextTerm(cell, &e, &c);
                walk += " " + Text(e) + ":" + Text(c);
              }
              walk += " lead " + Take(CasSeriesLeadingExponent(list)) + " " + Take(CasSeriesLeadingCoefficient(list));
              CasSeriesSetLeadingCoefficient(list, Tree("d"));
              walk += " " + Take(list);
              return walk;
            }),
            "2:a 1:b 0:c lead 2 a (list (list 2 d) (list 1 b) (list 0 c))");
  // An empty list has the leading coefficient 0 as a tree to free, but a null leading exponent, so
  // a caller must test for null before using it.
  EXPECT_EQ(Run([] {
              CasNode* empty = Tree("(list)");
              std::string text = Take(CasSeriesLeadingCoefficient(empty));
              text += CasSeriesLeadingExponent(empty) == nullptr ? " none" : " some";
              CasFreeTree(empty);
              return text;
            }),
            "0 none");
}

// A fractional exponent counts only if another term follows: 1/2 before 0 gives 1, while 1/2 in
// last place, or alone, gives 0.
TEST_F(SeriesTerms, FractionalExponentTestSparesTheLastTerm) {
  const struct {
    const char* list;
    int expected;
  } rows[] = {
      {"(list (list 1/2 a) (list 0 b))", 1},
      {"(list (list 1 a) (list 1/2 b))", 0},
      {"(list (list 1/2 a))", 0},
      {"(list)", 0},
      {"(list (list 3 a) (list 2 b))", 0},
  };
  for (const auto& row : rows) {
    int got = -1;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* list = Tree(row.list);
                got = CasSeriesHasFractionalExponent(list);
                CasFreeTree(list);
              }),
              kCasOk);
    EXPECT_EQ(got, row.expected) << row.list;
  }
}

// Both shapes raise the same code: an operand that is no list at all, and a term with three
// entries instead of two.
TEST_F(SeriesTerms, MalformedListsRaise) {
  EXPECT_EQ(Run([] {
              CasNode* notList = Tree("x");
              CasNode* e = Tree("1");
              return Take(CasSeriesCoefficient(notList, e));
            }),
            "raised 156");
  EXPECT_EQ(Run([] {
              CasNode* badTerm = Tree("(list (list 1 2 3))");
              CasNode* e = Tree("1");
              return Take(CasSeriesCoefficient(badTerm, e));
            }),
            "raised 156");
}

}  // namespace
