// Symbol evaluation against a live store: names, the answer, calls of user
// functions and programs, Protect and Unprotect, and the parser's store
// services.

#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_program_services.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/variables/mcs_local_frames.h"
#include "backup/memstore/variables/mcs_var_resolve.h"

namespace {

using symtest::SymbolTest;

// ---- names ----

using VariableNames = SymbolTest;

// Store keeps the parsed value without evaluating it, so a really holds b+1. Reading a has to go
// on through b, which gives 2+1.
TEST_F(VariableNames, VariablesGiveTheirPreparedEvaluatedValues) {
  Store("a", "b+1");
  Store("b", "2");
  Store("h", "0.5");
  Store("s", "\"text\"");
  struct Row {
    const char* input;
    std::string expected;
  } rows[] = {
      {"a", Eval("2+1")},  // a chain of variables
      {"h", "1/2"},        // stored decimals become exact
      {"s", "\"text\""},
      {"u", "u"},  // no such variable
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Eval(row.input), row.expected);
  }
  EXPECT_EQ(CasProtectedNameCount(), 0) << "the guards are undone";
}

// Expanding x inside its own value x+1 would never end, so the stored value comes back as parsed,
// and the expected text is taken from the parser and not from the evaluator.
TEST_F(VariableNames, ValueThatHoldsItsOwnNameStaysUnevaluated) {
  StoreRaw("x", "x+1");
  Store("y", "2");
  const std::string unevaluated = Outcome([&] { return Parse("x+1"); });
  EXPECT_EQ(Eval("x"), unevaluated);
  // Evaluated elsewhere, y still counts: the guard is only for x itself.
  Store("z", "x+y");
  // Here x contributes x+1 and y contributes 2, and the sum collects the numbers into 3.
  EXPECT_EQ(Eval("z"), "(+ 3 x)");
}

// The value of p leads to q and that of q back to p. The name being read is guarded meanwhile, so
// its second appearance stays a name and each start ends with itself.
TEST_F(VariableNames, MutualDefinitionsEndAtTheGuard) {
  Store("p", "q");
  Store("q", "p");
  EXPECT_EQ(Eval("p"), "p");
  EXPECT_EQ(Eval("q"), "q");
}

TEST_F(VariableNames, ProtectedNamesAndDisplayDoneStay) {
  Store("x", "5");
  CasProtectKey("x");
  // The stored 5 is untouched: the protection alone keeps the name, and the same input gives 5
  // once the table is cleared.
  EXPECT_EQ(Eval("x"), "x");
  CasClearProtectedNames();
  EXPECT_EQ(Eval("x"), "5");
  // A result already in display form keeps its names.
  engine_.displayDone = 1;
  EXPECT_EQ(Eval("x"), "x");
  engine_.displayDone = 0;
}

TEST_F(VariableNames, NameValueReportsWhetherTheLeafWasReplaced) {
  Store("x", "5");
  int replaced = -1;
  std::string text = Outcome([&] {
    CasNode* leaf = CasNewNameLeaf("x");
    // The leaf is passed by address so that the call can put the value in its place. It returns 1
    // if it did so and 0 if the leaf still stands, and that result is carried out of the guard in
    // a captured variable because Outcome returns text alone.
    replaced = CasNameValue(&leaf);
    return leaf;
  });
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(text, "5");
  text = Outcome([&] {
    CasNode* leaf = CasNewNameLeaf("w");
    replaced = CasNameValue(&leaf);
    return leaf;
  });
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(text, "w");
  // A number where a name is required is raised as code 156 and not returned as an error node.
  EXPECT_EQ(Outcome([] { return CasEvaluateName(CasNewOne()); }), "raised 156");
}

