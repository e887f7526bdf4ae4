// Point evaluation that compiles the text each time and writes the trace
// variables.

#include "backup/apps/graph/view/graph_trace_eval.h"

#include <map>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_engine_slope.h"
#include "backup/apps/graph/view/graph_member_text.h"
#include "backup/apps/graph/view/graph_settled_value.h"
#include "backup/apps/graph/view/graph_slope_quotient.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

// The variable name under which polar text receives its angle; function text uses "x" or "y" and
// parametric text "t".
constexpr char kTraceTheta[] = "\xED\x6E";

// The texts compiled while a scope is open, by text.
struct CompileCache {
  // Owns each compiled block. They come from AppHeapAllocate, so the destructor gives them back
  // through AppHeapRelease; destroying the map alone would leak them.
  std::map<std::string, std::uint8_t*> blocks;
  ~CompileCache() {
    for (auto& entry : blocks) AppHeapRelease(entry.second);
  }
};
// Null while no compile scope is open; EvalText then compiles and releases on every call.
CompileCache* openCache = nullptr;
// A count rather than a flag, so that closing an inner quiet scope does not turn the writes back
// on while an outer one is open.
int quietScopes = 0;

// The trace variables take the point unless a quiet scope is open.
void WriteTrace(std::uint16_t code, const BcdReal& value) {
  if (quietScopes == 0) GraphWriteSystemReal(code, value);
}

// Evaluates text through the open cache when there is one. A text that fails to compile is not
// cached, so each further call compiles it again and reports the error again.
int EvalText(const std::string& text, const char* variable, const BcdReal& argument, int member, BcdReal* value) {
  if (openCache != nullptr) {
    auto found = openCache->blocks.find(text);
    if (found != openCache->blocks.end()) return GraphEvalCompiled(found->second, variable, argument, member, value);
  }
  CasErrorCode code = 0;
  std::uint8_t* compiled = AppCompileFunctionText(text.c_str(), AppHeapAllocate, &code);
  if (compiled == nullptr) {
    // A null block with code 0 still has to read as a failure, so it becomes error 2; returning 0
    // would pass for success.
    BcdMakeError(code != 0 ? code : 2, *value);
    return code != 0 ? code : 2;
  }
  const int result = GraphEvalCompiled(compiled, variable, argument, member, value);
  if (openCache != nullptr) {
    // The cache takes ownership here, even when the evaluation failed: the block itself is good
    // and can serve the next argument.
    openCache->blocks.emplace(text, compiled);
  } else {
    AppHeapRelease(compiled);
  }
  return result;
}

}  // namespace

GraphQuietTraceScope::GraphQuietTraceScope() { ++quietScopes; }

GraphQuietTraceScope::~GraphQuietTraceScope() { --quietScopes; }

// Only the outermost scope creates the cache and sets active_; scopes nested in it share that
// cache, and their destructors leave it alone. The creating scope must therefore be the last to
// end.
GraphCompileScope::GraphCompileScope() {
  if (openCache == nullptr) {
    openCache = new CompileCache();
    active_ = true;
  }
}

GraphCompileScope::~GraphCompileScope() {
  if (!active_) return;
  delete openCache;
  openCache = nullptr;
}

int GraphEvalCompiled(const std::uint8_t* compiled, const char* variable, const BcdReal& argument, int member,
                      BcdReal* value) {
  BcdReal v = argument;
  const CasErrorCode code = CasEvalAtValue(compiled, variable, &v, 0, member);
  if (code != 0) {
    // These codes mean that the point has no value, not that the evaluation broke: the caller gets
    // 0 and an undefined *value, so a 0 result alone does not promise a finite number.
    if (code == 3 || code == 14 || code == 17 || code == 18) {
      BcdMakeUndefined(*value);
      return 0;
    }
    BcdMakeError(code, *value);
    return code;
  }
  // Truth values become numbers, so a text that yields True plots as 1 and one that yields False
  // as 0.
  if (BcdKindOf(v) == BcdKind::True) BcdFromSmallInt(1, v);
  if (BcdKindOf(v) == BcdKind::False) BcdFromSmallInt(0, v);
  *value = v;
  return 0;
}

int GraphTraceFunction(const GraphPlotItem& item, const BcdReal& argument, int member, BcdReal* value) {
  const bool xFunction = (item.flags & kItemX) != 0;
  const int code = EvalText(item.text, xFunction ? "y" : "x", argument, member, value);
  if (code != 0) return code;
  // For x=f(y) the roles swap: argument 2 with value 5 writes 5 to 0xE430 and 2 to 0xE431. An
  // undefined value is written too; only an error leaves both variables as they were.
  WriteTrace(0xE430, xFunction ? *value : argument);
  WriteTrace(0xE431, xFunction ? argument : *value);
  return 0;
}

