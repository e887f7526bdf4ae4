/*
 * Parses a text script into steps and feeds them to the GUI as the message queue's pump. Load
 * turns every line into a step or rejects the script, Attach hooks the driver into the queue, and
 * each pump call enters RunOnce, which runs steps until one leaves messages pending. Input steps
 * push messages, while the expect and snapshot steps inspect the root, its widgets and the screen
 * once the earlier input has been consumed. Mismatches are collected as failures and the script
 * goes on. Snapshots are compared with golden palette PNGs, which libpng reads here.
 */
#include "backup/widgets/gui_script.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/text_mixin.h"

namespace {

// The attached script. The pump hook is a plain function with no context argument, so this pointer
// tells it which driver to run; it is null when none is attached.
GuiScript* current = nullptr;

// libpng's errors end up in our own messages; nothing is printed.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

void PumpCurrent() {
  if (current != nullptr) current->RunOnce();
}

// Named keys and their codes. ParseKey searches these before it tries a single character or a
// number, and the match is case-sensitive.
struct KeyName {
  const char* name;
  std::uint16_t code;
};
constexpr KeyName kKeys[] = {{"enter", 13},   {"esc", 27},     {"tab", 9},      {"backspace", 8}, {"delete", 600},
                             {"home", 602},   {"end", 603},    {"pageup", 604}, {"pagedown", 605}, {"up", 606},
                             {"down", 607},   {"left", 608},   {"right", 609},  {"menu", 650},     {"close", 653}};

// Base 0 lets strtol take decimal, hex and octal, so "16", "0x10" and "020" all give 16. The out
// value is written only on success.
bool ParseNumber(const std::string& word, long* out) {
  // An empty word has to be refused here: strtol would consume nothing, leave end at the
  // terminator and so pass the test below as 0.
  if (word.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a stale value would make a
  // good number fail.
  errno = 0;
  const long v = std::strtol(word.c_str(), &end, 0);
  if (errno != 0 || end == nullptr || *end != '\0') return false;
  *out = v;
  return true;
}

// Tries a key name, then a single character, then a number. The order matters for digits: "5" is
// the character with code 53, while "13" is code 13, the same as "enter".
bool ParseKey(const std::string& word, long* code) {
  for (const KeyName& k : kKeys) {
    if (word == k.name) {
      *code = k.code;
      return true;
    }
  }
  // The cast to unsigned char keeps a byte above 127 positive, so it gives a code from 128 to 255.
  if (word.size() == 1) {
    *code = static_cast<unsigned char>(word[0]);
    return true;
  }
  return ParseNumber(word, code) && *code >= 0 && *code <= 0xFFFF;
}

// Takes a number as the raw bits, or names whose bits are combined: "shift+ctrl" gives 0x03 | 0x04
// = 0x07. An unknown or empty name between plus signs rejects the whole word.
bool ParseModifiers(const std::string& word, long* bits) {
  if (ParseNumber(word, bits)) return *bits >= 0;
  *bits = 0;
  std::stringstream parts(word);
  std::string part;
  while (std::getline(parts, part, '+')) {
    if (part == "shift") {
      *bits |= 0x03;
    } else if (part == "ctrl") {
      *bits |= 0x04;
    } else if (part == "alt") {
      *bits |= 0x08;
    } else {
      return false;
    }
  }
  return true;
}

// The rest of the line after `words` words, without the space before it.
std::string RestAfter(const std::string& line, int words) {
  std::size_t i = 0;
  for (int w = 0; w < words; ++w) {
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && line[i] != ' ') ++i;
  }
  // Only one separating space is dropped, so further spaces belong to the text. A pair of
  // enclosing quotes is then removed, which lets a script write an empty text as "" or keep spaces
  // at the ends.
  if (i < line.size() && line[i] == ' ') ++i;
  std::string rest = line.substr(i);
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
  return rest;
}

// The screen reader used until SetScreenReader replaces it. It copies the calculator screen's
// pixels, so later drawing does not alter a snapshot being compared.
bool DefaultReader(std::vector<std::uint8_t>* pixels, int* width, int* height) {
  CalcScreen* screen = GuiGetCalcScreen();
  if (screen == nullptr) return false;
  const auto& p = screen->Pixels();
  pixels->assign(p.begin(), p.end());
  *width = CalcScreen::kWidth;
  *height = CalcScreen::kHeight;
  return true;
}

Widget* FindWidget(std::uint16_t id) {
  GuiRoot* root = GuiGetRoot();
  return root != nullptr ? root->FindById(id, 1) : nullptr;
}

}  // namespace

