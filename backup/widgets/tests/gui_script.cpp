// The scripted driver: steps become queued input whenever the queue runs
// empty, modal loops included; expectations and golden snapshots report
// their mismatches.
#include "backup/widgets/gui_script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backup/widgets/frame_window.h"
#include "backup/widgets/gui_platform.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "platform/tests/temp_dir.h"

namespace {

using kittest::KitTest;
using kittest::R;

// Runs small text scripts against a live widget root and checks the answers, the failure list and
// the pictures they leave behind. A test calls Load, then Attach, then RunMainLoop, and the checks
// follow once the loop has ended. Field is the target of the input: it turns keys into text or
// into a modal box, whose answers collect in a vector outside the fixture, so SetUp has to empty
// it. Time comes from a fake counter, which keeps the runs independent of the real clock.
std::uint32_t fakeTicks = 0;
// Time moves by 25 at each read and stands still otherwise. The counter is not set back between
// tests, so rely on differences and not on absolute values.
std::uint32_t AdvancingTicks() { return fakeTicks += 25; }

// The answers of the questions (the field goes with its window at the end).
std::vector<std::uint16_t> answers;

// A field that opens a modal question on the key 'd' and keeps its answer.
class Field : public TextLabel {
 public:
  // The 5 is the id by which the scripts name this widget in "expect focus" and "expect text".
  Field() : TextLabel(R(10, 30, 100, 45), "field", 5, 0x8000 | 0x2000) { status |= gui_status::kSelectable | 0x4; }
  std::uint16_t Message(GuiMessage& m) override {
    if (m.type == GuiMessage::kKey && m.code == 'd') {
      auto* box = new TitledWindow(R(20, 60, 139, 140), "Sure?", nullptr, 0);
      box->Add(new BitmapButton(R(30, 110, 60, 125), nullptr, gui_id::kOk, 0x8000, gui_type::kBitmapButton, 0), 0);
      box->Add(new BitmapButton(R(90, 110, 120, 125), nullptr, gui_id::kCancel, 0x8000, gui_type::kBitmapButton, 0),
               0);
      // Does not return until the box is answered, so the key 'd' is still being handled while
      // later script steps run. The box is gone afterwards and must not be used.
      answers.push_back(box->RunModalAndDestroy());
      return 0;
    }
    // 'd' has already returned above, so it never becomes text.
    if (m.type == GuiMessage::kKey && m.code >= 'a' && m.code <= 'z') {
      char text[2] = {static_cast<char>(m.code), 0};
      SetText(text);
      return 0;
    }
    return TextLabel::Message(m);
  }
};

class ScriptTest : public KitTest {
 protected:
  void SetUp() override {
    // Comes first because it starts the root that the window is added to.
    KitTest::SetUp();
    GuiSetTickSource(&AdvancingTicks);
    answers.clear();
    main = new Window(R(0, 0, 159, 239), 0);
    field = new Field;
    main->Add(field, 0);
    root->Add(main, 1);
  }
  void TearDown() override {
    GuiSetTickSource(nullptr);
    KitTest::TearDown();
  }
  GuiScript::Options Opts() {
    GuiScript::Options o;
    o.goldenDir = dir.path().string();
    o.outputDir = (dir.path() / "out").string();
    // Accepts a directory that is already there, so one test may call Opts twice.
    std::filesystem::create_directories(o.outputDir);
    return o;
  }
  platform::testing::TempDir dir;
  Window* main = nullptr;
  Field* field = nullptr;
};

TEST_F(ScriptTest, OneScriptDrivesTheMainLoopAndAModalQuestion) {
  GuiScript script(Opts());
  std::string error;
  // SetUp alone must leave the focus on id 5, as the first step expects it before any input. The
  // box covers (20, 60) to (139, 140), so the tap at (2, 2) falls outside and must not answer it;
  // Enter then gives kOk and the focus returns to the field.
  ASSERT_TRUE(script.Load("# a question and its answer\n"
                          "expect focus 5\n"
                          "key d\n"
                          "tap 2 2\n"
                          "key enter\n"
                          "expect focus 5\n"
                          "key x\n"
                          "expect text 5 x\n"
                          "quit\n",
                          &error))
      << error;
  // Has to come before the loop: the fixture's own pump has no step set here and would report a
  // failure as soon as the queue ran empty.
  script.Attach();
  EXPECT_EQ(root->RunMainLoop(), GuiMessage::kExit);
  EXPECT_TRUE(script.Failures().empty()) << script.Failures()[0];
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], gui_id::kOk);
  EXPECT_TRUE(script.Finished());
}

TEST_F(ScriptTest, EscInTheQuestionGivesCancelAndTicksReachTheTimers) {
  GuiScript script(Opts());
  std::string error;
  ASSERT_TRUE(script.Load("key d\nkey esc\ntick 3\n", &error)) << error;
  queue->SetTimer(field, 9, 3, 0);
  script.Attach();
  EXPECT_EQ(root->RunMainLoop(), GuiMessage::kExit);  // the script's end quits
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], gui_id::kCancel);
  EXPECT_EQ(queue->TimerCount(), 0);  // it fired
}

TEST_F(ScriptTest, FailedExpectationsNameTheirLine) {
  GuiScript script(Opts());
  std::string error;
  // Load accepts these lines because they are well formed; they fail when run. A failed
  // expectation does not stop the script, so the list gets one entry per line, in script order.
  ASSERT_TRUE(script.Load("expect focus 6\nexpect text 5 other\nexpect clipboard \"abc\"\nexpect text 77 x\n", &error));
  script.Attach();
  root->RunMainLoop();
  ASSERT_EQ(script.Failures().size(), 4u);
  EXPECT_EQ(script.Failures()[0], "line 1 (expect focus): the focus has id 5");
  EXPECT_EQ(script.Failures()[1], "line 2 (expect text): the text is \"field\"");
  EXPECT_EQ(script.Failures()[2], "line 3 (expect clipboard): the clipboard holds \"\"");
  EXPECT_EQ(script.Failures()[3], "line 4 (expect text): no widget has that id");
}

