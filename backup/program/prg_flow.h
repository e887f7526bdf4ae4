#pragma once
// The statements that steer a running body: the internal block codes the
// compiler makes of If, For, While, Do, Switch, Break and Skip, and
// Return, Stop, Pause and Wait. Installed into the dispatcher by
// PrgInstallFlowHandlers.

#include <cstdint>

void PrgInstallFlowHandlers();

// What Wait does with its seconds, and what Pause leaves: installed by the
// runner and the program screen.
using PrgWaitFn = int (*)(std::int32_t seconds);
void PrgSetWaitHandler(PrgWaitFn wait);
