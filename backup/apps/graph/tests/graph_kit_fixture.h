#pragma once
// The screen kit with the calculator's glyphs and a started core (angles
// in radians): the base of the graph window and dialog tests.
#include <gtest/gtest.h>

#include <string>

#include "backup/core/core_startup.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace graphtest {

class GraphKitTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error)) << error;
    ASSERT_NE(SysStartCore(1), 0);
    SysSetSetupFlag(2, 1);
  }
  void TearDown() override {
    kittest::Pump() = nullptr;
    KitTest::TearDown();
    SysStopCore();
    linkfonts::RemoveKitGlyphSource();
  }
};

}  // namespace graphtest