// The environment can only switch rewriting on: any value other than exactly "1" leaves the option
// as the caller set it.
GuiScript::GuiScript(Options options) : options_(std::move(options)), reader_(&DefaultReader) {
  for (const char* name : {"GUI_SCRIPT_REWRITE_GOLDENS", "ROMWRIGHT_UPDATE_GOLDENS"}) {
    const char* rewrite = std::getenv(name);
    if (rewrite != nullptr && std::strcmp(rewrite, "1") == 0) options_.rewriteGoldens = true;
  }
}

// Detaching here keeps the pump hook from calling into a destroyed script.
GuiScript::~GuiScript() { Detach(); }

// The script must stay alive while attached, since only a raw pointer to it is kept. Attaching a
// second script takes the pump over from the first.
void GuiScript::Attach() {
  current = this;
  attached_ = true;
  MessageQueue::SetPumpHook(&PumpCurrent);
}

void GuiScript::Detach() {
  if (!attached_) return;
  attached_ = false;
  // If another script has attached since, the hook now serves that one and must be left in place.
  if (current == this) {
    current = nullptr;
    MessageQueue::SetPumpHook(nullptr);
  }
}

bool GuiScript::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error != nullptr) *error = "Cannot read the script " + path + ".";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Load(text.str(), error);
}

// Steps are gathered in a local list and moved in only when every line has parsed, so a bad script
// leaves the loaded one and its position untouched. Failures and snapshot names from earlier runs
// are kept.
bool GuiScript::Load(const std::string& text, std::string* error) {
  std::vector<Step> steps;
  std::stringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // script's text.
    ++number;
    // Removes the CR that a file with CRLF line ends leaves behind; otherwise it would become part
    // of a text to type or expect.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#') continue;
    line = line.substr(first);
    Step step;
    std::string why;
    if (!Parse(line, number, &step, &why)) {
      if (error != nullptr) *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    steps.push_back(std::move(step));
  }
  steps_ = std::move(steps);
  next_ = 0;
  quitPosted_ = false;
  return true;
}

