/*
 * Exercises the passage of values between the memory store and the engine's expression trees:
 * stored bytes into a tree, a variable into an expression block, and a finished expression or
 * answer text back into the store. Inputs are built as raw item bytes, converted or fetched, and
 * compared as prefix text, so one string comparison covers a tree's shape and its numbers. The
 * conversion and fetch helpers run the engine under a guard and spell a null result as "code N"
 * and a raised error as "raised N". The items live in an arena that is made anew for each test, so
 * no test sees another's variables.
 */
#include "backup/algebra/kernel/eval/cas_var_bridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/variables/mcs_local_frames.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 12 bytes are the size under which the tests below write a type 1 item or element; they are
// copied out, since x ends with the call.
Bytes RealBytes(const std::string& text) {
  const BcdReal x = bcd_test::Value(text);
  return Bytes(x.bytes, x.bytes + 12);
}

// Real part first, imaginary part straight after it without padding, which gives the 24 bytes of a
// type 2 item.
Bytes ComplexBytes(const std::string& re, const std::string& im) {
  Bytes out = RealBytes(re);
  const Bytes b = RealBytes(im);
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Pads with zeros to whole 4-byte words and leaves at least one zero as the terminator: "abc"
// takes 4 bytes, while a text of 4 characters would take 8.
Bytes TextBytes(const std::string& text) {
  Bytes out(text.begin(), text.end());
  out.resize((text.size() / 4 + 1) * 4, 0);
  return out;
}

class VarBridgeTest : public EngineTest {
 protected:
  // The engine comes up before the arena. The arena's base is kept because TearDown needs it to
  // free the arena.
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(McsInitArena(), 0);
    arena_ = McsArenaBase();
  }
  // Undoes SetUp in reverse. The base is cleared right after the arena is freed, so that it does
  // not go on pointing at released memory.
  void TearDown() override {
    McsFreeArena(arena_);
    McsSetArenaBase(nullptr);
    EngineTest::TearDown();
  }

  // Asks for the size first, so the buffer has exactly that length, then writes the tree into it
  // and frees the tree. A raise fails the expectation but does not stop the test: the caller then
  // gets what out held so far, which is empty if the raise came before the size was known.
  Bytes Stored(const std::string& text) {
    Bytes out;
    EXPECT_EQ(Raised([&] {
                CasNode* tree = treetext::Tree(text);
                const std::uint16_t size = CasStoredExprSize(tree);
                out.assign(size, 0);
                CasWriteStoredExpr(&tree, out.data(), size);
                CasFreeTree(tree);
              }),
              kCasOk);
    return out;
  }

  // The converted value as prefix text, "code N" for a null result.
  std::string FromValue(const Bytes& data, std::uint8_t type, int stringFlag) {
    std::string text;
    const CasErrorCode raised = Raised([&] {
      // 99 is a marker: a converter that returned null without setting the code would show as
      // "code 99", and one that returned a tree without setting it would fail the kCasOk check.
      CasErrorCode code = 99;
      CasNode* tree = CasNodeFromStoredValue(data.data(), type, static_cast<std::uint32_t>(data.size()), stringFlag,
                                             &code);
      text = tree == nullptr ? "code " + std::to_string(code) : treetext::Text(tree);
      if (tree != nullptr) {
        EXPECT_EQ(code, kCasOk);
      }
      CasFreeTree(tree);
    });
    // A raise wins over the text, which may not have been filled in by then.
    return raised == kCasOk ? text : "raised " + std::to_string(raised);
  }

  // The fetched value read back as prefix text, "code N" for a null result.
  std::string Fetch(const char* name, const char* folder = nullptr, int* local = nullptr) {
    std::string text;
    const CasErrorCode raised = Raised([&] {
      CasErrorCode code = 99;
      // The local pointer is handed through as it is, so a caller that does not ask for the flag
      // also tests a fetch with a null one.
      std::uint8_t* block = CasFetchVariable(name, folder, &code, local);
      if (block == nullptr) {
        text = "code " + std::to_string(code);
        return;
      }
      EXPECT_EQ(code, kCasOk);
      // The block tells its own size, so the fetch needs to return nothing but the pointer.
      CasNode* tree = CasReadStoredExpr(block, CasReadStoredExprSize(block));
      text = treetext::Text(tree);
      CasFreeTree(tree);
    });
    return raised == kCasOk ? text : "raised " + std::to_string(raised);
  }

  // Sends the expected tree through the same parser and printer as the results, so a row may spell
  // a number differently from the printer, as in "1E12" for its digits. A tree text that raises
  // gives an empty string.
  static std::string Expect(const std::string& tree) {
    std::string text;
    cas::RunGuarded([&] { text = treetext::Text(treetext::Tree(tree)); });
    return text;
  }

  McsArena* arena_ = nullptr;
};

