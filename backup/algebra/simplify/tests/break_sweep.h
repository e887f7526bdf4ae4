#pragma once
// Test helper: runs work once to count its break polls, then again with a
// break raised at poll after poll (every one for short work, evenly spread
// over about 150 stops for long work), the pool reset before each run.
// after(stop, code) checks what must hold however the run ended.

#include <gtest/gtest.h>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

template <class Work, class After>
void SweepBreaks(cas::Engine& engine, Work&& work, After&& after) {
  int polls = 0;
  int stopAt = 0;
  engine.breakPoll = [&] { return ++polls == stopAt; };
  CasResetPool();
  ASSERT_EQ(cas::RunGuarded(work), kCasOk);
  after(0, kCasOk);
  const int total = polls;
  ASSERT_GT(total, 0);
  const int stride = total > 150 ? total / 150 : 1;
  for (stopAt = 1; stopAt <= total; stopAt += stride) {
    polls = 0;
    CasResetPool();
    const CasErrorCode code = cas::RunGuarded(work);
    EXPECT_EQ(code, kCasErrBreak) << "stopped at poll " << stopAt;
    after(stopAt, code);
  }
  engine.breakPoll = nullptr;
}