// Checks the word count and the values for each verb, so that Run can index a step's numbers
// without testing them again. A new verb needs a branch both here and in Run.
bool GuiScript::Parse(const std::string& line, int number, Step* step, std::string* error) {
  std::stringstream in(line);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  step->line = number;
  step->verb = words[0];
  const std::string& verb = words[0];
  // Collects the words after the verb as numbers, with a count between min and max. The range
  // spans signed and unsigned 16-bit values, because the same check serves coordinates and message
  // ids. It appends, so the step must arrive with no numbers.
  auto numbers = [&](std::size_t min, std::size_t max) {
    if (words.size() - 1 < min || words.size() - 1 > max) {
      *error = "\"" + verb + "\" takes " + std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
               " numbers";
      return false;
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
      long v;
      if (!ParseNumber(words[i], &v) || v < -32768 || v > 65535) {
        *error = "\"" + words[i] + "\" is not a number";
        return false;
      }
      step->numbers.push_back(v);
    }
    return true;
  };
  if (verb == "tap" || verb == "press" || verb == "move" || verb == "release") return numbers(2, 2);
  if (verb == "drag") return numbers(4, 5);
  if (verb == "tick") return numbers(1, 1);
  if (verb == "command") return numbers(1, 2);
  if (verb == "quit") return numbers(0, 0);
  if (verb == "key") {
    long code = 0, mods = 0;
    if (words.size() < 2 || words.size() > 3 || !ParseKey(words[1], &code)) {
      *error = "\"key\" takes a key code or name and optional modifiers";
      return false;
    }
    if (words.size() == 3 && !ParseModifiers(words[2], &mods)) {
      *error = "\"" + words[2] + "\" names no modifiers";
      return false;
    }
    step->numbers = {code, mods};
    return true;
  }
  if (verb == "type") {
    step->text = RestAfter(line, 1);
    if (step->text.empty()) {
      *error = "\"type\" needs a text";
      return false;
    }
    return true;
  }
  if (verb == "snapshot") {
    // The name becomes part of file names in the golden and output directories, so a slash is
    // refused to keep it from naming another directory.
    if (words.size() != 2 || words[1].find('/') != std::string::npos) {
      *error = "\"snapshot\" takes one plain name";
      return false;
    }
    step->text = words[1];
    return true;
  }
  if (verb == "expect") {
    if (words.size() < 2) {
      *error = "\"expect\" needs focus, text or clipboard";
      return false;
    }
    // The second word joins the verb, as in "expect focus". Run selects its branch by this joined
    // form, and failure messages show it.
    step->verb = "expect " + words[1];
    long id = 0;
    if (words[1] == "focus") {
      if (words.size() != 3 || !ParseNumber(words[2], &id)) {
        *error = "\"expect focus\" takes a widget id";
        return false;
      }
      step->numbers = {id};
      return true;
    }
    if (words[1] == "text") {
      if (words.size() < 3 || !ParseNumber(words[2], &id)) {
        *error = "\"expect text\" takes a widget id and a text";
        return false;
      }
      step->numbers = {id};
      step->text = RestAfter(line, 3);
      return true;
    }
    if (words[1] == "clipboard") {
      step->text = RestAfter(line, 2);
      return true;
    }
    *error = "\"expect " + words[1] + "\" is not known";
    return false;
  }
  *error = "\"" + verb + "\" is not a step";
  return false;
}

// Records the failure without stopping, so one run can report several mismatches.
void GuiScript::Fail(const Step& step, const std::string& what) {
  failures_.push_back("line " + std::to_string(step.line) + " (" + step.verb + "): " + what);
}

void GuiScript::RunOnce() {
  MessageQueue* queue = GuiGetMessageQueue();
  if (queue == nullptr) return;
  // Stops as soon as messages are pending so that the GUI loop can handle them before the next
  // step. With "tap 10 10" followed by "expect focus 5", the first call queues the pen messages
  // and returns, and the expectation runs in a later call. Steps that queue nothing run on within
  // the same call.
  while (next_ < steps_.size()) {
    // The position advances before the step runs, so a nested call to RunOnce would go on with the
    // following step instead of repeating this one.
    Run(steps_[next_++]);
    if (queue->PendingCount() > 0) return;
  }
  if (queue->PendingCount() > 0) return;
  // The flag records only the quit posted here. A "quit" step does not set it, so a loop that
  // still pumps after the script's own quit gets this one as well.
  if (!quitPosted_) {
    quitPosted_ = true;
    GuiMessage quit;
    quit.type = GuiMessage::kQuit;
    queue->Push(quit);
    return;
  }
  // Still waiting after the quit: end every loop there is.
  queue->SetQuitFlag(1);
}

