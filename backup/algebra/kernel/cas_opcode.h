/*
 * Gives each node kind of the algebra engine a fixed one-byte code and, where it has one, a
 * printed name, all from a single X-macro list. The list produces nothing until a macro is passed
 * to it: here it expands into the enumerators of CasOpcode, and in the dispatch table's source
 * into a switch from code to printed name. The numbers are shared knowledge, since the dispatch
 * table also names ranges of missing handlers by bare number and CasIsLeafOpcode compares against
 * 4 and 213. Renumbering a kind therefore means changing those places together with its entry.
 */
#pragma once
// The node kinds of the algebra engine, declared once with their codes and
// printed names. CAS_OPCODE_LIST(X) calls X(enumerator, code, name) for every
// kind; name is the printed name as calculator text, or nullptr for kinds
// the printer writes in their own way (numbers, operators, relations) or
// that have no printed name. Two-byte calculator characters are written as
// byte escapes.

#include <cstdint>

// Entries carry no separator, so X must supply its own punctuation, such as a comma for an
// enumerator or a whole case with its return. Notes between entries have to be block comments,
// because a line comment would run through the trailing backslash and swallow the next entry. A
// hex escape takes in every hex digit after it: "\xEE\x78list" works since l is not one, but text
// starting with a to f or a digit would need a split literal. Printed names are not unique
// ("collect", "ans" and "rand" each appear twice), so a name alone cannot identify a code.
#define CAS_OPCODE_LIST(X)                          \
  /* numbers and atoms */                           \
  X(kOpInteger, 1, nullptr)                         \
  X(kOpReal, 2, nullptr)                            \
  X(kOpName, 3, nullptr)                            \
  X(kOpString, 4, nullptr)                          \
  X(kOpFraction, 5, nullptr)                        \
  X(kOpComplex, 6, nullptr)                         \
  X(kOpList, 7, nullptr)                            \
  X(kOpPi, 8, "\xEE\x04")                           \
  X(kOpE, 9, "\xEE\x02")                            \
  X(kOpImagUnit, 10, nullptr)                       \
  X(kOpInfinity, 11, "\xEE\x05")                    \
  /* arithmetic */                                  \
  X(kOpProduct, 12, nullptr)                        \
  X(kOpSum, 13, nullptr)                            \
  X(kOpPower, 14, nullptr)                          \
  /* functions */                                   \
  X(kOpSignum, 15, "signum")                        \
  X(kOpAbs, 16, "abs")                              \
  X(kOpArg, 17, "arg")                              \
  X(kOpExp, 18, "exp")                              \
  X(kOpLn, 19, "ln")                                \
  X(kOpLog, 20, "log")                              \
  X(kOpSin, 21, "sin")                              \
  X(kOpCos, 22, "cos")                              \
  X(kOpTan, 23, "tan")                              \
  X(kOpAsin, 24, "sin\xED\xFC")                     \
  X(kOpAcos, 25, "cos\xED\xFC")                     \
  X(kOpAtan, 26, "tan\xED\xFC")                     \
  X(kOpSinh, 27, "sinh")                            \
  X(kOpCosh, 28, "cosh")                            \
  X(kOpTanh, 29, "tanh")                            \
  X(kOpAsinh, 30, "sinh\xED\xFC")                   \
  X(kOpAcosh, 31, "cosh\xED\xFC")                   \
  X(kOpAtanh, 32, "tanh\xED\xFC")                   \
  X(kOpFactorial, 33, nullptr)                      \
  /* calculus and sums */                           \
  X(kOpDiff, 34, "diff")                            \
  X(kOpIntegral, 35, "\xEE\x53")                    \
  X(kOpLim, 36, "lim")                              \
  X(kOpTaylor, 37, "taylor")                        \
  X(kOpArcLen, 38, "arcLen")                        \
  X(kOpProductSign, 39, "\xEE\x52")                 \
  X(kOpSumSign, 40, "\xEE\x51")                     \
  X(kOpSequence, 41, "sequence")                    \
  X(kOpSumSeq, 42, "sumSeq")                        \
  /* commands */                                    \
  X(kOpAns, 43, "ans")                              \
  X(kOpNumerator, 44, "numerator")                  \
  X(kOpDenominator, 45, "denominator")              \
  X(kOpExchange, 46, "exchange")                    \
  X(kOpGetLeft, 47, "getLeft")                      \
  X(kOpGetRight, 48, "getRight")                    \
  X(kOpAbsExpand, 49, "absExpand")                  \
  X(kOpAndConnect, 50, "andConnect")                \
  X(kOpArrange, 51, "arrange")                      \
  X(kOpReplace, 52, "replace")                      \
  X(kOpRewrite, 53, "rewrite")                      \
  X(kOpEliminate, 54, "eliminate")                  \
  X(kOpSubstitute, 55, "substitute")                \
  X(kOpApprox, 56, "approx")                        \
  X(kOpCollect, 57, "collect")                      \
  X(kOpCollectDisplay, 58, "collect")               \
  X(kOpGcd, 59, "gcd")                              \
  X(kOpCombine, 60, "combine")                      \
  X(kOpExpand, 61, "expand")                        \
  X(kOpFactor, 62, "factor")                        \
  X(kOpTCollect, 63, "tCollect")                    \
  X(kOpTExpand, 64, "tExpand")                      \
  X(kOpSimplify, 65, "simplify")                    \
  X(kOpSolve, 66, "solve")                          \
  X(kOpTanLine, 67, "tanLine")                      \
  X(kOpExpToTrig, 68, "expToTrig")                  \
  X(kOpTrigToExp, 69, "trigToExp")                  \
  /* relations and logic */                         \
  X(kOpEqual, 70, nullptr)                          \
  X(kOpLess, 71, nullptr)                           \
  X(kOpGreater, 72, nullptr)                        \
  X(kOpLessEqual, 73, nullptr)                      \
  X(kOpGreaterEqual, 74, nullptr)                   \
  X(kOpAnd, 75, nullptr)                            \
  X(kOpOr, 76, nullptr)                             \
  X(kOpNot, 77, "not")                              \
  X(kOpXor, 78, nullptr)                            \
  X(kOpWith, 79, nullptr)                           \
  X(kOpRFactor, 80, "rFactor")                      \
  X(kOpCExpand, 81, "cExpand")                      \
  /* result words and error nodes */                \
  X(kOpIdentity, 82, "Identity")                    \
  X(kOpNoSolution, 83, "No Solution")               \
  X(kOpOverflow, 84, "overflow")                    \
  X(kOpUndefined, 85, "Undefined")                  \
  X(kOpError, 87, "error")                          \
  X(kOpFailed, 88, "Failed")                        \
  /* held and protected forms */                    \
  X(kOpInert, 89, "Inert")                          \
  X(kOpInertFixed, 90, "InertFixed")                \
  X(kOpInertTimes, 91, "InertTimes")                \
  X(kOpInertPower, 92, "InertPower")                \
  /* derivative marks */                            \
  X(kOpDerivative1, 93, nullptr)                    \
  X(kOpDerivative2, 94, nullptr)                    \
  X(kOpDerivative3, 95, nullptr)                    \
  X(kOpDSolve, 96, "dSolve")                        \
  X(kOpConst, 97, "const")                          \
  X(kOpConstn, 98, "constn")                        \
  X(kOpMax, 99, "max")                              \
  X(kOpMean, 100, "mean")                           \
  X(kOpMedian, 101, "median")                       \
  X(kOpMin, 102, "min")                             \
  X(kOpPercent, 103, "percent")                     \
  X(kOpNCr, 104, "nCr")                             \
  X(kOpNPr, 105, "nPr")                             \
  X(kOpConjg, 106, "conjg")                         \
  X(kOpCuml, 107, "cuml")                           \
  X(kOpSumList, 108, "sum")                         \
  X(kOpProdList, 109, "prod")                       \
  X(kOpDeltaList, 110, "\xEE\x78list")              \
  X(kOpSortA, 111, "sortA")                         \
  X(kOpSortD, 112, "sortD")                         \
  X(kOpSeq, 113, "seq")                             \
  X(kOpInvert, 114, "invert")                       \
  X(kOpMod, 115, "mod")                             \
  X(kOpProtect, 116, "Protect")                     \
  X(kOpUnprotect, 117, "Unprotect")                 \
  X(kOpSymbolicComplex, 118, "SymbolicComplex")     \
  X(kOpHeavy, 119, "Heavy")                         \
  X(kOpNegate, 120, nullptr)                        \
  X(kOpSubtract, 121, nullptr)                      \
  X(kOpDivide, 122, nullptr)                        \
  /* display-form nodes, built only by the display pipeline */ \
  X(kOpDisplay123, 123, nullptr)                    \
  X(kOpDisplay124, 124, nullptr)                    \
  X(kOpDisplay125, 125, nullptr)                    \
  X(kOpDisplay126, 126, nullptr)                    \
  X(kOpDisplay127, 127, nullptr)                    \
  X(kOpDisplay128, 128, nullptr)                    \
  X(kOpMatrix, 129, nullptr)                        \
  X(kOpDet, 130, "det")                             \
  X(kOpTrn, 131, "trn")                             \
  X(kOpDim, 132, "dim")                             \
  X(kOpAugment, 133, "augment")                     \
  X(kOpIdent, 134, "ident")                         \
  X(kOpFill, 135, "fill")                           \
  X(kOpMatToList, 136, "matToList")                 \
  X(kOpListToMat, 137, "listToMat")                 \
  X(kOpNewList, 138, "newList")                     \
  X(kOpCrossP, 139, "crossP")                       \
  X(kOpDotP, 140, "dotP")                           \
  X(kOpColDim, 141, "colDim")                       \
  X(kOpRowDim, 142, "rowDim")                       \
  X(kOpSwap, 143, "swap")                           \
  X(kOpRotate, 144, "rotate")                       \
  X(kOpShift, 145, "shift")                         \
  X(kOpPolyEval, 146, "polyEval")                   \
  X(kOpDiag, 147, "diag")                           \
  X(kOpMRow, 148, "mRow")                           \
  X(kOpMRowAdd, 149, "mRowAdd")                     \
  X(kOpRowAdd, 150, "rowAdd")                       \
  X(kOpRef, 151, "ref")                             \
  X(kOpRref, 152, "rref")                           \
  X(kOpStdDev, 153, "stdDev")                       \
  X(kOpVariance, 154, "variance")                   \
  X(kOpSubMat, 155, "subMat")                       \
  X(kOpNorm, 156, "norm")                           \
  X(kOpColNorm, 157, "colNorm")                     \
  X(kOpRowNorm, 158, "rowNorm")                     \
  X(kOpUnitV, 159, "unitV")                         \
  X(kOpEigVl, 160, "eigVl")                         \
  X(kOpEigVc, 161, "eigVc")                         \
  X(kOpLU, 162, "LU")                               \
  X(kOpQR, 163, "QR")                               \
  X(kOpSubList, 164, "subList")                     \
  X(kOpAngle, 165, "angle")                         \
  X(kOpElement, 166, "element")                     \
  X(kOpLcm, 167, "lcm")                             \
  X(kOpConicsForm, 168, "conicsForm")               \
  X(kOpCompToPol, 169, "compToPol")                 \
  X(kOpCompToTrig, 170, "compToTrig")               \
  X(kOpRe, 171, "re")                               \
  X(kOpIm, 172, "im")                               \
  X(kOpSqrt, 173, nullptr)                          \
  X(kOpNotEqual, 174, nullptr)                      \
  X(kOpQuartile1, 175, "Q\xEC\xF1")                 \
  X(kOpQuartile3, 176, "Q\xEC\xF3")                 \
  X(kOpMode, 178, "mode")                           \
  X(kOpApply, 179, "apply")                         \
  X(kOpSelect, 180, "select")                       \
  X(kOpInt, 181, "int")                             \
  X(kOpIntg, 182, "intg")                           \
  X(kOpFrac, 183, "frac")                           \
  /* angle marks */                                 \
  X(kOpDegreeMark, 184, nullptr)                    \
  X(kOpRadianMark, 185, nullptr)                    \
  X(kOpDegreeMarkInExponent, 186, nullptr)          \
  X(kOpRadianMarkInExponent, 187, nullptr)          \
  X(kOpAngleMark, 188, "\xEE\x0B")                  \
  X(kOpDms, 189, "dms")                             \
  X(kOpToDMS, 190, "toDMS")                         \
  X(kOpPropFrac, 191, "propFrac")                   \
  X(kOpToCyl, 192, "toCyl")                         \
  X(kOpToPol, 193, "toPol")                         \
  X(kOpToRect, 194, "toRect")                       \
  X(kOpToSph, 195, "toSph")                         \
  X(kOpNormal, 196, "normal")                       \
  X(kOpRSolve, 197, "rSolve")                       \
  X(kOpPostfixPercent, 198, nullptr)                \
  X(kOpFMin, 199, "fMin")                           \
  X(kOpFMax, 200, "fMax")                           \
  X(kOpFactorOut, 201, "factorOut")                 \
  X(kOpJudge, 202, "judge")                         \
  X(kOpToFrac, 203, "toFrac")                       \
  X(kOpFRound, 204, "fRound")                       \
  X(kOpSRound, 205, "sRound")                       \
  X(kOpPiecewise, 206, "piecewise")                 \
  X(kOpPlotTest, 207, "plotTest")                   \
  X(kOpPxlTest, 208, "pxlTest")                     \
  X(kOpRand, 209, "rand")                           \
  X(kOpStrToExp, 210, "strToExp")                   \
  X(kOpFalse, 211, "FALSE")                         \
  X(kOpTrue, 212, "TRUE")                           \
  X(kOpQualifiedName, 213, nullptr)                 \
  X(kOpRangeAppoint, 214, "rangeAppoint")           \
  X(kOpMove, 215, "move")                           \
  X(kOpCursor, 216, "cursor")                       \
  X(kOpInsert, 217, "insert")                       \
  X(kOpCompleteSqr, 218, "completeSqr")             \
  X(kOpDone, 220, "done")                           \
  X(kOpRandList, 221, "randList")                   \
  /* parsed and printed, passed through unchanged */ \
  X(kOpAnsCommand, 230, "ans")                      \
  X(kOpRclAns, 231, "rclans")                       \
  X(kOpRclAllAns, 232, "rclAllAns")                 \
  X(kOpDiscriminant, 233, "discriminant")           \
  X(kOpQfrm, 234, "qfrm")                           \
  X(kOpTherefore, 235, "therefore")                 \
  X(kOpStore, 236, "\xEE\x0F")                      \
  X(kOpClear, 237, "clear")                         \
  X(kOpClearVarAll, 238, "clearVarAll")             \
  X(kOpDefine, 239, nullptr)                        \
  X(kOpGetVar, 240, "getvar")                       \
  X(kOpGetFunc, 241, "getfunc")                     \
  X(kOpPfe, 243, "pfe")                             \
  X(kOpTest1, 244, "test1")                         \
  X(kOpTest2, 245, "test2")                         \
  X(kOpTest3, 246, "test3")                         \
  X(kOpChangeEqn, 247, "ChangeEqn")                 \
  X(kOpTutorAuto, 248, "TutorAuto")                 \
  X(kOpVerify, 249, "verify")                       \
  X(kOpRandCommand, 250, "rand")                    \
  X(kOpGetSeed, 251, nullptr)                       \
  X(kOpSetSeed, 252, nullptr)                       \
  X(kOpMakeEqn, 253, "MakeEqn")                     \
  X(kOpDEigVc, 254, nullptr)                        \
  X(kOpCall, 255, nullptr)

