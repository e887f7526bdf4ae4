#pragma once
// A scripted driver for whole-screen tests and demonstrations: it stands
// in for the platform pump, so it runs whenever the kit's queue is empty
// (modal loops included, so one script covers dialogs), and each time it
// carries out steps until one of them has queued input.
//
// Script lines (blank lines and lines starting with # are skipped):
//   tap X Y                 press and release at a point
//   press X Y | move X Y | release X Y
//   drag X1 Y1 X2 Y2 [N]    press, N moves (default 4) along the line, release
//   key CODE [MODS]         CODE: a number, a single character, or one of
//                           enter esc tab backspace delete left right up down
//                           home end pageup pagedown menu close; MODS:
//                           a number or names joined by + (shift ctrl alt)
//   type TEXT               one key per byte of the rest of the line
//   command ID [CODE]       a front end's command (see SetCommandTranslator);
//                           otherwise a message of type ID (and code), no target
//   tick N                  N periods of the kit's timer
//   snapshot NAME           compare the screen with golden NAME.png
//   expect focus ID         the focused widget has that id
//   expect text ID TEXT     the widget with that id shows TEXT (rest of line)
//   expect clipboard TEXT   the GUI clipboard holds TEXT ("" for none)
//   quit                    the platform's quit message
// One thread: the one that runs the GUI loops.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backup/widgets/gui_message.h"

class Widget;

class GuiScript {
 public:
  struct Options {
    std::string goldenDir;  // where NAME.png goldens live
    std::string outputDir;  // where actual and difference images go on a mismatch
    // Write the screen as the golden instead of comparing (also with the
    // environment variable ROMWRIGHT_UPDATE_GOLDENS or GUI_SCRIPT_REWRITE_GOLDENS
    // set to 1); review a rewritten golden before committing it.
    bool rewriteGoldens = false;
  };

  // The screen's pixels (palette indices, row by row), its width and height;
  // false when there is no screen.
  using ScreenReader = std::function<bool(std::vector<std::uint8_t>* pixels, int* width, int* height)>;

  explicit GuiScript(Options options);
  ~GuiScript();
  GuiScript(const GuiScript&) = delete;
  GuiScript& operator=(const GuiScript&) = delete;

  // Parses the script; false with "line N: reason" in error.
  bool Load(const std::string& text, std::string* error);
  bool LoadFile(const std::string& path, std::string* error);

  // Becomes the queue's pump (the previous one comes back when the driver
  // is destroyed or Detach runs).
  void Attach();
  void Detach();

  // Carries out steps until one queues input or the script ends; at the
  // end the driver posts quit once, so a waiting loop cannot hang.
  void RunOnce();

  bool Finished() const { return next_ >= steps_.size(); }
  const std::vector<std::string>& Failures() const { return failures_; }
  const std::vector<std::string>& Snapshots() const { return snapshots_; }
  void SetScreenReader(ScreenReader reader) { reader_ = std::move(reader); }
  // Reads the text a widget shows when the widget has no text of the kit's
  // own (a control of a higher layer); false when it cannot read that widget.
  using TextReader = std::function<bool(Widget* widget, std::string* text)>;
  void SetTextReader(TextReader reader) { textReader_ = std::move(reader); }
  // Turns a front end's command id into the message it pushes (a keypad
  // key, an edit command); false when the id is not one of its commands.
  using CommandTranslator = std::function<bool(long id, GuiMessage* message)>;
  void SetCommandTranslator(CommandTranslator translator) { translator_ = std::move(translator); }

  // PNG of palette indices: write and read (8-bit palette images).
  static bool WriteIndexPng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width, int height,
                            std::string* error);
  static bool ReadIndexPng(const std::string& path, std::vector<std::uint8_t>* pixels, int* width, int* height,
                           std::string* error);

 private:
  struct Step {
    int line = 0;
    std::string verb;
    std::vector<long> numbers;
    std::string text;
  };
  bool Parse(const std::string& line, int number, Step* step, std::string* error);
  void Run(const Step& step);
  void Snapshot(const Step& step);
  void Fail(const Step& step, const std::string& what);

  Options options_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool quitPosted_ = false;
  bool attached_ = false;
  std::vector<std::string> failures_;
  std::vector<std::string> snapshots_;
  ScreenReader reader_;
  TextReader textReader_;
  CommandTranslator translator_;
};
