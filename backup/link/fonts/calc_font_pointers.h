#pragma once
// The module's two calculator fonts, basic and bold: the exchange document
// that owns them publishes them here while it lives, and the dialogs draw
// with the basic one. Null when none is published. Any thread may read;
// the owner sets and clears them.

class CalcFont;

namespace linkfonts {

CalcFont* ModuleBasicFont();
CalcFont* ModuleBoldFont();
void SetModuleFonts(CalcFont* basic, CalcFont* bold);

}  // namespace linkfonts
