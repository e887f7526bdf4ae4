#pragma once
// The program editor window: the text of a program item ('G') in a pane
// of the main window. In view mode the text is shown read-only and, when
// the window goes, kept as @APLWORK\prg_mTxt with the item's name in
// @APLWORK\prg_mNam, so that showing prg_mTxt again names the text it
// holds. A missing or unreadable item opens empty in view mode, and so
// does a body longer than the text widget holds (it would be saved cut).
// In editing mode the text is edited in a PrgEditText and written back to
// the item on the save request, the save command, or on closing after a
// "Save changes?" question.
#include <cstdint>
#include <string>

#include "backup/framework/windows/app_work_window.h"

class PrgEditText;
class TextBox;

class PrgEditorWindow : public AppWorkWindow {
 public:
  static constexpr std::uint8_t kTypeCode = 226;
  static constexpr std::uint16_t kVariableManagerId = 1904;
  static constexpr std::uint16_t kMaxTextBytes = 0xF000;  // 61440
  static constexpr std::uint16_t kCloseSignal = 3881;
  static constexpr std::uint16_t kEditId = 3022;
  static constexpr std::uint16_t kSaveCommandId = 3009;
  static constexpr std::uint16_t kSaveRequest = 45;
  static constexpr std::uint16_t kYesId = 1006;
  static constexpr std::uint16_t kCancelId = 1003;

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
  bool Modified() const { return modified_; }
  PrgEditText* EditText() const { return edit_; }

  // When the text was changed: asks "Save changes?"; Yes stores it. 1 when
  // the window is to stay (Cancel, or a store that failed), else 0.
  virtual int AskSave();
  // The question's answer (the id of the button pressed); tests and demos
  // answer it without a modal run. Null asks with the message box.
  using SaveQuestion = std::uint16_t (*)();
  static void SetSaveQuestion(SaveQuestion question);

 private:
  // Keeps the shown text and its name in @APLWORK (view mode).
  void KeepShownText();
  // Stores the edited text with the item's parameter text; 0 or an error.
  int Save();

  char folder_[9] = {};
  char name_[9] = {};
  bool shown_ = false;
  bool viewOnly_ = true;
  bool kept_ = false;
  int kindCode_ = 1;
  std::uint32_t kindWord_ = 0;
  bool modified_ = false;
  bool firstFocus_ = true;
  TextBox* text_ = nullptr;
  PrgEditText* edit_ = nullptr;
};

// Opens the item in view mode in the active pane, replacing an editor
// window shown there. 0; the program core's hook for a text-only program.
int PrgOpenTextView(const char* folder, const char* name);
