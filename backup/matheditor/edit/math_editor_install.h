#pragma once
// Puts the math editor behind the framework's editor table: the empty text
// node, the bounded node reader and the caret box of a math entry. Called
// once the core is up and before the first main window (which creates the
// shared empty node); core stop puts the stand-in back. Answers what
// FwInstallMathEditorServices answers (0: not installed).
[[nodiscard]] int MathEditorInstall();
