#pragma once
// Pasting PC text into the calculator side, from the clipboard or from a
// drop: tabs and line feeds are taken out, the text becomes the GUI
// clipboard text (calculator text) and a paste message pointing at it is
// pushed, whether or not the calculator side waits for input.
#include <string>
#include <string_view>

namespace desktop {

enum class PasteResult {
  kPasted,
  kEmpty,        // nothing left to paste: nothing changed, nothing pushed
  kNotCalcText,  // a character without a calculator form: nothing changed
  kNoGui,        // the widget kit is not running
};

// error (when given) names the offending character's position for
// kNotCalcText.
PasteResult PasteText(std::string_view pcText, std::string* error = nullptr);

}  // namespace desktop
