#pragma once
// The Program application's windows on the widget kit: a started core with
// the program core and its window makers, the calculator's glyphs, and a
// main window on the root. The base of the output, dialog and editor tests.
#include <gtest/gtest.h>

#include <string>

#include "backup/apps/program/prg_program_windows.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/program/prg_core_start.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/screen_kit_fixture.h"
#include "testing/screen_golden.h"

namespace prgtest {

class ProgramWindowTest : public appkit::ScreenKitTest {
 protected:
  void StartOwn() override {
    ASSERT_EQ(PrgStartProgramCore(), 1);
    ASSERT_EQ(PrgInstallProgramWindows(), 1);
  }

  // The calculator screen as it stands, to hold against a golden.
  static testsupport::PaletteImage ScreenImage() {
    const auto& pixels = static_cast<CalcScreen*>(GuiGetScreen())->Pixels();
    testsupport::PaletteImage image;
    image.width = CalcScreen::kWidth;
    image.height = CalcScreen::kHeight;
    image.pixels.assign(pixels.begin(), pixels.end());
    return image;
  }

};

}  // namespace prgtest
