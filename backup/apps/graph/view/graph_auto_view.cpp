// The automatic-view hook and its default.

#include "backup/apps/graph/view/graph_auto_view.h"

#include "backup/apps/graph/view/graph_view.h"
#include "backup/core/core_stop_resets.h"

namespace {

constexpr int kNoAutoView = 85;

int DefaultAutoView(GraphView& view) {
  view.Owner().ShowError(kNoAutoView);
  return 1;
}

// Null stands for DefaultAutoView.
GraphAutoViewFn installed = nullptr;

}  // namespace

int GraphRunAutoView(GraphView& view) { return (installed != nullptr ? installed : DefaultAutoView)(view); }

int GraphInstallAutoView(GraphAutoViewFn fn) {
  // The reset is registered before the pointer changes, so no routine is installed that core stop
  // would not remove; on failure the earlier routine stays in place.
  if (SysAddStopReset(GraphResetAutoView) == 0) return 0;
  installed = fn;
  return 1;
}

void GraphResetAutoView() { installed = nullptr; }