int GraphTracePolarParam(const GraphPlotItem& item, const BcdReal& t, int member, int angleUnit, BcdReal* x,
                         BcdReal* y, BcdReal* rOut) {
  if (item.IsParametric()) {
    if (const int code = EvalText(item.text, "t", t, member, x); code != 0) return code;
    // If this second text fails, *x already holds the new value, but no trace variable has been
    // touched.
    if (const int code = EvalText(item.secondText, "t", t, member, y); code != 0) return code;
    WriteTrace(0xE435, t);
  } else {
    BcdReal r{};
    if (const int code = EvalText(item.text, kTraceTheta, t, member, &r); code != 0) return code;
    BcdReal c{};
    BcdReal s{};
    graphbcd::CosSin(t, angleUnit, &c, &s);
    *x = r;
    // BcdMul works in place, so *x and *y each start as a copy of r and r itself stays intact for
    // the trace variable and rOut. With r = 2 and a cosine of 0.5, *x becomes 1.
    BcdMul(*x, c);
    *y = r;
    BcdMul(*y, s);
    WriteTrace(0xE433, r);
    WriteTrace(0xE434, t);
    // Set for polar items only; a parametric item leaves *rOut untouched.
    if (rOut != nullptr) *rOut = r;
  }
  WriteTrace(0xE430, *x);
  WriteTrace(0xE431, *y);
  return 0;
}

// Evaluates and writes the plain point first, then settles the value and writes it again. If
// fetching the member's text or settling fails, the trace variables keep the unsettled point.
int GraphTraceFunctionSettled(const GraphPlotItem& item, const BcdReal& argument, int member, BcdReal* value) {
  if (const int code = GraphTraceFunction(item, argument, member, value); code != 0) return code;
  // A list's member reads as the one graph it draws; its text is asked of
  // the engine only where settling may change the value.
  std::string text = GraphEngineText(item.text);
  if ((item.flags & kItemList) != 0) {
    // The cheap tests come first: an undefined value or a text without trigonometry keeps the
    // plain result and spares the call for the member's text.
    if (!graphbcd::Finite(*value) || !GraphTextHasTrig(text)) return 0;
    if (const int code = GraphMemberText(item, member, &text); code != 0) return code;
    if (text.empty()) return 0;
  }
  const bool xFunction = (item.flags & kItemX) != 0;
  if (const int code = GraphSettleTrigValue(text, xFunction ? "y" : "x", argument, value); code != 0) {
    return code;
  }
  // Settling changes only the dependent coordinate, so the argument's variable needs no second
  // write.
  WriteTrace(xFunction ? 0xE430 : 0xE431, *value);
  return 0;
}

int GraphTracePolarParamSettled(const GraphPlotItem& item, const BcdReal& t, int member, int angleUnit, BcdReal* x,
                                BcdReal* y, BcdReal* rOut) {
  // Stays at its initial value for a parametric item, and *rOut receives that at the end, unlike
  // in GraphTracePolarParam.
  BcdReal r{};
  if (const int code = GraphTracePolarParam(item, t, member, angleUnit, x, y, &r); code != 0) return code;
  const bool polar = !item.IsParametric();
  std::string texts[3];
  // Null means nothing to settle: a list member with neither coordinate finite leaves it so, and
  // the plain point stands.
  const char* variable = nullptr;
  if ((item.flags & kItemList) == 0) {
    variable = GraphComponentTexts(item, texts);
  } else if (graphbcd::Finite(*x) || graphbcd::Finite(*y)) {
    // A list's member reads as the one graph it draws, as a function
    // list's does: its own texts settle its point.
    if (const int code = GraphMemberComponentTexts(item, member, texts, &variable); code != 0) return code;
  }
  if (variable != nullptr) {
    if (const int code = GraphSettleParamTexts(texts, variable, polar, t, angleUnit, x, y, polar ? &r : nullptr);
        code != 0)
      return code;
    // The parameter's own variable (0xE434 or 0xE435) is not rewritten, since settling moves r, x
    // and y but not t.
    if (polar) WriteTrace(0xE433, r);
    WriteTrace(0xE430, *x);
    WriteTrace(0xE431, *y);
  }
  if (rOut != nullptr) *rOut = r;
  return 0;
}
