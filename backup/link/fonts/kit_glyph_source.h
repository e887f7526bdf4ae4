#pragma once
// Gives the widget kit's fonts their glyph shapes from the calculator font
// files (TLBasicFont and TLBoldFont, written by the font generator): the
// kit asks for a character's glyph in the normal or bold face and gets the
// bitmap of that character from the matching file. One thread (the GUI's).
#include <filesystem>
#include <string>

namespace linkfonts {

// Loads both files from the folder and installs them as the kit's glyph
// source (the kit's fonts are rebuilt). False, with the reason in error,
// when a file cannot be read; the kit then keeps its current shapes.
bool InstallKitGlyphSource(const std::filesystem::path& folder, std::string* error = nullptr);

// Takes the source away again (the kit falls back to its plain shapes).
void RemoveKitGlyphSource();

}  // namespace linkfonts
