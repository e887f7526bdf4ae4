#pragma once
// A started core with the math editor installed (its empty node made), the
// base of the tests whose windows hold math entry lines; the editor's
// services are taken down again before the core stops.
#include <gtest/gtest.h>

#include "backup/framework/editor_interface.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "testing/app_kit_fixture.h"

namespace graphtest {

class EditorKitTest : public appkit::CoreKitTest {
 protected:
  void SetUp() override {
    CoreKitTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(MathEditorInstall(), 1);
    MathEmptyNodeCreate();
  }
  void BeforeCoreStops() override {
    MathEmptyNodeRelease();
    FwResetMathEditorServices();
  }
};

}  // namespace graphtest