TEST_F(VariableNames, LocalValueThatStillHoldsTheNameFallsBackToThePreparedValue) {
  // A prepared value free of the name evaluates normally...
  EXPECT_EQ(Outcome([&] {
              CasNode* x = CasNewNameLeaf("x");
              CasNode* result = CasEvaluateVariableValue(Parse("2+3"), x, 1);
              // The name leaf still belongs to the caller after the call, so it is freed here.
              CasFreeTree(x);
              return result;
            }),
            "5");
  // ...while one whose evaluation brings the name back gives the copy.
  Store("y", "x");
  // The value of y is x, so evaluating y+1 would give a sum that holds x again. The expected
  // result is therefore y+1 exactly as parsed.
  EXPECT_EQ(Outcome([&] {
              CasNode* x = CasNewNameLeaf("x");
              CasNode* result = CasEvaluateVariableValue(Parse("y+1"), x, 1);
              CasFreeTree(x);
              return result;
            }),
            Outcome([&] { return Parse("y+1"); }));
}

TEST_F(VariableNames, StoringATreeUnderANameItContainsIsMisuse) {
  EXPECT_EQ(Outcome([&] {
              CasNode* x = CasNewNameLeaf("x");
              // The call raises before it stores anything under x, so the return below is not
              // reached and the outcome is the code.
              CasStoreTreeVariable(Parse("x+1"), x);
              return x;
            }),
            "raised 156");
}

// ---- the answer ----

using StoredAnswer = SymbolTest;

TEST_F(StoredAnswer, NoAnswerIsZeroAndAnAnswerIsReadBackEvaluated) {
  EXPECT_EQ(Outcome([] { return CasAnswerValue(); }), "0");
  // The answer is kept as text and worked out when it is read, which is why storing 2+3 gives 5
  // below.
  ASSERT_EQ(CasStoreAnswerText("2+3"), 0);
  EXPECT_EQ(Outcome([] { return CasAnswerValue(); }), "5");
  EXPECT_EQ(Eval("ans"), "5");
}

// The loop stops at 3101 characters, a 1 followed by 1550 times "+1". Storing a text of that
// length succeeds, and the refusal comes as an err4 node when the answer is read.
TEST_F(StoredAnswer, AnswerTooLongForTheTextAreaIsRefused) {
  std::string text = "1";
  while (text.size() < 3100) text += "+1";
  ASSERT_EQ(CasStoreAnswerText(text.c_str()), 0);
  EXPECT_EQ(Outcome([] { return CasAnswerValue(); }), "err4");
}

TEST_F(StoredAnswer, AnswerThatRefersToAnsIsRefused) {
  // Storing does not look into the text. Reading it would need the answer to work out the answer,
  // so it is refused at that point with err33.
  ASSERT_EQ(CasStoreAnswerText("ans+1"), 0);
  EXPECT_EQ(Outcome([] { return CasAnswerValue(); }), "err33");
}

// ---- calls ----

using CallForms = SymbolTest;

TEST_F(CallForms, FunctionOfAnExpressionIsExpandedAndEvaluated) {
  Function("f", "x", "x^2");
  EXPECT_EQ(Eval("f(a+1)"), Eval("(a+1)^2"));
  EXPECT_EQ(Eval("f(3)"), "9");
  EXPECT_EQ(CasProtectedNameCount(), 0) << "the recursion guard is undone";
  // Two arguments for one parameter are refused, and the count checked next shows that a failed
  // call leaves no guard behind either.
  EXPECT_EQ(Eval("f(1,2)"), "err45");
  EXPECT_EQ(CasProtectedNameCount(), 0);
}

// A difference shows the order: 5-3 is 2, while swapped arguments would give -2. Too few arguments
// give the same err45 as too many.
TEST_F(CallForms, SeveralParametersTakeTheirArgumentsInOrder) {
  Function("g", "a,b", "a-b");
  EXPECT_EQ(Eval("g(5,3)"), "2");
  EXPECT_EQ(Eval("g(5)"), "err45");
}

