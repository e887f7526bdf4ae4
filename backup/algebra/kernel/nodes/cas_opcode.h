/*
 * Keeps the node kinds in one table and derives three things from it by expanding it with a
 * different X each time: the opcode enum, the lookup of a kind's owner and the lookup of whether
 * its handler is built. As they share their rows, adding or changing a kind is a matter of one row
 * and they cannot drift apart. The leaf test is the exception: it is written by hand on the
 * numbers, so a new leaf kind needs a change there too. The name column plays no part in the
 * expansions made here, but code that includes the table can expand it for that.
 */
#pragma once
// The node kinds of the algebra engine, declared once with their codes and
// printed names. CAS_OPCODE_LIST(X) calls X(enumerator, code, name, owner,
// state) for every kind:
// - name is the printed name as calculator text, or nullptr for kinds the
//   printer writes in their own way (numbers, operators, relations) or that
//   have no printed name. Two-byte calculator characters are written as
//   byte escapes.
// - owner is the part of the engine whose handler evaluates the kind:
//   Kernel, Simplify, Functions or Calculus; None for kinds that are their
//   own value (the dispatcher returns them as they are).
// - state is Built when the owner's handler exists (the owner registers it
//   at engine start-up), Todo while it does not: dispatching a Todo kind
//   raises an error naming the command. None rows are always Built.

#include <cstdint>

