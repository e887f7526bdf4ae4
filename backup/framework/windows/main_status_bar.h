#pragma once
// The Main application's status bar: four fixed fields showing the modes
// that decide how the next line is evaluated: algebra or assistant (id 1),
// standard or decimal (id 2, empty in assistant mode), real or complex
// (id 3) and the angle unit (id 4), in the current language.
#include "backup/widgets/status_bar.h"

class MainStatusBar : public StatusBar {
 public:
  MainStatusBar();
  ~MainStatusBar() override = default;

  // Reads the engine's modes into the four fields. In assistant mode the
  // engine is set back to Standard (decimal mode 0).
  void Update();

  void SetField1(const char* text) { SetFieldText(1, text); }
  void SetField2(const char* text) { SetFieldText(2, text); }
  void SetField3(const char* text) { SetFieldText(3, text); }
  void SetField4(const char* text) { SetFieldText(4, text); }
};