TEST_F(CallForms, NoRoomForALocalLevelIsReportedAndChangesNothing) {
  Function("f", "x", "x^2");
  // All local levels are taken, so the call cannot open one for its parameter. The depth must
  // still be the maximum afterwards, since a failed call that closed a level would close one it
  // had not opened.
  for (int i = 0; i < kMaxLocalLevels; ++i) ASSERT_EQ(McsPushLocalFrame(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Eval("f(2)"), "err4");
  EXPECT_EQ(memstore::LocalDepth(), kMaxLocalLevels);
  EXPECT_EQ(CasProtectedNameCount(), 0);
  McsResetLocalFrames();
  EXPECT_EQ(Eval("f(2)"), "4");
  EXPECT_EQ(memstore::LocalDepth(), 0) << "the level opened for the call is closed";
}

// The body names r itself, so the call is refused outright with err75, unlike recursion by way of
// a second function, which leaves a call standing.
TEST_F(CallForms, FunctionNamingItselfIsCircular) {
  Function("r", "x", "r(x)+1");
  EXPECT_EQ(Eval("r(2)"), "err75");
}

// The body is tested for its own name, not the body with the arguments in:
// an argument holding a call of the same function is an ordinary value.
TEST_F(CallForms, FunctionCalledInsideItsOwnArgumentIsNotCircular) {
  Function("r", "x", "r(x)+1");
  Function("f", "x", "x^2");
  // The inner call gives 4 and the outer one 16. In the two mixed calls below, err75 comes from
  // the body of r whether r is the outer call or the argument.
  EXPECT_EQ(Eval("f(f(2))"), "16");
  EXPECT_EQ(Eval("f(f(x))"), Eval("x^4"));
  EXPECT_EQ(Eval("r(f(2))"), "err75");
  EXPECT_EQ(Eval("f(r(2))"), "err75");
  EXPECT_EQ(CasProtectedNameCount(), 0);
}

// f1(1) becomes f2(1), and that becomes f1(1) again while f1 is still guarded. This last call
// stays as it is, so the result reads like the input.
TEST_F(CallForms, IndirectRecursionLeavesTheInnerCallUnexpanded) {
  Function("f1", "x", "f2(x)");
  Function("f2", "x", "f1(x)");
  const std::string call = Outcome([&] { return Parse("f1(1)"); });
  EXPECT_EQ(Eval("f1(1)"), call);
  EXPECT_EQ(CasProtectedNameCount(), 0);
}

TEST_F(CallForms, FolderKeysSharingTheirFirstEightBytesStayApart) {
  ASSERT_EQ(McsCreateFolder("fold1234", nullptr), 0);
  int position = 0;
  // The folder name fills eight bytes by itself, so the keys of f and g differ only after them. A
  // comparison cut off there would take the call of g inside f for recursion; compared whole, the
  // result is 3*2+1, or 7.
  ASSERT_EQ(TokStoreFunctionText("fold1234", "f", "x", "fold1234\\g(x)+1", 0, &position), 0);
  ASSERT_EQ(TokStoreFunctionText("fold1234", "g", "x", "3x", 0, &position), 0);
  EXPECT_EQ(Eval("fold1234\\f(2)"), "7");
}

// A call of a name with nothing stored stays symbolic, while a name that holds something other
// than a function or program, here a string, gives err68.
TEST_F(CallForms, MissingItemsStayAndOtherItemsAreRefused) {
  Store("s", "\"text\"");
  EXPECT_EQ(Eval("k(2)"), Outcome([&] { return Parse("k(2)"); }));
  EXPECT_EQ(Eval("s(1)"), "err68");
}

TEST_F(CallForms, ApproximateArithmeticLeavesCallsAlone) {
  Function("f", "x", "x^2");
  CasSetApproxArith();
  const std::string call = Outcome([&] { return Parse("f(3)"); });
  EXPECT_EQ(Outcome([&] {
              CasNode* result = CasEvaluateCall(Parse("f(3)"));
              // The function exists, yet the call is returned unexpanded, and it carries the final
              // flag.
              EXPECT_NE(result->flags & kCasFlagFinal, 0);
              return result;
            }),
            call);
  CasClearApproxArith();
}

// Folder and name are cut to 11 characters each, so the 14 letters of abcdefghijklmn become
// abcdefghijk. The key joins both with a dollar sign, or is the name alone when there is no
// folder. A tree that is no name gives an error code and three empty strings.
TEST_F(CallForms, SplitCallNames) {
  struct Row {
    std::string tree;
    CasErrorCode code;
    std::string folder, name, key;
  } rows[] = {
      {"f", kCasOk, "", "f", "f"},
      {"q:main\\f", kCasOk, "main", "f", "main$f"},
      {"q:abcdefghijklmn\\opqrstuvwxyz12", kCasOk, "abcdefghijk", "opqrstuvwxy", "abcdefghijk$opqrstuvwxy"},
      {"q:g", kCasOk, "", "g", "g"},
      {"(#93 f)", kCasOk, "", "f'", "f'"},
      {"7", kCasErrArgumentType, "", "", ""},
      {"(+ a b)", kCasErrArgumentType, "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    CasCallName parts;
    CasErrorCode code = kCasOk;
    // Outcome serves here for its guard and for freeing the tree, and its text is dropped.
    Outcome([&] {
      CasNode* tree = treetext::Tree(row.tree);
      code = CasSplitCallName(tree, &parts);
      return tree;
    });
    EXPECT_EQ(code, row.code);
    EXPECT_EQ(std::string(parts.folder), row.folder);
    EXPECT_EQ(std::string(parts.name), row.name);
    EXPECT_EQ(std::string(parts.key), row.key);
  }
}

// A program item of kind word 1: source length, compiled length, kind
// word, then the parameter list, its NUL and the statements ended by 0xFF.
void StoreProgram(const char* name) {
  const char source[] = "x\0Disp x\xFF";
  // Taking sizeof counts the NUL inside the literal, where strlen would stop after the parameter
  // list. Subtracting 1 drops the closing NUL, which leaves 9 bytes.
  const std::uint32_t sourceBytes = sizeof source - 1;
  std::vector<std::uint8_t> item(12 + sourceBytes + 3, 0);
  const std::uint32_t words[3] = {sourceBytes, 0, 1};
  std::memcpy(item.data(), words, sizeof words);
  std::memcpy(item.data() + 12, source, sourceBytes);
  // The item length is rounded up to a multiple of 4. With this source it is 12+9+3, or 24, and
  // stays so; a longer source would be padded with zeros.
  item.resize((item.size() + 3) / 4 * 4, 0);
  ASSERT_EQ(McsWriteItem("main", name, 71, static_cast<std::uint32_t>(item.size()), item.data()), 0);
}

TEST_F(CallForms, ProgramsRunWithAnEmptyTableWhichIsGivenBack) {
  StoreProgram("prog");
  // This protection exists before the call. Since the program runs with an empty table, finding
  // the name again afterwards with a count of 1 shows that the old table was put back.
  CasProtectKey("kept");
  EXPECT_EQ(Eval("prog(2)"), "err200");
  EXPECT_STREQ(CasErrorMessage(), "No program run yet");
  EXPECT_EQ(CasIsKeyProtected("kept"), 1);
  EXPECT_EQ(CasProtectedNameCount(), 1);
}

// A program runner installed as the engine's program service: it records
// what it was asked and answers with the product a*b, or with a code.
struct RecordingRunner {
  // The service is called without an object, so what it records has to be static. The values last
  // from one call to the next, and a test must set the answer before it relies on it.
  static inline std::string folder;
  static inline std::string name;
  static inline std::string arguments;
  static inline int answer = 0;
  static int Run(const char* runFolder, const char* runName, std::uint8_t* buffer) {
    folder = runFolder;
    name = runName;
    // One buffer carries both directions: the arguments are read from it first, since the result
    // is later written over them. With a nonzero answer nothing is written and the arguments
    // remain.
    CasNode* tree = CasReadStoredExpr(buffer, cas::kProgramBufferBytes);
    arguments = treetext::Text(tree);
    CasFreeTree(tree);
    if (answer != 0) return answer;
    CasNode* result = SymbolTest::Parse("a*b");
    CasWriteStoredExpr(&result, buffer, CasStoredExprSize(result));
    CasFreeTree(result);
    return 0;
  }
};

TEST_F(CallForms, ProgramsRunThroughTheInstalledServiceAndItsAnswerComesBack) {
  StoreProgram("prog");
  // The services found here are kept so that the end of the test can put them back, because an
  // installed runner would otherwise serve later tests too.
  const cas::ProgramServices previous = cas::InstallProgramServices({RecordingRunner::Run, nullptr, nullptr, nullptr});
  RecordingRunner::answer = 0;
  // The program's answer is final: it comes back as the program gave it.
  EXPECT_EQ(Eval("prog(2)"), "(* a b)");
  EXPECT_EQ(RecordingRunner::name, "prog");
  EXPECT_NE(RecordingRunner::arguments.find('2'), std::string::npos) << RecordingRunner::arguments;
  // A nonzero code from the runner becomes an error node with the same number.
  RecordingRunner::answer = 38;
  EXPECT_EQ(Eval("prog(3)"), "err38");
  cas::ResetProgramServices();
  EXPECT_EQ(Eval("prog(2)"), "err200");
  EXPECT_STREQ(CasErrorMessage(), "No program run yet");
  cas::InstallProgramServices(previous);
}

TEST(ProgramServiceDefaults, AnswerAsIfNoApplicationWereThere) {
  cas::Engine engine;
  cas::ResetProgramServices();
  const cas::ProgramServices& services = cas::CurrentProgramServices();
  // The fill pattern makes a write by the default runner visible: the buffer has to equal its copy
  // after the refusal.
  std::vector<std::uint8_t> buffer(cas::kProgramBufferBytes, 0xA5);
  const std::vector<std::uint8_t> before = buffer;
  EXPECT_EQ(services.runFromExpression("main", "prog", buffer.data()), kCasErrOwnText);
  EXPECT_STREQ(CasErrorMessage(), "No program run yet");
  EXPECT_EQ(buffer, before);
  EXPECT_EQ(services.mcsStatusToError(0), 0);
  for (const int status : {int{'0'}, int{'@'}, int{'A'}, -1}) EXPECT_EQ(services.mcsStatusToError(status), kCasErrMemory) << status;
  EXPECT_EQ(services.testPixel(1, 1), -1) << "no graph window";
  const BcdReal zero{};
  EXPECT_EQ(services.testPoint(zero, zero), -1);
}

// The list holds 400 four-digit numbers, 1000 to 1399, too many for the argument buffer. The
// default runner would answer err200, so err4 shows that the call ends before a runner is asked.
TEST_F(CallForms, ProgramArgumentsThatDoNotFitAreRefused) {
  StoreProgram("prog");
  std::string list = "{";
  for (int i = 0; i < 400; ++i) list += (i == 0 ? "" : ",") + std::to_string(1000 + i);
  EXPECT_EQ(Eval("prog(" + list + "})"), "err4");
}

// ---- Protect and Unprotect ----

using Protection = SymbolTest;

TEST_F(Protection, ProtectKeepsNamesSymbolicWhileItsExpressionIsEvaluated) {
  Store("x", "5");
  Store("y", "7");
  // The expected text comes from protecting both names by hand, without a Protect node.
  const std::string symbolic = Outcome([&] {
    CasProtectKey("x");
    CasProtectKey("y");
    CasNode* tree = CasEvaluate(Parse("x+y"));
    CasClearProtectedNames();
    return tree;
  });
  EXPECT_EQ(Outcome([] { return CasEvaluate(treetext::Tree("(Protect (+ x y) (list x y))")); }), symbolic);
  // The table is emptied so that the nested form below has to protect both names itself.
  CasClearProtectedNames();
  // A Protect inside a Protect: its names are protected before its
  // expression is evaluated, too.
  EXPECT_EQ(Outcome([] { return CasEvaluate(treetext::Tree("(Protect (Protect (+ x y) x) y)")); }), symbolic);
}

// The list is walked from left to right: a is entered, xmin is refused with err35, and c is not
// reached. An empty list protects nothing, and the expression is evaluated as if it stood alone.
TEST_F(Protection, ReservedNameEndsTheWalk) {
  EXPECT_EQ(Outcome([] { return CasEvaluate(treetext::Tree("(Protect (+ a 1) (list a xmin c))")); }), "err35");
  EXPECT_EQ(CasIsKeyProtected("a"), 1) << "names before the refusal stay protected";
  EXPECT_EQ(CasIsKeyProtected("c"), 0);
  EXPECT_EQ(Outcome([] { return CasEvaluate(treetext::Tree("(Protect (+ a 1) (list))")); }),
            Outcome([] { return CasEvaluate(treetext::Tree("(+ a 1)")); }));
}

// Protections are counted, so two of them need two Unprotects. The first leaves a count of 1 and x
// stays symbolic; the second takes the name out before the value is put in, which gives 5+1.
TEST_F(Protection, SecondUnprotectRemovesTheNameAndSubstitutesItsValue) {
  Store("x", "5");
  CasProtectKey("x");
  CasProtectKey("x");
  const std::string kept = Outcome([] { return CasEvaluate(treetext::Tree("(+ x 1)")); });
  EXPECT_EQ(Outcome([] { return CasEvaluate(treetext::Tree("(Unprotect (+ x 1) x)")); }), kept);
  EXPECT_EQ(CasIsKeyProtected("x"), 1);
  EXPECT_EQ(Outcome([] { return CasEvaluate(treetext::Tree("(Unprotect (+ x 1) x)")); }), "6");
  EXPECT_EQ(CasIsKeyProtected("x"), 0);
}

TEST_F(Protection, UnprotectOfSeveralNamesAndOfErrors) {
  Store("x", "5");
  Store("y", "7");
  CasProtectKey("x");
  CasProtectKey("y");
  EXPECT_EQ(Outcome([] { return CasEvaluate(treetext::Tree("(Unprotect (+ x y) (list x y))")); }), "12");
  EXPECT_EQ(CasProtectedNameCount(), 0);
  CasProtectKey("x");
  // The error inside the list becomes the whole result, and the name is still unprotected on that
  // path.
  EXPECT_EQ(Outcome([] { return CasEvalUnprotect(treetext::Tree("(Unprotect (list err16 x) x)")); }), "err16");
  EXPECT_EQ(CasProtectedNameCount(), 0);
}

// ---- the parser's store services ----

using StoreParserServices = SymbolTest;

TEST_F(StoreParserServices, FolderNamesAndIndirectReferencesReadTheStore) {
  Store("x", "5");
  Store("s", "\"x\"");
  // The literal has 7 bytes including the written NUL, and the compiler's own NUL makes the 8 that
  // are stored.
  ASSERT_EQ(McsWriteItem("main", "t", 5, 8, "main\\x\0"), 0);
  EXPECT_EQ(Outcome([&] { return Parse("main\\x"); }), "5");
  EXPECT_EQ(Outcome([&] { return Parse("#s"); }), "x") << "a plain name stays a name until evaluated";
  EXPECT_EQ(Outcome([&] { return Parse("#t"); }), "5");
  // A name with a folder is read while parsing, so a missing one raises 65 there, whereas a
  // missing plain name would simply stay a name.
  EXPECT_EQ(Outcome([&] { return Parse("main\\nothing"); }), "raised 65");
  EXPECT_EQ(Outcome([&] { return Parse("#x"); }), "err32") << "x holds no string";
}

TEST_F(StoreParserServices, ProtectingFromTheParserEntersTheTable) {
  CasNode* t = CasNewNameLeaf("t");
  EXPECT_EQ(cas::CurrentParserServices().protectName(t), kCasOk);
  EXPECT_EQ(CasIsKeyProtected("t"), 1);
  CasNode* reserved = CasNewNameLeaf("xmin");
  // The parser's service reports the refusal as a code, not as an error node, and leaves the table
  // as it was.
  EXPECT_EQ(cas::CurrentParserServices().protectName(reserved), kCasErrReservedName);
  EXPECT_EQ(CasIsKeyProtected("xmin"), 0);
  CasFreeTree(t);
  CasFreeTree(reserved);
}

}  // namespace