// Relies on RunOnce having found a queue and on Parse having checked the numbers. The root may be
// null, which the expect steps handle.
void GuiScript::Run(const Step& step) {
  MessageQueue* queue = GuiGetMessageQueue();
  GuiRoot* root = GuiGetRoot();
  auto point = [&](std::uint16_t type, long x, long y) {
    queue->Push(GuiMessage::Point(type, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
  };
  const auto& n = step.numbers;
  if (step.verb == "tap") {
    point(GuiMessage::kPenDown, n[0], n[1]);
    point(GuiMessage::kPenUp, n[0], n[1]);
  } else if (step.verb == "press") {
    point(GuiMessage::kPenDown, n[0], n[1]);
  } else if (step.verb == "move") {
    point(GuiMessage::kPenMove, n[0], n[1]);
  } else if (step.verb == "release") {
    point(GuiMessage::kPenUp, n[0], n[1]);
  } else if (step.verb == "drag") {
    // The moves divide the line evenly and end on the target. "drag 10 20 50 40" uses the default
    // 4 and moves to (20,25), (30,30), (40,35) and (50,40). With a count of 0 the loop is skipped,
    // so nothing is divided by zero.
    const long moves = n.size() > 4 ? n[4] : 4;
    point(GuiMessage::kPenDown, n[0], n[1]);
    for (long i = 1; i <= moves; ++i) {
      point(GuiMessage::kPenMove, n[0] + (n[2] - n[0]) * i / moves, n[1] + (n[3] - n[1]) * i / moves);
    }
    point(GuiMessage::kPenUp, n[2], n[3]);
  } else if (step.verb == "key") {
    queue->Push(GuiMessage::Key(static_cast<std::uint16_t>(n[0]), static_cast<std::uint32_t>(n[1])));
  } else if (step.verb == "type") {
    // Iterating as unsigned char keeps bytes above 127 from turning into negative key codes.
    for (unsigned char c : step.text) queue->Push(GuiMessage::Key(c, 0));
  } else if (step.verb == "command") {
    GuiMessage m;
    // The translator gets the first chance at the id; only when it is unset or declines does the
    // id serve directly as the message type.
    if (translator_ && translator_(n[0], &m)) {
      queue->Push(m);
      return;
    }
    m.type = static_cast<std::uint16_t>(n[0]);
    m.code = n.size() > 1 ? static_cast<std::uint16_t>(n[1]) : 0;
    queue->Push(m);
  } else if (step.verb == "tick") {
    for (long i = 0; i < n[0]; ++i) queue->Tick();
  } else if (step.verb == "quit") {
    GuiMessage quit;
    quit.type = GuiMessage::kQuit;
    queue->Push(quit);
  } else if (step.verb == "snapshot") {
    Snapshot(step);
  } else if (step.verb == "expect focus") {
    Widget* focus = root != nullptr ? root->CurrentFocus() : nullptr;
    if (focus == nullptr) {
      Fail(step, "nothing has the focus");
    } else if (focus->Id() != n[0]) {
      Fail(step, "the focus has id " + std::to_string(focus->Id()));
    }
  } else if (step.verb == "expect text") {
    Widget* w = FindWidget(static_cast<std::uint16_t>(n[0]));
    // The kit's own text has priority. The text reader is asked only when the widget exists but is
    // no TextMixin, and a failure is reported when neither can supply a text.
    auto* text = dynamic_cast<TextMixin*>(w);
    std::string read;
    if (text == nullptr && w != nullptr && textReader_ && textReader_(w, &read)) {
      if (read != step.text) Fail(step, "the text is \"" + read + "\"");
    } else if (text == nullptr) {
      Fail(step, w == nullptr ? "no widget has that id" : "that widget has no text");
    } else {
      const std::string shown = text->Text() != nullptr ? text->Text() : "";
      if (shown != step.text) Fail(step, "the text is \"" + shown + "\"");
    }
  } else if (step.verb == "expect clipboard") {
    // No clipboard text and an empty one compare alike, so an expected "" matches both.
    const char* clip = root != nullptr ? root->ClipboardText() : nullptr;
    const std::string held = clip != nullptr ? clip : "";
    if (held != step.text) Fail(step, "the clipboard holds \"" + held + "\"");
  }
}

// Either rewrites the golden or compares with it index by index. The name is recorded first, so
// the list also holds snapshots that fail.
void GuiScript::Snapshot(const Step& step) {
  snapshots_.push_back(step.text);
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
  if (!reader_ || !reader_(&pixels, &width, &height)) {
    Fail(step, "there is no screen");
    return;
  }
  const std::string golden = options_.goldenDir + "/" + step.text + ".png";
  std::string error;
  if (options_.rewriteGoldens) {
    if (!WriteIndexPng(golden, pixels, width, height, &error)) Fail(step, error);
    return;
  }
  std::vector<std::uint8_t> expected;
  int ew = 0, eh = 0;
  const bool have = ReadIndexPng(golden, &expected, &ew, &eh, &error);
  // Without an output directory the images go beside the goldens; the ".actual" and ".diff" parts
  // of their names keep them apart from the golden itself.
  const std::string outDir = options_.outputDir.empty() ? options_.goldenDir : options_.outputDir;
  const std::string actualPath = outDir + "/" + step.text + ".actual.png";
  // The sizes must agree before the loop below, which indexes both images with one counter. A
  // replacement screen reader must therefore deliver exactly width times height pixels.
  if (!have || ew != width || eh != height) {
    WriteIndexPng(actualPath, pixels, width, height, nullptr);
    Fail(step, (have ? "the golden has another size" : error) + "; the screen is in " + actualPath);
    return;
  }
  int differing = 0;
  // The difference image has index 1 where the pixels differ and 0 elsewhere.
  std::vector<std::uint8_t> diff(pixels.size(), 0);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != expected[i]) {
      diff[i] = 1;
      ++differing;
    }
  }
  if (differing == 0) return;
  const std::string diffPath = outDir + "/" + step.text + ".diff.png";
  WriteIndexPng(actualPath, pixels, width, height, nullptr);
  WriteIndexPng(diffPath, diff, width, height, nullptr);
  Fail(step, std::to_string(differing) + " pixels differ from " + golden + "; see " + actualPath + " and " + diffPath);
}

