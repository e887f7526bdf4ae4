#include "backup/algebra/functions/cas_functions_start.h"

#include "backup/algebra/functions/cas_angle_marks.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"

namespace cas {

void StartFunctions(Engine& engine) {
  RegisterHandler(engine, kOpAngleMark, CasEvalMarkEE0B);
  RegisterHandler(engine, kOpCExpand, CasEvalCExpand);
  RegisterHandler(engine, kOpRe, CasEvalRe);
  RegisterHandler(engine, kOpIm, CasEvalIm);
}

}  // namespace cas