TEST_F(ScriptTest, BadLinesAreRefusedWithTheirNumber) {
  GuiScript script(Opts());
  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {{"tap 1\n", "line 1: \"tap\" takes 2 numbers"},
                      {"\n\nwobble\n", "line 3: \"wobble\" is not a step"},
                      {"key nothing\n", "line 1: \"key\" takes a key code or name and optional modifiers"},
                      {"key a hyper\n", "line 1: \"hyper\" names no modifiers"},
                      {"snapshot a/b\n", "line 1: \"snapshot\" takes one plain name"},
                      {"tick x\n", "line 1: \"x\" is not a number"},
                      {"expect colour 1\n", "line 1: \"expect colour\" is not known"}};
  for (const Row& row : rows) {
    std::string error;
    EXPECT_FALSE(script.Load(row.text, &error)) << row.text;
    EXPECT_EQ(error, row.error);
  }
  std::string error;
  // The same object takes a valid text after seven refused ones. It is parsed here but not run.
  EXPECT_TRUE(script.Load("key left shift+ctrl\nkey 0xEE10\ntype ab c\ndrag 1 2 30 40 3\ncommand 47\n", &error))
      << error;
}

TEST_F(ScriptTest, SnapshotsCompareIndexByIndexAndCanBeRewritten) {
  // One byte per pixel, row after row, so (x, y) lies at y * 160 + x. The reader refers to this
  // vector, so the edits below show in the next snapshot.
  std::vector<std::uint8_t> pixels(160 * 240, 0);
  auto reader = [&](std::vector<std::uint8_t>* p, int* w, int* h) {
    *p = pixels;
    *w = 160;
    *h = 240;
    return true;
  };
  {
    GuiScript::Options o = Opts();
    // Writes the golden from the blank screen instead of comparing with one.
    o.rewriteGoldens = true;
    GuiScript script(o);
    script.SetScreenReader(reader);
    std::string error;
    ASSERT_TRUE(script.Load("snapshot blank\n", &error));
    script.Attach();
    root->RunMainLoop();
    EXPECT_TRUE(script.Failures().empty());
  }
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "blank.png"));
  // The points (7, 5) and (7, 6), at indexes 807 and 967, are the two pixels that the first
  // failure counts.
  pixels[5 * 160 + 7] = 1;
  pixels[6 * 160 + 7] = 2;
  // The first script has ended its loop, so the second gets a fresh root. root and queue are
  // fetched again because they named the stopped one; main and field are not renewed, so nothing
  // below may use them.
  GuiStopRoot();
  GuiStartRoot(&clipboard);
  root = GuiGetRoot();
  queue = GuiGetMessageQueue();
  root->Add(new Window(R(0, 0, 159, 239), 0), 1);
  GuiScript script(Opts());
  script.SetScreenReader(reader);
  std::string error;
  ASSERT_TRUE(script.Load("snapshot blank\nsnapshot missing\n", &error));
  script.Attach();
  root->RunMainLoop();
  ASSERT_EQ(script.Failures().size(), 2u);
  EXPECT_NE(script.Failures()[0].find("2 pixels differ"), std::string::npos) << script.Failures()[0];
  std::vector<std::uint8_t> diff;
  int w = 0, h = 0;
  ASSERT_TRUE(GuiScript::ReadIndexPng((dir.path() / "out" / "blank.diff.png").string(), &diff, &w, &h, &error));
  EXPECT_EQ(diff[5 * 160 + 7], 1);
  EXPECT_EQ(diff[0], 0);
  std::vector<std::uint8_t> actual;
  ASSERT_TRUE(GuiScript::ReadIndexPng((dir.path() / "out" / "blank.actual.png").string(), &actual, &w, &h, &error));
  EXPECT_EQ(actual, pixels);
  // A snapshot without a golden fails, yet its picture is still written.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "out" / "missing.actual.png"));
}

TEST(GuiScriptPng, ReadingRefusesWhatIsNotAPalettePng) {
  platform::testing::TempDir dir;
  const auto path = (dir.path() / "x.png").string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("not a png", f);
  // Closing flushes the text, so the read below meets these bytes.
  std::fclose(f);
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
  std::string error;
  EXPECT_FALSE(GuiScript::ReadIndexPng(path, &pixels, &w, &h, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(GuiScript::ReadIndexPng((dir.path() / "none.png").string(), &pixels, &w, &h, &error));
}

}  // namespace

namespace {

TEST_F(ScriptTest, CommandsGoThroughTheFrontEndsTranslator) {
  GuiScript script(Opts());
  script.SetCommandTranslator([](long id, GuiMessage* m) {
    // A false return turns the command down: 47 takes this way and must still add no failure,
    // while 32801 becomes the key q and so the field's text.
    if (id != 32801) return false;
    *m = GuiMessage::Key('q', 0);  // a keypad key of some front end
    return true;
  });
  std::string error;
  ASSERT_TRUE(script.Load("command 32801\nexpect text 5 q\ncommand 47\n", &error));
  script.Attach();
  root->RunMainLoop();
  EXPECT_TRUE(script.Failures().empty()) << script.Failures()[0];
}

}  // namespace