TEST_F(VarBridgeTest, StoredValuesBecomeTrees) {
  struct Row {
    const char* what;
    Bytes data;
    std::uint8_t type;
    // 0 lets text become a string node; 1 turns it into err201, as the two "abc" rows show.
    int stringFlag;
    std::string expected;
  };
  // Two kinds of outcome must be kept apart. Contents that mean something to the engine without
  // being a number, such as TRUE, undefined or an unsupported type, give an error node inside a
  // valid tree. Data that cannot be used give no tree and a code: 156 for a wrong size or a
  // malformed expression, 33 for error values 3 and 31, and the value's own code for error 16.
  const std::vector<Row> rows = {
      {"finite real", RealBytes("2.5"), 1, 0, Expect("r2.5")},
      {"TRUE", RealBytes("true"), 1, 0, Expect("err246")},
      {"FALSE", RealBytes("false"), 1, 0, Expect("err247")},
      {"undefined", RealBytes("undef"), 1, 0, Expect("err201")},
      {"plus infinity", RealBytes("+inf"), 1, 0, Expect("inf1")},
      {"minus infinity", RealBytes("-inf"), 1, 0, Expect("inf-1")},
      {"error value 31 as an element", RealBytes("err31"), 1, 0, "code 33"},
      {"error value 3", RealBytes("err3"), 1, 0, "code 33"},
      {"error value 16 keeps its code", RealBytes("err16"), 1, 0, "code 16"},
      {"complex", ComplexBytes("1", "-2"), 2, 0, Expect("(c r1 r-2)")},
      {"complex with a TRUE real part", ComplexBytes("true", "0"), 2, 0, Expect("err246")},
      {"text", TextBytes("abc"), 5, 0, Expect("\"abc\"")},
      {"text where text is not allowed", TextBytes("abc"), 5, 1, Expect("err201")},
      {"expression", Stored("(+ x 1)"), 18, 0, Expect("(+ x 1)")},
      {"expression with a hold released", Stored("(inert (+ x 1))"), 18, 0, Expect("(+ x 1)")},
      {"other type", Bytes(12, 0), 6, 0, Expect("err201")},
      {"real too short", Bytes(8, 0), 1, 0, "code 156"},
      {"complex too short", RealBytes("1"), 2, 0, "code 156"},
      {"malformed expression", Bytes{0x0C, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0}, 18, 0, "code 156"},
      {"expression size word past the data", Bytes{0x40, 0x00, 0x03, 0x00}, 18, 0, "code 156"},
      // Expressions sound as records but not as numbers are refused, not
      // computed with.
      {"pi with its own real", Stored("(+ pi 1)"), 18, 0, Expect("(+ pi 1)")},
      {"pi without its real", Bytes{0x08, 0x00, 0x08, 0x00, 0x00, 0, 0, 0}, 18, 0, "code 156"},
      {"pi whose real is 3",
       Bytes{0x14, 0x00, 0x08, 0x01, 0x00, 0x02, 0x00, 0x00, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10}, 18, 0,
       "code 156"},
      {"complex number with a name part", Stored("(c r1 x)"), 18, 0, "code 156"},
      {"complex number with a complex part", Stored("(c (c r1 r2) r3)"), 18, 0, "code 156"},
      {"ragged matrix", Stored("(mat (row r1 r2) (row r3))"), 18, 0, "code 156"},
      {"ragged matrix inside a sum", Stored("(+ x (mat (row r1 r2) (row r3)))"), 18, 0, "code 156"},
      {"matrix with rows of one length", Stored("(mat (row r1 r2) (row r3 r4))"), 18, 0,
       Expect("(mat (row r1 r2) (row r3 r4))")},
      {"real with exponent word FFFF",
       Bytes{0x14, 0x00, 0x02, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0}, 18, 0, "code 156"},
      {"real with a digit nibble F",
       Bytes{0x14, 0x00, 0x02, 0x00, 0x00, 0x01, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10, 0, 0, 0}, 18, 0,
       "code 156"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(FromValue(row.data, row.type, row.stringFlag), row.expected);
  }
}

// The row above finds a released hold equal in text to a plain (+ x 1), so the text does not show
// the mark and the root's flags are read directly.
TEST_F(VarBridgeTest, ReleasedHoldsAreMarkedForEvaluation) {
  const Bytes data = Stored("(inert (+ x 1))");
  ASSERT_EQ(Raised([&] {
              CasErrorCode code = 0;
              CasNode* tree = CasNodeFromStoredValue(data.data(), 18, static_cast<std::uint32_t>(data.size()), 0, &code);
              // A failed ASSERT leaves only the lambda, which is enough to keep the next line from
              // reading flags through a null pointer.
              ASSERT_NE(tree, nullptr);
              EXPECT_NE(tree->flags & kCasFlagReevaluate, 0);
              CasFreeTree(tree);
            }),
            kCasOk);
}

TEST_F(VarBridgeTest, VariablesAreFetchedByTheirItemType) {
  // Serves as the body of both p and pic, so their different codes, 8 and 58, come from the item
  // types 71 and 77 and not from the contents.
  const Bytes prog(16, 0);
  ASSERT_EQ(McsWriteItem("main", "r", 1, 12, RealBytes("-0.5").data()), 0);
  ASSERT_EQ(McsWriteItem("main", "u", 1, 12, RealBytes("err31").data()), 0);
  ASSERT_EQ(McsWriteItem("main", "w", 1, 12, RealBytes("err3").data()), 0);
  ASSERT_EQ(McsWriteItem("main", "t", 1, 12, RealBytes("true").data()), 0);
  ASSERT_EQ(McsWriteItem("main", "z", 2, 24, ComplexBytes("3", "4").data()), 0);
  ASSERT_EQ(McsWriteItem("main", "zu", 2, 24, ComplexBytes("err31", "0").data()), 0);
  // Three characters, the quotes included, and one zero make up the 4 bytes given as the size.
  ASSERT_EQ(McsWriteItem("main", "s", 5, 4, TextBytes("\"q\"").data()), 0);
  ASSERT_EQ(McsWriteItem("main", "p", 71, 16, prog.data()), 0);
  ASSERT_EQ(McsWriteItem("main", "pic", 77, 16, prog.data()), 0);
  const Bytes expr = Stored("(^ x 2)");
  ASSERT_EQ(McsWriteItem("main", "e", 18, static_cast<std::uint32_t>(expr.size()), expr.data()), 0);
  // The same bytes as the "malformed expression" row of the conversion test, here refused on the
  // way through a variable.
  Bytes bad = {0x0C, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0};
  ASSERT_EQ(McsWriteItem("main", "bad", 18, 12, bad.data()), 0);
  // Sound as records, but numbers that no operation builds: a variable
  // holding one is refused as malformed, not computed with ((x, 1) read as
  // x + i, [[1, 2], [3]] as a 2 x 2 matrix).
  const std::pair<const char*, const char*> malformed[] = {
      {"cx", "(c x r1)"},
      {"cc", "(c (c r1 r2) r1)"},
      {"cl", "(c (list r1) r1)"},
      {"rag", "(mat (row r1 r2) (row r3))"},
      {"rags", "(+ x (mat (row r1 r2) (row r3)))"},
  };
  for (const auto& [name, tree] : malformed) {
    // Stored writes these trees without complaint, so the refusal expected below belongs to the
    // fetch.
    const Bytes data = Stored(tree);
    ASSERT_EQ(McsWriteItem("main", name, 18, static_cast<std::uint32_t>(data.size()), data.data()), 0) << name;
  }
  // The counterpart of "rag": with equal row lengths a stored matrix is accepted, so it is the
  // lengths that decide.
  const Bytes square = Stored("(mat (row r1 r2) (row r3 r4))");
  ASSERT_EQ(McsWriteItem("main", "sq", 18, static_cast<std::uint32_t>(square.size()), square.data()), 0);

  struct Row {
    const char* name;
    std::string expected;
  };
  // Error 31 gives 65 when it is the variable's whole value or the real part of a complex one, but
  // 33 when it is converted as an element. Error 3 gives 33 in both cases.
  const Row rows[] = {
      {"r", Expect("r-0.5")},
      {"u", "code 65"},  // a declared, never set variable
      {"w", "code 33"},
      {"t", Expect("err246")},
      {"z", Expect("(c r3 r4)")},
      {"zu", "code 65"},
      {"s", "\"\"q\"\""},  // the text exactly as stored, quotes kept
      {"p", "code 8"},
      {"pic", "code 58"},
      {"e", Expect("(^ x 2)")},
      {"bad", "code 156"},
      {"cx", "code 156"},
      {"cc", "code 156"},
      {"cl", "code 156"},
      {"rag", "code 156"},
      {"rags", "code 156"},
      {"sq", Expect("(mat (row r1 r2) (row r3 r4))")},
      {"nothing", "code 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Fetch(row.name, "main"), row.expected);
  }
  // Resolution without a folder finds the same items.
  EXPECT_EQ(Fetch("r"), Expect("r-0.5"));
}

TEST_F(VarBridgeTest, ListElementsConvertOneByOne) {
  // The list is created for three 12-byte elements of type 1, yet takes a text of 4 bytes at index
  // 1. Each element must therefore be converted by its own type and size, not by those given at
  // creation.
  ASSERT_EQ(McsCreateList("main", "l", 12, 3, 1), 0);
  ASSERT_EQ(McsSetListElement("main", "l", 12, 0, 1, RealBytes("1").data()), 0);
  ASSERT_EQ(McsSetListElement("main", "l", 4, 1, 5, TextBytes("ab").data()), 0);
  ASSERT_EQ(McsSetListElement("main", "l", 12, 2, 1, RealBytes("true").data()), 0);
  EXPECT_EQ(Fetch("l", "main"), Expect("(list r1 \"ab\" err246)"));

  // An element holding the no-value error ends the fetch with 33.
  ASSERT_EQ(McsSetListElement("main", "l", 12, 0, 1, RealBytes("err31").data()), 0);
  EXPECT_EQ(Fetch("l", "main"), "code 33");

  // No elements is still a value: the fetch returns an empty list tree, not a null result.
  ASSERT_EQ(McsCreateList("main", "empty", 12, 0, 1), 0);
  EXPECT_EQ(Fetch("empty", "main"), Expect("(list)"));

  // An expression has no fixed size, so the element size is taken from its stored bytes.
  const Bytes expr = Stored("(sin x)");
  ASSERT_EQ(McsCreateList("main", "le", static_cast<std::uint32_t>(expr.size()), 1, 18), 0);
  ASSERT_EQ(McsSetListElement("main", "le", static_cast<std::uint32_t>(expr.size()), 0, 18, expr.data()), 0);
  EXPECT_EQ(Fetch("le", "main"), Expect("(list (sin x))"));
}

TEST_F(VarBridgeTest, MatrixElementsTakeTheirPlaces) {
  // Two rows by three columns, so exchanged dimensions cannot go unnoticed.
  ASSERT_EQ(McsCreateMatrix("main", "m", 12, 2, 3, 1), 0);
  // No two entries are alike, so a shifted or transposed element changes the text. The undefined
  // one becomes err201 in its own place and does not end the fetch.
  const char* values[2][3] = {{"1", "2", "3"}, {"4", "undef", "-6"}};
  for (std::uint32_t r = 0; r < 2; ++r)
    for (std::uint32_t c = 0; c < 3; ++c)
      ASSERT_EQ(McsSetMatrixElement("main", "m", 12, r, c, 1, RealBytes(values[r][c]).data()), 0);
  EXPECT_EQ(Fetch("m", "main"), Expect("(mat (row r1 r2 r3) (row r4 err201 r-6))"));
}

TEST_F(VarBridgeTest, LocalVariablesSetTheLocalFlag) {
  ASSERT_EQ(McsWriteItem("main", "a", 1, 12, RealBytes("7").data()), 0);
  // Neither 0 nor 1, so a fetch that left the flag alone would fail the check below.
  int local = -1;
  EXPECT_EQ(Fetch("a", nullptr, &local), Expect("r7"));
  EXPECT_EQ(local, 0);

  // Receives the name of the new frame's folder, which later lets the test look into that folder
  // directly instead of by name resolution.
  char folder[9];
  ASSERT_EQ(McsPushLocalFrame(folder, nullptr, nullptr), 0);
  ASSERT_EQ(McsDeclareLocal("a", nullptr, nullptr), 0);
  local = -1;
  // The unset local hides the 7 in main: the fetch stops at it with 65 and does not go on to the
  // outer variable.
  EXPECT_EQ(Fetch("a", nullptr, &local), "code 65");
  // The flag is filled in even though the fetch itself returned null.
  EXPECT_EQ(local, 1);

  // A result stored under a local name goes to the local folder.
  const Bytes expr = Stored("(+ y 1)");
  EXPECT_EQ(CasStoreExprVariable(expr.data(), "a", static_cast<std::uint32_t>(expr.size())), kCasOk);
  EXPECT_EQ(Fetch("a", folder), Expect("(+ y 1)"));
  // Storing under the local name has left the variable of the same name in main as it was.
  EXPECT_EQ(Fetch("a", "main"), Expect("r7"));
}

TEST_F(VarBridgeTest, StoringResultsMapsTheStoreStatus) {
  const Bytes expr = Stored("(* 2 x)");
  const auto size = static_cast<std::uint32_t>(expr.size());
  // No folder is given and no local frame is open, so the item lands in main, where the next line
  // finds it.
  EXPECT_EQ(CasStoreExprVariable(expr.data(), "v", size), kCasOk);
  EXPECT_EQ(Fetch("v", "main"), Expect("(* 2 x)"));

  EXPECT_EQ(CasWriteExprItem(expr.data(), "main", "k", size), kCasOk);
  // The same write succeeded one line earlier, so the lock alone accounts for the refusal that
  // follows.
  ASSERT_EQ(McsLockItem("main", "k"), 0);
  EXPECT_EQ(CasWriteExprItem(expr.data(), "main", "k", size), kCasErrLocked);
  // A size the store refuses (not a multiple of 4) is any other refusal: 4.
  EXPECT_EQ(CasWriteExprItem(expr.data(), "main", "n", size - 1), kCasErrMemory);
  EXPECT_EQ(CasWriteExprItem(expr.data(), "nofolder", "n", size), kCasErrMemory);
}

TEST_F(VarBridgeTest, AnswerTextIsStoredWithRoomForItsTerminator) {
  char buffer[64];
  // With nothing stored yet the answer is -1, a different result from the one for a buffer that is
  // too small.
  EXPECT_EQ(CasLoadAnswerText(buffer, sizeof buffer), -1);
  struct Row {
    std::string text;
    // Length plus terminator, rounded up to a multiple of 4: 8 + 1 = 9 becomes 12, 7 + 1 = 8 stays
    // 8, and the empty text still takes 4.
    std::uint32_t itemBytes;
  };
  const Row rows[] = {{"12345678", 12}, {"1234567", 8}, {"", 4}, {"x+1", 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(CasStoreAnswerText(row.text.c_str()), 0);
    std::uint8_t type = 0;
    std::uint32_t size = 0;
    ASSERT_EQ(McsFindItem("@APLWORK", "Answer", &type, nullptr, nullptr, &size), 0);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(size, row.itemBytes);
    // Without a zero in the buffer, the string compared below ends correctly only if the load
    // wrote the terminator.
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(CasLoadAnswerText(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), row.text);
  }
  // A buffer that cannot hold the text is not overrun.
  ASSERT_EQ(CasStoreAnswerText("12345678"), 0);
  // One byte more than the load is told about. The 8 characters need 9 bytes with their
  // terminator, so a size of 8 must be refused, and the last byte shows whether anything was
  // written past it.
  char small[9];
  std::memset(small, 'Z', sizeof small);
  EXPECT_EQ(CasLoadAnswerText(small, 8), kCasErrMemory);
  // A refused load leaves an empty string, not a cut-off text.
  EXPECT_EQ(small[0], '\0');
  EXPECT_EQ(small[8], 'Z');
}

TEST_F(VarBridgeTest, RestrictionLimitsWhichSystemVariablesAreFetched) {
  struct Row {
    const char* name;
    std::string restricted;
    std::string free;
  };
  // Missing system variables give 33; a forbidden one gives 1 (no value)
  // before it is looked up.
  const Row rows[] = {
      {"\xE4\x2F", "code 33", "code 33"},  // first of the result variables
      {"\xE4\x36", "code 1", "code 33"},   // inside the range, not allowed
      {"\xE4\x46", "code 33", "code 33"},  // a sequence variable
      {"\xE4\x58", "code 33", "code 33"},  // past the range: never restricted
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.name)));
    // The setter returns the setting it replaces: 0 here, then 1 below. Each row thus ends with
    // the restriction off, which the next row's first check relies on.
    EXPECT_EQ(CasSetSysVarRestricted(1), 0);
    EXPECT_EQ(Fetch(row.name), row.restricted);
    EXPECT_EQ(CasSetSysVarRestricted(0), 1);
    EXPECT_EQ(Fetch(row.name), row.free);
  }
}

}  // namespace
