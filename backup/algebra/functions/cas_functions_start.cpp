/*
 * Fills an engine's handler table for the function library: each line ties one opcode to the
 * function that evaluates it. Nothing is evaluated here; the handlers are only passed on as
 * functions, and they run later, when the engine meets their opcodes. No opcode is listed twice
 * and no handler serves two opcodes, so no entry here replaces another. CasEvalNoSimplify does not
 * go through this list: it names the few opcodes it evaluates in its own code and returns the
 * others in the shape they had.
 */
#include "backup/algebra/functions/angles/cas_angle_marks.h"
#include "backup/algebra/functions/angles/cas_dms.h"
#include "backup/algebra/functions/cas_functions_start.h"
#include "backup/algebra/functions/combinatorics/cas_factorial.h"
#include "backup/algebra/functions/complex/cas_conjugate.h"
#include "backup/algebra/functions/coords/cas_coord_convert.h"
#include "backup/algebra/functions/random/cas_rand.h"
#include "backup/algebra/functions/vectors/cas_vector_commands.h"
#include "backup/algebra/functions/complex/cas_comp_to_pol.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/functions/forms/cas_complete_sqr.h"
#include "backup/algebra/functions/lists/cas_list_edit.h"
#include "backup/algebra/functions/lists/cas_list_order_stats.h"
#include "backup/algebra/functions/lists/cas_list_sort.h"
#include "backup/algebra/functions/lists/cas_seq.h"
#include "backup/algebra/functions/lists/cas_list_stats.h"
#include "backup/algebra/functions/matrix/cas_matrix_shape.h"
#include "backup/algebra/functions/numeric/cas_int_parts.h"
#include "backup/algebra/functions/numeric/cas_mod.h"
#include "backup/algebra/functions/numeric/cas_round.h"
#include "backup/algebra/functions/matrix/cas_det_inverse.h"
#include "backup/algebra/functions/matrix/cas_echelon.h"
#include "backup/algebra/functions/matrix/cas_eigenvalues.h"
#include "backup/algebra/functions/matrix/cas_eigenvectors.h"
#include "backup/algebra/functions/matrix/cas_matrix_build.h"
#include "backup/algebra/functions/matrix/cas_row_ops.h"
#include "backup/algebra/functions/matrix/cas_lu.h"
#include "backup/algebra/functions/matrix/cas_qr.h"
#include "backup/algebra/functions/matrix/cas_matrix_norms.h"
#include "backup/algebra/functions/matrix/cas_matrix_shape.h"
#include "backup/algebra/functions/matrix/cas_std_dev.h"
#include "backup/algebra/functions/trig/cas_hyperbolic.h"
#include "backup/algebra/functions/trig/cas_trig.h"
#include "backup/algebra/functions/trig/cas_trig_inverse.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/functions/editing/cas_abs_expand.h"
#include "backup/algebra/functions/editing/cas_and_connect.h"
#include "backup/algebra/functions/editing/cas_expression_cursor.h"
#include "backup/algebra/functions/editing/cas_insert.h"
#include "backup/algebra/functions/editing/cas_relation_sides.h"
#include "backup/algebra/functions/editing/cas_replace_arrange.h"
#include "backup/algebra/functions/editing/cas_str_to_exp.h"
#include "backup/algebra/functions/editing/cas_substitute_commands.h"
#include "backup/algebra/functions/truth/cas_graph_tests.h"
#include "backup/algebra/functions/truth/cas_truth_commands.h"
#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"