// Rows are joined by backslashes into one logical line, so each but the last must end in one, and
// remarks between them must use the slash-star form: a double-slash remark would swallow the rows
// after it. Codes have gaps (86, 177, 219, 222 to 229 and 242). Names need not be unique, as
// "ans", "collect" and "rand" each stand in two rows, so a name alone does not settle the opcode.
// A hex escape takes in every hex digit that follows, so a name with a letter from a to f or a
// digit right after an escape needs its literal split there.
#define CAS_OPCODE_LIST(X)                                                  \
  /* numbers and atoms */                                                   \
  X(kOpInteger,               1,   nullptr,              None,      Built)  \
  X(kOpReal,                  2,   nullptr,              None,      Built)  \
  X(kOpName,                  3,   nullptr,              Kernel,    Built)  \
  X(kOpString,                4,   nullptr,              None,      Built)  \
  X(kOpFraction,              5,   nullptr,              Kernel,    Built)  \
  X(kOpComplex,               6,   nullptr,              Simplify,  Built)  \
  X(kOpList,                  7,   nullptr,              None,      Built)  \
  X(kOpPi,                    8,   "\xEE\x04",           None,      Built)  \
  X(kOpE,                     9,   "\xEE\x02",           None,      Built)  \
  X(kOpImagUnit,              10,  nullptr,              None,      Built)  \
  X(kOpInfinity,              11,  "\xEE\x05",           None,      Built)  \
  /* arithmetic */                                                          \
  X(kOpProduct,               12,  nullptr,              Simplify,  Built)  \
  X(kOpSum,                   13,  nullptr,              Simplify,  Built)  \
  X(kOpPower,                 14,  nullptr,              Simplify,  Built)  \
  /* functions */                                                           \
  X(kOpSignum,                15,  "signum",             Simplify,  Built)  \
  X(kOpAbs,                   16,  "abs",                Simplify,  Built)  \
  X(kOpArg,                   17,  "arg",                Simplify,  Built)  \
  X(kOpExp,                   18,  "exp",                Simplify,  Built)  \
  X(kOpLn,                    19,  "ln",                 Simplify,  Built)  \
  X(kOpLog,                   20,  "log",                Simplify,  Built)  \
  X(kOpSin,                   21,  "sin",                Functions, Built)  \
  X(kOpCos,                   22,  "cos",                Functions, Built)  \
  X(kOpTan,                   23,  "tan",                Functions, Built)  \
  X(kOpAsin,                  24,  "sin\xED\xFC",        Functions, Built)  \
  X(kOpAcos,                  25,  "cos\xED\xFC",        Functions, Built)  \
  X(kOpAtan,                  26,  "tan\xED\xFC",        Functions, Built)  \
  X(kOpSinh,                  27,  "sinh",               Functions, Built)  \
  X(kOpCosh,                  28,  "cosh",               Functions, Built)  \
  X(kOpTanh,                  29,  "tanh",               Functions, Built)  \
  X(kOpAsinh,                 30,  "sinh\xED\xFC",       Functions, Built)  \
  X(kOpAcosh,                 31,  "cosh\xED\xFC",       Functions, Built)  \
  X(kOpAtanh,                 32,  "tanh\xED\xFC",       Functions, Built)  \
  X(kOpFactorial,             33,  nullptr,              Functions, Built)  \
  /* calculus and sums */                                                   \
  X(kOpDiff,                  34,  "diff",               Calculus,  Built)  \
  X(kOpIntegral,              35,  "\xEE\x53",           Calculus,  Built)   \
  X(kOpLim,                   36,  "lim",                Calculus,  Built)  \
  X(kOpTaylor,                37,  "taylor",             Calculus,  Built)   \
  X(kOpArcLen,                38,  "arcLen",             Calculus,  Built)  \
  X(kOpProductSign,           39,  "\xEE\x52",           Calculus,  Built)   \
  X(kOpSumSign,               40,  "\xEE\x51",           Calculus,  Built)   \
  X(kOpSequence,              41,  "sequence",           Calculus,  Built)   \
  X(kOpSumSeq,                42,  "sumSeq",             Calculus,  Built)   \
  /* commands */                                                            \
  X(kOpAns,                   43,  "ans",                Kernel,    Built)  \
  X(kOpNumerator,             44,  "numerator",          Simplify,  Built)  \
  X(kOpDenominator,           45,  "denominator",        Simplify,  Built)  \
  X(kOpExchange,              46,  "exchange",           Functions, Built)   \
  X(kOpGetLeft,               47,  "getLeft",            Functions, Built)   \
  X(kOpGetRight,              48,  "getRight",           Functions, Built)   \
  X(kOpAbsExpand,             49,  "absExpand",          Functions, Built)   \
  X(kOpAndConnect,            50,  "andConnect",         Functions, Built)   \
  X(kOpArrange,               51,  "arrange",            Functions, Built)   \
  X(kOpReplace,               52,  "replace",            Functions, Built)   \
  X(kOpRewrite,               53,  "rewrite",            Functions, Built)   \
  X(kOpEliminate,             54,  "eliminate",          Functions, Built)   \
  X(kOpSubstitute,            55,  "substitute",         Functions, Built)   \
  X(kOpApprox,                56,  "approx",             Simplify,  Built)  \
  X(kOpCollect,               57,  "collect",            Simplify,  Built)   \
  X(kOpCollectDisplay,        58,  "collect",            Simplify,  Built)   \
  X(kOpGcd,                   59,  "gcd",                Simplify,  Built)   \
  X(kOpCombine,               60,  "combine",            Simplify,  Built)  \
  X(kOpExpand,                61,  "expand",             Simplify,  Built)  \
  X(kOpFactor,                62,  "factor",             Simplify,  Built)   \
  X(kOpTCollect,              63,  "tCollect",           Functions, Built)  \
  X(kOpTExpand,               64,  "tExpand",            Functions, Built)  \
  X(kOpSimplify,              65,  "simplify",           Simplify,  Built)   \
  X(kOpSolve,                 66,  "solve",              Calculus,  Built)   \
  X(kOpTanLine,               67,  "tanLine",            Calculus,  Built)  \
  X(kOpExpToTrig,             68,  "expToTrig",          Functions, Built)  \
  X(kOpTrigToExp,             69,  "trigToExp",          Functions, Built)  \
  /* relations and logic */                                                 \
  X(kOpEqual,                 70,  nullptr,              Simplify,  Built)  \
  X(kOpLess,                  71,  nullptr,              Simplify,  Built)  \
  X(kOpGreater,               72,  nullptr,              Simplify,  Built)  \
  X(kOpLessEqual,             73,  nullptr,              Simplify,  Built)  \
  X(kOpGreaterEqual,          74,  nullptr,              Simplify,  Built)  \
  X(kOpAnd,                   75,  nullptr,              Simplify,  Built)  \
  X(kOpOr,                    76,  nullptr,              Simplify,  Built)  \
  X(kOpNot,                   77,  "not",                Simplify,  Built)  \
  X(kOpXor,                   78,  nullptr,              Simplify,  Built)  \
  X(kOpWith,                  79,  nullptr,              Simplify,  Built)  \
  X(kOpRFactor,               80,  "rFactor",            Simplify,  Built)   \
  X(kOpCExpand,               81,  "cExpand",            Functions, Built)  \
  /* result words and error nodes */                                        \
  X(kOpIdentity,              82,  "Identity",           None,      Built)  \
  X(kOpNoSolution,            83,  "No Solution",        None,      Built)  \
  X(kOpOverflow,              84,  "overflow",           None,      Built)  \
  X(kOpUndefined,             85,  "Undefined",          None,      Built)  \
  X(kOpError,                 87,  "error",              None,      Built)  \
  X(kOpFailed,                88,  "Failed",             None,      Built)  \
  /* held and protected forms */                                            \
  X(kOpInert,                 89,  "Inert",              None,      Built)  \
  X(kOpInertFixed,            90,  "InertFixed",         None,      Built)  \
  X(kOpInertTimes,            91,  "InertTimes",         None,      Built)  \
  X(kOpInertPower,            92,  "InertPower",         None,      Built)  \
  /* derivative marks */                                                    \
  X(kOpDerivative1,           93,  nullptr,              None,      Built)  \
  X(kOpDerivative2,           94,  nullptr,              None,      Built)  \
  X(kOpDerivative3,           95,  nullptr,              None,      Built)  \
  X(kOpDSolve,                96,  "dSolve",             Calculus,  Todo)   \
  X(kOpConst,                 97,  "const",              Calculus,  Built)  \
  X(kOpConstn,                98,  "constn",             Calculus,  Built)  \
  X(kOpMax,                   99,  "max",                Functions, Built)  \
  X(kOpMean,                  100, "mean",               Functions, Built)  \
  X(kOpMedian,                101, "median",             Functions, Built)  \
  X(kOpMin,                   102, "min",                Functions, Built)  \
  X(kOpPercent,               103, "percent",            Functions, Built)  \
  X(kOpNCr,                   104, "nCr",                Functions, Built)  \
  X(kOpNPr,                   105, "nPr",                Functions, Built)  \
  X(kOpConjg,                 106, "conjg",              Functions, Built)  \
  X(kOpCuml,                  107, "cuml",               Functions, Built)  \
  X(kOpSumList,               108, "sum",                Functions, Built)  \
  X(kOpProdList,              109, "prod",               Functions, Built)  \
  X(kOpDeltaList,             110, "\xEE\x78list",       Functions, Built)  \
  X(kOpSortA,                 111, "sortA",              Functions, Built)  \
  X(kOpSortD,                 112, "sortD",              Functions, Built)  \
  X(kOpSeq,                   113, "seq",                Functions, Built)  \
  X(kOpInvert,                114, "invert",             Functions, Built)   \
  X(kOpMod,                   115, "mod",                Functions, Built)  \
  X(kOpProtect,               116, "Protect",            Kernel,    Built)  \
  X(kOpUnprotect,             117, "Unprotect",          Kernel,    Built)  \
  X(kOpSymbolicComplex,       118, "SymbolicComplex",    None,      Built)  \
  X(kOpHeavy,                 119, "Heavy",              None,      Built)  \
  X(kOpNegate,                120, nullptr,              Simplify,  Built)  \
  X(kOpSubtract,              121, nullptr,              Simplify,  Built)  \
  X(kOpDivide,                122, nullptr,              Simplify,  Built)  \
  /* display-form nodes, built only by the display pipeline */              \
  X(kOpDisplay123,            123, nullptr,              None,      Built)  \
  X(kOpDisplay124,            124, nullptr,              None,      Built)  \
  X(kOpDisplay125,            125, nullptr,              None,      Built)  \
  X(kOpDisplay126,            126, nullptr,              None,      Built)  \
  X(kOpDisplay127,            127, nullptr,              None,      Built)  \
  X(kOpDisplay128,            128, nullptr,              None,      Built)  \
  X(kOpMatrix,                129, nullptr,              Functions, Built)  \
  X(kOpDet,                   130, "det",                Functions, Built)  \
  X(kOpTrn,                   131, "trn",                Functions, Built)  \
  X(kOpDim,                   132, "dim",                Functions, Built)  \
  X(kOpAugment,               133, "augment",            Functions, Built)  \
  X(kOpIdent,                 134, "ident",              Functions, Built)  \
  X(kOpFill,                  135, "fill",               Functions, Built)  \
  X(kOpMatToList,             136, "matToList",          Functions, Built)  \
  X(kOpListToMat,             137, "listToMat",          Functions, Built)  \
  X(kOpNewList,               138, "newList",            Functions, Built)  \
  X(kOpCrossP,                139, "crossP",             Functions, Built)  \
  X(kOpDotP,                  140, "dotP",               Functions, Built)  \
  X(kOpColDim,                141, "colDim",             Functions, Built)  \
  X(kOpRowDim,                142, "rowDim",             Functions, Built)  \
  X(kOpSwap,                  143, "swap",               Functions, Built)  \
  X(kOpRotate,                144, "rotate",             Functions, Built)  \
  X(kOpShift,                 145, "shift",              Functions, Built)  \
  X(kOpPolyEval,              146, "polyEval",           Functions, Built)  \
  X(kOpDiag,                  147, "diag",               Functions, Built)  \
  X(kOpMRow,                  148, "mRow",               Functions, Built)  \
  X(kOpMRowAdd,               149, "mRowAdd",            Functions, Built)  \
  X(kOpRowAdd,                150, "rowAdd",             Functions, Built)  \
  X(kOpRef,                   151, "ref",                Functions, Built)  \
  X(kOpRref,                  152, "rref",               Functions, Built)  \
  X(kOpStdDev,                153, "stdDev",             Functions, Built)  \
  X(kOpVariance,              154, "variance",           Functions, Built)  \
  X(kOpSubMat,                155, "subMat",             Functions, Built)  \
  X(kOpNorm,                  156, "norm",               Functions, Built)  \
  X(kOpColNorm,               157, "colNorm",            Functions, Built)  \
  X(kOpRowNorm,               158, "rowNorm",            Functions, Built)  \
  X(kOpUnitV,                 159, "unitV",              Functions, Built)  \
  X(kOpEigVl,                 160, "eigVl",              Functions, Built)  \
  X(kOpEigVc,                 161, "eigVc",              Functions, Built)  \
  X(kOpLU,                    162, "LU",                 Functions, Built)  \
  X(kOpQR,                    163, "QR",                 Functions, Built)  \
  X(kOpSubList,               164, "subList",            Functions, Built)  \
  X(kOpAngle,                 165, "angle",              Functions, Built)  \
  X(kOpElement,               166, "element",            Kernel,    Built)  \
  X(kOpLcm,                   167, "lcm",                Simplify,  Built)   \
  X(kOpConicsForm,            168, "conicsForm",         Functions, Todo)   \
  X(kOpCompToPol,             169, "compToPol",          Functions, Built)  \
  X(kOpCompToTrig,            170, "compToTrig",         Functions, Built)  \
  X(kOpRe,                    171, "re",                 Functions, Built)  \
  X(kOpIm,                    172, "im",                 Functions, Built)  \
  X(kOpSqrt,                  173, nullptr,              Simplify,  Built)  \
  X(kOpNotEqual,              174, nullptr,              Simplify,  Built)  \
  X(kOpQuartile1,             175, "Q\xEC\xF1",          Functions, Built)  \
  X(kOpQuartile3,             176, "Q\xEC\xF3",          Functions, Built)  \
  X(kOpMode,                  178, "mode",               Functions, Built)  \
  X(kOpApply,                 179, "apply",              None,      Built)  \
  X(kOpSelect,                180, "select",             Functions, Built)   \
  X(kOpInt,                   181, "int",                Functions, Built)  \
  X(kOpIntg,                  182, "intg",               Functions, Built)  \
  X(kOpFrac,                  183, "frac",               Functions, Built)  \
  /* angle marks */                                                         \
  X(kOpDegreeMark,            184, nullptr,              Functions, Built)  \
  X(kOpRadianMark,            185, nullptr,              Functions, Built)  \
  X(kOpDegreeMarkInExponent,  186, nullptr,              Functions, Built)  \
  X(kOpRadianMarkInExponent,  187, nullptr,              Functions, Built)  \
  X(kOpAngleMark,             188, "\xEE\x0B",           Functions, Built)  \
  X(kOpDms,                   189, "dms",                Functions, Built)  \
  X(kOpToDMS,                 190, "toDMS",              Functions, Built)  \
  X(kOpPropFrac,              191, "propFrac",           Functions, Built)  \
  X(kOpToCyl,                 192, "toCyl",              Functions, Built)  \
  X(kOpToPol,                 193, "toPol",              Functions, Built)  \
  X(kOpToRect,                194, "toRect",             Functions, Built)  \
  X(kOpToSph,                 195, "toSph",              Functions, Built)  \
  X(kOpNormal,                196, "normal",             Calculus,  Built)  \
  X(kOpRSolve,                197, "rSolve",             Calculus,  Todo)   \
  X(kOpPostfixPercent,        198, nullptr,              Simplify,  Built)  \
  X(kOpFMin,                  199, "fMin",               Calculus,  Built)   \
  X(kOpFMax,                  200, "fMax",               Calculus,  Built)   \
  X(kOpFactorOut,             201, "factorOut",          Simplify,  Built)   \
  X(kOpJudge,                 202, "judge",              Functions, Built)   \
  X(kOpToFrac,                203, "toFrac",             Simplify,  Built)  \
  X(kOpFRound,                204, "fRound",             Functions, Built)  \
  X(kOpSRound,                205, "sRound",             Functions, Built)  \
  X(kOpPiecewise,             206, "piecewise",          Functions, Built)   \
  X(kOpPlotTest,              207, "plotTest",           Functions, Built)   \
  X(kOpPxlTest,               208, "pxlTest",            Functions, Built)   \
  X(kOpRand,                  209, "rand",               Functions, Built)  \
  X(kOpStrToExp,              210, "strToExp",           Functions, Built)   \
  X(kOpFalse,                 211, "FALSE",              None,      Built)  \
  X(kOpTrue,                  212, "TRUE",               None,      Built)  \
  X(kOpQualifiedName,         213, nullptr,              None,      Built)  \
  X(kOpRangeAppoint,          214, "rangeAppoint",       Calculus,  Built)   \
  X(kOpMove,                  215, "move",               Functions, Built)   \
  X(kOpCursor,                216, "cursor",             Functions, Built)   \
  X(kOpInsert,                217, "insert",             Functions, Built)   \
  X(kOpCompleteSqr,           218, "completeSqr",        Functions, Built)  \
  X(kOpDone,                  220, "done",               None,      Built)  \
  X(kOpRandList,              221, "randList",           Functions, Built)  \
  /* parsed and printed, passed through unchanged */                        \
  X(kOpAnsCommand,            230, "ans",                None,      Built)  \
  X(kOpRclAns,                231, "rclans",             None,      Built)  \
  X(kOpRclAllAns,             232, "rclAllAns",          None,      Built)  \
  X(kOpDiscriminant,          233, "discriminant",       None,      Built)  \
  X(kOpQfrm,                  234, "qfrm",               None,      Built)  \
  X(kOpTherefore,             235, "therefore",          None,      Built)  \
  X(kOpStore,                 236, "\xEE\x0F",           None,      Built)  \
  X(kOpClear,                 237, "clear",              None,      Built)  \
  X(kOpClearVarAll,           238, "clearVarAll",        None,      Built)  \
  X(kOpDefine,                239, nullptr,              None,      Built)  \
  X(kOpGetVar,                240, "getvar",             None,      Built)  \
  X(kOpGetFunc,               241, "getfunc",            None,      Built)  \
  X(kOpPfe,                   243, "pfe",                Simplify,  Built)   \
  X(kOpTest1,                 244, "test1",              None,      Built)  \
  X(kOpTest2,                 245, "test2",              None,      Built)  \
  X(kOpTest3,                 246, "test3",              None,      Built)  \
  X(kOpChangeEqn,             247, "ChangeEqn",          None,      Built)  \
  X(kOpTutorAuto,             248, "TutorAuto",          None,      Built)  \
  X(kOpVerify,                249, "verify",             None,      Built)  \
  X(kOpRandCommand,           250, "rand",               None,      Built)  \
  X(kOpGetSeed,               251, nullptr,              None,      Built)  \
  X(kOpSetSeed,               252, nullptr,              None,      Built)  \
  X(kOpMakeEqn,               253, "MakeEqn",            None,      Built)  \
  X(kOpDEigVc,                254, nullptr,              Functions, Built)  \
  X(kOpCall,                  255, nullptr,              Kernel,    Built)

