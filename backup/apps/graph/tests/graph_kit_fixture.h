#pragma once
// The screen kit with the calculator's glyphs and a started core (angles
// in radians): the base of the graph window and dialog tests.
#include <gtest/gtest.h>

#include "backup/memstore/system/sys_setup_flags.h"
#include "testing/app_kit_fixture.h"

namespace graphtest {

class GraphKitTest : public appkit::CoreKitTest {
 protected:
  void SetUp() override {
    CoreKitTest::SetUp();
    if (HasFatalFailure()) return;
    SysSetSetupFlag(2, 1);
  }
};

}  // namespace graphtest