// The fixed byte type keeps every opcode within 0 to 255, which is why a table of 256 entries can
// be indexed by any opcode without a range check; a code of 256 would not compile. kOpCall already
// holds 255, so a new kind has to use a gap: 86, 177, 219, 222 to 229 and 242 have no entry. A
// variable of this type can still hold such a gap value, so a switch over it needs a default, as
// PrintedName has. The enum is unscoped, so its enumerators convert to integers and can be table
// indexes without a cast.
enum CasOpcode : std::uint8_t {
  // Zero is written by hand because the list starts at 1, so expansions of the list do not see it:
  // PrintedName(0) falls to its default and returns null. The dispatch table gives it neither a
  // handler nor a missing name, so Dispatched() is false for its entry. CasIsLeafOpcode(0) is
  // true, as 0 is below the limit of 4, so the leaf test says that there are no operands to walk,
  // not that the kind is valid. Code that must reject an empty kind has to compare with kOpNone
  // itself.
  kOpNone = 0,  // not a valid kind
// The parameter called name receives the enumerator, not the printed name; that one arrives as
// text and is dropped here, though the macro must still accept it because each entry passes three
// arguments. For example, X(kOpSin, 21, "sin") becomes "kOpSin = 21,". The comma after the last
// entry is allowed in an enumerator list, so kOpCall needs no special treatment. The helper is
// undefined again right after the expansion, which keeps it from leaking into the sources that
// include this header, while CAS_OPCODE_LIST stays defined for them to expand with their own
// macro.
#define CAS_OPCODE_ENUMERATOR(name, code, text) name = code,
  // Values come from the written codes, not from position, so adding or moving an entry leaves the
  // other codes alone. Two entries with the same code would be accepted here, but they would give
  // PrintedName two equal case labels and stop that switch from compiling. A new kind that is to
  // be dispatched also needs a handler set in BuildTable or a place in the missing ranges; with
  // neither, its table entry stays empty and Dispatched() is false. If it is listed as missing
  // with a null name, it needs a label there too, or the error reads "No command yet".
  CAS_OPCODE_LIST(CAS_OPCODE_ENUMERATOR)
#undef CAS_OPCODE_ENUMERATOR
};

// True for the kinds that carry no operands: opcodes up to 4 and 213. Every
// walker uses exactly this test.
constexpr bool CasIsLeafOpcode(unsigned opcode) { return opcode <= 4 || opcode == 213; }