// The byte-sized type matches the opcode field of CasNode, and the compiler rejects a code above
// 255, which the last row already reaches. Being an unscoped enum, its enumerators convert to
// integers by themselves, so they can be handed directly to the functions below that take an
// unsigned, just like an opcode byte read from a node. The conversion says nothing about validity:
// a byte can hold 86 although no enumerator has that value.
enum CasOpcode : std::uint8_t {
  // Zero is kept out of the table so that it can mean "no opcode", which is also what the built-in
  // name lookups return when they find nothing. A zeroed node record therefore reads as this
  // value. CasIsLeafOpcode counts it as a leaf, since 0 is at most 4, so a walker that uses that
  // test does not follow links from such a node.
  kOpNone = 0,  // not a valid kind
// Uses only the first two columns: the row for kOpPi becomes "kOpPi = 8,". Since the value is
// written out for each enumerator, the order of the rows carries no meaning, and inserting, moving
// or removing a row does not renumber the others. The comma is part of the expansion because the
// rows themselves have nothing between them, and the one left after the last row is allowed in an
// enum.
#define CAS_OPCODE_ENUMERATOR(name, code, text, owner, state) name = code,
  // No punctuation follows, as each row brings its own. The helper macro is undefined straight
  // after use, so it does not reach the code that includes this header.
  CAS_OPCODE_LIST(CAS_OPCODE_ENUMERATOR)
#undef CAS_OPCODE_ENUMERATOR
};