bool GuiScript::WriteIndexPng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width, int height,
                              std::string* error) {
  // The writer receives a bare pointer without a length, so the buffer's size is checked against
  // the dimensions first. Widening the width before multiplying avoids int overflow.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
    if (error != nullptr) *error = "The image has no pixels to write.";
    return false;
  }
  return WriteIndexedPng(path, pixels.data(), width, height, error);
}

// Accepts only non-interlaced 8-bit palette images up to 4096 by 4096. Width and height are set
// only on success, but pixels may already be resized and partly filled when a read fails.
bool GuiScript::ReadIndexPng(const std::string& path, std::vector<std::uint8_t>* pixels, int* width, int* height,
                             std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    if (error != nullptr) *error = "Cannot read " + path + ": " + std::strerror(errno) + ".";
    return false;
  }
  bool ok = false;
  std::string why = "The image " + path + " is not an 8-bit palette PNG.";
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // A libpng error in the block below jumps back here with a nonzero value, which skips the block
  // and reaches the cleanup with ok still false. The strings are built before this point, so the
  // jump passes over no destructor.
  if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8 && w > 0 &&
        h > 0 && w <= 4096 && h <= 4096 && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
      pixels->assign(static_cast<std::size_t>(w) * h, 0);
      // At 8 bits a pixel is one byte, so a row fills exactly w bytes and can be read straight
      // into its place in the buffer.
      for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, pixels->data() + static_cast<std::size_t>(y) * w, nullptr);
      *width = static_cast<int>(w);
      *height = static_cast<int>(h);
      ok = true;
    }
  }
  // Runs on success and failure alike; libpng accepts null pointers here, so a failed creation
  // needs no separate path.
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  if (!ok && error != nullptr) *error = why;
  return ok;
}
