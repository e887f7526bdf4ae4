#pragma once
// StatEditorWindow: the statistics list editor as a work window of the
// main window (widget type 212), holding one StatListEditor.

#include <cstdint>

#include "backup/framework/windows/app_work_window.h"

namespace statwin {

class StatListEditor;

class StatEditorWindow : public AppWorkWindow {
 public:
  static constexpr std::uint8_t kTypeCode = 212;

  // columnCount 0: setup flag 6 decides; the factory passes (0, 1, 1).
  StatEditorWindow(const Rect& bounds, AppMainWindow* owner, int columnCount, int column, int row);

  void Resize(const Rect& bounds) override;
  StatListEditor* Editor() const { return editor_; }

 private:
  StatListEditor* editor_ = nullptr;
};

}  // namespace statwin