// True for the kinds that carry no operands: opcodes up to 4 and 213. Every
// walker uses exactly this test.
constexpr bool CasIsLeafOpcode(unsigned opcode) { return opcode <= 4 || opcode == 213; }


// The part of the engine that owns a kind's handler.
enum class CasOwner : std::uint8_t { kNone, kKernel, kSimplify, kFunctions, kCalculus };

// The owner of an opcode from the list; kNone for codes not in it.
constexpr CasOwner CasOpcodeOwner(unsigned opcode) {
  // A switch instead of an array indexed by opcode means that gaps and numbers beyond 255 need no
  // range check: whatever has no row falls to the default. Examples are 33, which gives
  // kFunctions, 34, which gives kCalculus, and 86, which gives kNone. Being constexpr, the
  // function can also be used in constant expressions.
  switch (opcode) {
// The owner word is pasted behind a k to form the enumerator, so Kernel becomes CasOwner::kKernel
// and None becomes CasOwner::kNone. The column may therefore hold only words that have such an
// enumerator; a misspelt one fails to compile, and a new owner has to be added to CasOwner first.
// The case label is the numeric code, not the enumerator's name. Each case returns, so no row can
// run on into the next.
#define CAS_OPCODE_OWNER_CASE(name, code, text, owner, state) \
  case code:                                                 \
    return CasOwner::k##owner;
    // This expansion also guards the table: two rows with the same code would give two equal case
    // labels, which the compiler rejects. The enum alone would not catch that, because enumerators
    // may share a value.
    CAS_OPCODE_LIST(CAS_OPCODE_OWNER_CASE)
#undef CAS_OPCODE_OWNER_CASE
    default:
      // The same answer comes back for rows marked None, such as kOpList, and for numbers without
      // a row, such as 0 or 222. A caller therefore cannot use kNone to tell a kind that is its
      // own value from a number that is no kind at all.
      return CasOwner::kNone;
  }
}

// Whether the list marks the opcode's handler as built (always true for
// kinds without an owner and for codes not in the list).
constexpr bool CasOpcodeBuilt(unsigned opcode) {
  constexpr bool Built = true;
  // The rows marked this way are kOpDSolve (96), kOpConicsForm (168) and kOpRSolve (197), so these
  // are the codes that give false. A further state word in the table would need a constant of its
  // own here, or the function would not compile.
  constexpr bool Todo = false;
  switch (opcode) {
#define CAS_OPCODE_BUILT_CASE(name, code, text, owner, state) \
  case code:                                                 \
    return state;
    CAS_OPCODE_LIST(CAS_OPCODE_BUILT_CASE)
#undef CAS_OPCODE_BUILT_CASE
    default:
      // A number without a row has no handler to wait for, so it counts as built. True is
      // therefore no proof that the opcode exists: 86 gives true here and kNone from
      // CasOpcodeOwner.
      return true;
  }
}