namespace cas {

// All entries go to the engine passed in, so a second engine needs its own call. No registration
// reports back here. A new function needs its header included above and one line below, with an
// opcode that is not in the list yet.
void StartFunctions(Engine& engine) {
  // This binds the angle mark to CasEvalPolarMark. CasEvalMarkEE0B accepts the same opcode but is
  // a different function, so a change to that one does not alter what is registered here.
  RegisterHandler(engine, kOpAngleMark, CasEvalPolarMark);
  RegisterHandler(engine, kOpSin, CasEvalSin);
  RegisterHandler(engine, kOpCos, CasEvalCos);
  RegisterHandler(engine, kOpTan, CasEvalTan);
  // The opcodes use the short names and the handlers the long ones, here and for the inverse
  // hyperbolic functions: kOpAsin goes with CasEvalArcSin, kOpAsinh with CasEvalArcSinh. Search
  // for both spellings when tracing a function.
  RegisterHandler(engine, kOpAsin, CasEvalArcSin);
  RegisterHandler(engine, kOpAcos, CasEvalArcCos);
  RegisterHandler(engine, kOpAtan, CasEvalArcTan);
  RegisterHandler(engine, kOpSinh, CasEvalSinh);
  RegisterHandler(engine, kOpCosh, CasEvalCosh);
  RegisterHandler(engine, kOpTanh, CasEvalTanh);
  RegisterHandler(engine, kOpAsinh, CasEvalArcSinh);
  RegisterHandler(engine, kOpAcosh, CasEvalArcCosh);
  RegisterHandler(engine, kOpAtanh, CasEvalArcTanh);
  // A matrix is a node with an opcode of its own, and its rows carry the same opcode, as
  // CasMatrixGetElement requires. This one entry therefore stands for whole matrices, for their
  // rows and for bare row vectors that CasWrapRowVectors has not wrapped.
  RegisterHandler(engine, kOpMatrix, CasEvalMatrix);
  RegisterHandler(engine, kOpTrn, CasEvalTrn);
  RegisterHandler(engine, kOpDim, CasEvalDim);
  RegisterHandler(engine, kOpIdent, CasEvalIdent);
  RegisterHandler(engine, kOpColDim, CasEvalColDim);
  RegisterHandler(engine, kOpRowDim, CasEvalRowDim);
  RegisterHandler(engine, kOpDiag, CasEvalDiag);
  RegisterHandler(engine, kOpDet, CasEvalDet);
  RegisterHandler(engine, kOpRef, CasEvalRef);
  RegisterHandler(engine, kOpRref, CasEvalRref);
  RegisterHandler(engine, kOpLU, CasEvalLU);
  RegisterHandler(engine, kOpQR, CasEvalQR);
  RegisterHandler(engine, kOpEigVl, CasEvalEigVl);
  RegisterHandler(engine, kOpEigVc, CasEvalEigVc);
  // The handler's name differs in case from the opcode's, so a case-sensitive search for one
  // misses the other.
  RegisterHandler(engine, kOpDEigVc, CasEvalDeigvc);
  RegisterHandler(engine, kOpAugment, CasEvalAugment);
  RegisterHandler(engine, kOpFill, CasEvalFill);
  RegisterHandler(engine, kOpMatToList, CasEvalMatToList);
  RegisterHandler(engine, kOpListToMat, CasEvalListToMat);
  RegisterHandler(engine, kOpSubMat, CasEvalSubMat);
  RegisterHandler(engine, kOpSwap, CasEvalSwap);
  RegisterHandler(engine, kOpMRow, CasEvalMRow);
  RegisterHandler(engine, kOpMRowAdd, CasEvalMRowAdd);
  RegisterHandler(engine, kOpRowAdd, CasEvalRowAdd);
  RegisterHandler(engine, kOpNorm, CasEvalNorm);
  RegisterHandler(engine, kOpColNorm, CasEvalColNorm);
  RegisterHandler(engine, kOpRowNorm, CasEvalRowNorm);
  RegisterHandler(engine, kOpVariance, CasEvalVariance);
  RegisterHandler(engine, kOpStdDev, CasEvalStdDev);
  // The commands on complex values are spread over the list: cExpand, Re and Im here, the polar
  // and trigonometric forms further down, and the conjugate and angle near the vector commands.
  // The node kinds made by CasMakeComplexForm, kOpComplex and kOpSymbolicComplex, have no entry in
  // this list.
  RegisterHandler(engine, kOpCExpand, CasEvalCExpand);
  RegisterHandler(engine, kOpRe, CasEvalRe);
  RegisterHandler(engine, kOpIm, CasEvalIm);
  RegisterHandler(engine, kOpMax, CasEvalMax);
  RegisterHandler(engine, kOpMin, CasEvalMin);
  RegisterHandler(engine, kOpMean, CasEvalMean);
  RegisterHandler(engine, kOpSumList, CasEvalSumList);
  RegisterHandler(engine, kOpProdList, CasEvalProdList);
  RegisterHandler(engine, kOpCuml, CasEvalCuml);
  RegisterHandler(engine, kOpDeltaList, CasEvalDeltaList);
  // The opcode says only percent, but the handler bound to it is the one named for lists.
  RegisterHandler(engine, kOpPercent, CasEvalPercentList);
  RegisterHandler(engine, kOpCompToPol, CasEvalCompToPol);
  RegisterHandler(engine, kOpCompToTrig, CasEvalCompToTrig);
  RegisterHandler(engine, kOpMod, CasEvalMod);
  // Int and Intg are separate opcodes with a handler each, so a change to one is not picked up by
  // the other through this table.
  RegisterHandler(engine, kOpInt, CasEvalInt);
  RegisterHandler(engine, kOpIntg, CasEvalIntg);
  RegisterHandler(engine, kOpFrac, CasEvalFrac);
  RegisterHandler(engine, kOpPropFrac, CasEvalPropFrac);
  RegisterHandler(engine, kOpFRound, CasEvalFRound);
  RegisterHandler(engine, kOpSRound, CasEvalSRound);
  RegisterHandler(engine, kOpTCollect, CasEvalTCollect);
  RegisterHandler(engine, kOpTExpand, CasEvalTExpand);
  RegisterHandler(engine, kOpExpToTrig, CasEvalExpToTrig);
  RegisterHandler(engine, kOpTrigToExp, CasEvalTrigToExp);
  // The single entry made with RegisterModeHandler instead of RegisterHandler. Keep that
  // difference when lines are moved or copied, since a neighbouring line is not a model for this
  // one.
  RegisterModeHandler(engine, kOpCompleteSqr, CasEvalCompleteSqr);
  RegisterHandler(engine, kOpSeq, CasEvalSeq);
  RegisterHandler(engine, kOpSubList, CasEvalSubList);
  RegisterHandler(engine, kOpRotate, CasEvalRotate);
  RegisterHandler(engine, kOpShift, CasEvalShift);
  RegisterHandler(engine, kOpNewList, CasEvalNewList);
  RegisterHandler(engine, kOpPolyEval, CasEvalPolyEval);
  RegisterHandler(engine, kOpSortA, CasEvalSortA);
  RegisterHandler(engine, kOpSortD, CasEvalSortD);
  RegisterHandler(engine, kOpMedian, CasEvalMedian);
  // The quartile opcodes are spelled out while their handlers are CasEvalQ1 and CasEvalQ3.
  RegisterHandler(engine, kOpQuartile1, CasEvalQ1);
  RegisterHandler(engine, kOpQuartile3, CasEvalQ3);
  RegisterHandler(engine, kOpMode, CasEvalMode);
  RegisterHandler(engine, kOpDegreeMark, CasEvalDegreeMark);
  RegisterHandler(engine, kOpRadianMark, CasEvalRadianMark);
  // A degree or radian mark inside an exponent has its own opcode and handler, apart from the
  // plain marks above. A change to how a mark is evaluated may need to be made in both pairs.
  RegisterHandler(engine, kOpDegreeMarkInExponent, CasEvalExponentDegreeMark);
  RegisterHandler(engine, kOpRadianMarkInExponent, CasEvalExponentRadianMark);
  RegisterHandler(engine, kOpToRect, CasEvalToRect);
  RegisterHandler(engine, kOpToPol, CasEvalToPol);
  RegisterHandler(engine, kOpToCyl, CasEvalToCyl);
  RegisterHandler(engine, kOpToSph, CasEvalToSph);
  RegisterHandler(engine, kOpFactorial, CasEvalFactorial);
  RegisterHandler(engine, kOpNCr, CasEvalNCr);
  RegisterHandler(engine, kOpNPr, CasEvalNPr);
  RegisterHandler(engine, kOpRand, CasEvalRand);
  RegisterHandler(engine, kOpRandList, CasEvalRandList);
  // Two opcodes that are easy to confuse: kOpDms and kOpToDMS, the latter with a handler spelled
  // CasEvalToDms. Swapping the handlers would still compile if their signatures agree, so check
  // each pair by name.
  RegisterHandler(engine, kOpDms, CasEvalDms);
  RegisterHandler(engine, kOpToDMS, CasEvalToDms);
  RegisterHandler(engine, kOpConjg, CasEvalConjg);
  RegisterHandler(engine, kOpDotP, CasEvalDotP);
  RegisterHandler(engine, kOpCrossP, CasEvalCrossP);
  RegisterHandler(engine, kOpUnitV, CasEvalUnitV);
  RegisterHandler(engine, kOpAngle, CasEvalAngle);
  RegisterHandler(engine, kOpJudge, CasEvalJudge);
  RegisterHandler(engine, kOpPiecewise, CasEvalPiecewise);
  // From here on the entries are mostly commands that edit an expression, such as taking one side,
  // replacing or substituting, and not functions that compute a value.
  RegisterHandler(engine, kOpExchange, CasEvalExchange);
  RegisterHandler(engine, kOpGetLeft, CasEvalGetLeft);
  RegisterHandler(engine, kOpGetRight, CasEvalGetRight);
  RegisterHandler(engine, kOpAbsExpand, CasEvalAbsExpand);
  RegisterHandler(engine, kOpAndConnect, CasEvalAndConnect);
  RegisterHandler(engine, kOpArrange, CasEvalArrange);
  RegisterHandler(engine, kOpReplace, CasEvalReplace);
  RegisterHandler(engine, kOpRewrite, CasEvalRewrite);
  RegisterHandler(engine, kOpEliminate, CasEvalEliminate);
  RegisterHandler(engine, kOpSubstitute, CasEvalSubstitute);
  RegisterHandler(engine, kOpInvert, CasEvalInvert);
  RegisterHandler(engine, kOpStrToExp, CasEvalStrToExp);
  RegisterHandler(engine, kOpPlotTest, CasEvalPlotTest);
  RegisterHandler(engine, kOpPxlTest, CasEvalPxlTest);
  RegisterHandler(engine, kOpSelect, CasEvalSelect);
  RegisterHandler(engine, kOpMove, CasEvalMove);
  RegisterHandler(engine, kOpCursor, CasEvalCursor);
  RegisterHandler(engine, kOpInsert, CasEvalInsert);
}

}  // namespace cas
