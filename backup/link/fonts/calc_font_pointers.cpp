/*
 * Keeps two non-owning font pointers, each atomic by itself, so a reader may see one already
 * changed and the other not.
 */
#include "backup/link/fonts/calc_font_pointers.h"

#include <atomic>

namespace linkfonts {

namespace {
std::atomic<CalcFont*> basicFont{nullptr};
std::atomic<CalcFont*> boldFont{nullptr};
}  // namespace

CalcFont* ModuleBasicFont() { return basicFont.load(); }
CalcFont* ModuleBoldFont() { return boldFont.load(); }

void SetModuleFonts(CalcFont* basic, CalcFont* bold) {
  basicFont.store(basic);
  boldFont.store(bold);
}

}  // namespace linkfonts
