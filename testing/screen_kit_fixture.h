#pragma once
// The screen kit over a started core (degrees) with the calculator's glyphs
// and a main window on the root, for the screen tests of the program and
// statistics windows. What a fixture starts of its own runs between the
// core and the glyphs.
#include <gtest/gtest.h>

#include <string>

#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace appkit {

class ScreenKitTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(SysStartCore(0), 0);
    StartOwn();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error)) << error;
    main = new AppMainWindow(kittest::R(0, 0, 159, 239), 40);
    root->Add(main, 1);
  }
  void TearDown() override {
    KitTest::TearDown();
    linkfonts::RemoveKitGlyphSource();
    SysStopCore();
  }
  // The fixture's own start-up on the running core.
  virtual void StartOwn() {}

  AppMainWindow* main = nullptr;
};

}  // namespace appkit
