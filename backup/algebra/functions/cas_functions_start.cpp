#include "backup/algebra/functions/cas_angle_marks.h"
#include "backup/algebra/functions/cas_functions_start.h"
#include "backup/algebra/functions/complex/cas_comp_to_pol.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/functions/lists/cas_list_stats.h"
#include "backup/algebra/functions/matrix/cas_matrix_shape.h"
#include "backup/algebra/functions/numeric/cas_int_parts.h"
#include "backup/algebra/functions/numeric/cas_mod.h"
#include "backup/algebra/functions/numeric/cas_round.h"
#include "backup/algebra/functions/matrix/cas_det_inverse.h"
#include "backup/algebra/functions/matrix/cas_echelon.h"
#include "backup/algebra/functions/matrix/cas_eigenvalues.h"
#include "backup/algebra/functions/matrix/cas_lu.h"
#include "backup/algebra/functions/matrix/cas_qr.h"
#include "backup/algebra/functions/matrix/cas_matrix_norms.h"
#include "backup/algebra/functions/matrix/cas_matrix_shape.h"
#include "backup/algebra/functions/matrix/cas_std_dev.h"
#include "backup/algebra/functions/trig/cas_hyperbolic.h"
#include "backup/algebra/functions/trig/cas_trig.h"
#include "backup/algebra/functions/trig/cas_trig_inverse.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"

namespace cas {

void StartFunctions(Engine& engine) {
  RegisterHandler(engine, kOpAngleMark, CasEvalMarkEE0B);
  RegisterHandler(engine, kOpSin, CasEvalSin);
  RegisterHandler(engine, kOpCos, CasEvalCos);
  RegisterHandler(engine, kOpTan, CasEvalTan);
  RegisterHandler(engine, kOpAsin, CasEvalArcSin);
  RegisterHandler(engine, kOpAcos, CasEvalArcCos);
  RegisterHandler(engine, kOpAtan, CasEvalArcTan);
  RegisterHandler(engine, kOpSinh, CasEvalSinh);
  RegisterHandler(engine, kOpCosh, CasEvalCosh);
  RegisterHandler(engine, kOpTanh, CasEvalTanh);
  RegisterHandler(engine, kOpAsinh, CasEvalArcSinh);
  RegisterHandler(engine, kOpAcosh, CasEvalArcCosh);
  RegisterHandler(engine, kOpAtanh, CasEvalArcTanh);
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
  RegisterHandler(engine, kOpNorm, CasEvalNorm);
  RegisterHandler(engine, kOpColNorm, CasEvalColNorm);
  RegisterHandler(engine, kOpRowNorm, CasEvalRowNorm);
  RegisterHandler(engine, kOpVariance, CasEvalVariance);
  RegisterHandler(engine, kOpStdDev, CasEvalStdDev);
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
  RegisterHandler(engine, kOpPercent, CasEvalPercentList);
  RegisterHandler(engine, kOpCompToPol, CasEvalCompToPol);
  RegisterHandler(engine, kOpCompToTrig, CasEvalCompToTrig);
  RegisterHandler(engine, kOpMod, CasEvalMod);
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
}

}  // namespace cas
