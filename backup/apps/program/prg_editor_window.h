#pragma once
// The program editor window: the text of a program item ('G') in a pane
// of the main window. In view mode the text is shown read-only and, when
// the window goes, kept as @APLWORK\prg_mTxt with the item's name in
// @APLWORK\prg_mNam, so that showing prg_mTxt again names the text it
// holds. A missing or unreadable item opens empty in view mode, and so
// does a body longer than the text widget holds (it would be saved cut).
//
// Editing mode is not built yet: a window asked for it opens in view mode.
#include <cstdint>
#include <string>

#include "backup/framework/windows/app_work_window.h"

class TextBox;

class PrgEditorWindow : public AppWorkWindow {
 public:
  static constexpr std::uint8_t kTypeCode = 226;
  static constexpr std::uint16_t kVariableManagerId = 1904;
  static constexpr std::uint16_t kMaxTextBytes = 0xF000;  // 61440
  static constexpr std::uint16_t kCloseSignal = 3881;

  PrgEditorWindow(const Rect& bounds, AppMainWindow* main, const char* folder, const char* name, bool viewOnly);
  ~PrgEditorWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Resize(const Rect& bounds) override;
  ::StatusBar* CreateStatusBar() override;
  void InitStatusBar(::StatusBar* bar) override;
  void AfterCreateChildren() override;

  bool Shown() const { return shown_; }
  bool ViewOnly() const { return viewOnly_; }
  int KindCode() const { return kindCode_; }
  const char* Folder() const { return folder_; }
  const char* Name() const { return name_; }
  // The text as the window shows it (empty when nothing is shown).
  std::string ShownText() const;
  // What the status bar shows.
  std::string Title() const;

 private:
  // Keeps the shown text and its name in @APLWORK (view mode).
  void KeepShownText();

  char folder_[9] = {};
  char name_[9] = {};
  bool shown_ = false;
  bool viewOnly_ = true;
  bool kept_ = false;
  int kindCode_ = 1;
  std::uint32_t kindWord_ = 0;
  TextBox* text_ = nullptr;
};

// Opens the item in view mode in the active pane, replacing an editor
// window shown there. 0; the program core's hook for a text-only program.
int PrgOpenTextView(const char* folder, const char* name);
