// Whole screens of the controls against reviewed goldens, driven by
// scripts through the GUI root's main loop, in the calculator fonts: a
// progress box moved by keys, a selection list walked by keys and a tap, a
// drop-down box opened and chosen from, and spin boxes stepped by taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/framework/controls/choice_box.h"
#include "backup/framework/controls/list_box.h"
#include "backup/framework/controls/progress.h"
#include "backup/framework/controls/selection_list.h"
#include "backup/framework/controls/spin_buttons.h"
#include "backup/framework/controls/tab_selector.h"
#include "backup/framework/controls/tests/control_fixture.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/frame_window.h"
#include "backup/widgets/gui_script.h"
#include "testing/screen_golden.h"

namespace {

using kittest::R;

// A full-screen window that moves a progress bar by the right and left keys.
class ProgressHost : public Window {
 public:
  ProgressHost() : Window(R(0, 0, 159, 239), gui_border::kThin) {}
  std::uint16_t Message(GuiMessage& m) override {
    if (m.type == GuiMessage::kKey && bar != nullptr && (m.code == gui_key::kRight || m.code == gui_key::kLeft)) {
      const int step = m.code == gui_key::kRight ? 20 : -20;
      bar->SetValue(static_cast<std::int16_t>(bar->Value() + step), 1);
      if (seen != nullptr) *seen = bar->Value();
      return 0;
    }
    return Window::Message(m);
  }
  ProgressBar* bar = nullptr;
  int* seen = nullptr;  // the test's copy of the value (the loop's end destroys the windows)
};

class ControlsGolden : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error))
        << "the calculator fonts are built beside the tests: " << error;
  }
  void TearDown() override {
    KitTest::TearDown();
    linkfonts::RemoveKitGlyphSource();
  }
  // Runs the script through the main loop; each snapshot is checked. The
  // loop's end closes the windows: checks go in the script.
  void Run(const std::string& text, std::size_t snapshots) {
    GuiScript::Options options;
    options.goldenDir = ROMWRIGHT_SOURCE_DIR "/backup/framework/controls/tests/golden";
    options.outputDir = testsupport::GoldenMismatchFolder();
    GuiScript script(options);
    std::string error;
    ASSERT_TRUE(script.Load(text, &error)) << error;
    script.Attach();
    root->RunMainLoop();
    for (const std::string& failure : script.Failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(script.Snapshots().size(), snapshots);
  }
  Window* Screen(const char* title) {
    auto* window = new FrameWindow(R(0, 0, 159, 239), 0x10 | gui_border::kThin);
    window->Add(new TitleBar(title, 0x0200), 0);
    root->Add(window, 1);
    return window;
  }
  std::string labels_[8] = {"Sum", "Mean", "Median", "Mode", "Range", "Sdev", "Var", "Count"};
};

TEST_F(ControlsGolden, ProgressBoxMovedByKeys) {
  auto* host = new ProgressHost;
  auto* caption = new TextLabel(R(10, 20, 149, 32), "Right/left move the bar", 0, 0);
  host->Add(caption, 1);
  root->Add(host, 1);
  auto* blocks = new ProgressBar(R(10, 200, 149, 212), gui_border::kThin | progress::kBlocks, 0, 100, 30);
  host->Add(blocks, 1);
  auto* box = new ProgressBox("Graphing", "Please wait...", 0, 0,
                              progress::kShowValue | progress::kPercent | gui_border::kThin, nullptr, host);
  root->Add(box, 1);
  host->bar = box->Bar();
  int value = 0;
  host->seen = &value;
  root->SetFocus(host);
  Run("key right\nkey right\nkey right\nkey left\nsnapshot progress_box\n", 1);
  EXPECT_EQ(value, 40);
}

TEST_F(ControlsGolden, SelectionListWalkedByKeysAndATap) {
  Window* window = Screen("Statistics");
  auto* list = new VerticalSelectionList(R(10, 30, 90, 90), 400, gui_border::kThin);
  list->SetScrollMode(gui_scroll::kVerticalAuto);
  for (int i = 0; i < 8; ++i) {
    list->AddToEnd(new TextLabel(R(0, 0, 60, 10), labels_[i].c_str(), static_cast<std::uint16_t>(410 + i),
                                 gui_button::kEnabled | gui_button::kLeftAligned),
                   0);
  }
  window->Add(list, 1);
  auto* row = new HorizontalSelectionList(R(10, 110, 150, 122), 401, gui_border::kThin);
  for (int i = 0; i < 3; ++i) {
    row->AddToEnd(new TextLabel(R(0, 0, 40, 10), labels_[i].c_str(), static_cast<std::uint16_t>(420 + i),
                                gui_button::kEnabled),
                  0);
  }
  window->Add(row, 1);
  root->SetFocus(list);
  // Down past the bottom scrolls the list; the tap chooses on the row below.
  Run("key down\nkey down\nkey down\nkey down\nkey down\nkey down\nexpect focus 416\n"
      "press 60 116\nrelease 60 116\nexpect focus 421\nsnapshot selection_list\n",
      1);
}

TEST_F(ControlsGolden, DropDownBoxOpenedAndChosenFrom) {
  Window* window = Screen("Graph Format");
  auto* label = new TextLabel(R(8, 32, 60, 42), "Type:", 0, gui_button::kLeftAligned);
  window->Add(label, 1);
  auto* box = new DropDownSelectionBox(R(62, 32, 140, 92), 402, gui_border::kThin);
  box->SetScrollMode(gui_scroll::kVerticalAuto);
  for (int i = 0; i < 5; ++i) {
    box->AddToEnd(new TextLabel(R(0, 0, 60, 10), labels_[i].c_str(), static_cast<std::uint16_t>(430 + i),
                                gui_button::kEnabled | gui_button::kLeftAligned),
                  0);
  }
  window->Add(box, 1);
  auto* after = new TextLabel(R(8, 60, 150, 70), "(under the open list)", 0, gui_button::kLeftAligned);
  window->Add(after, 1);
  window->Add(box, 1);  // the box stays in front of the label it opens over
  // Press and release as separate steps, as a hand gives them.
  Run("press 136 36\nrelease 136 36\nsnapshot dropdown_open\n"
      "press 80 80\nrelease 80 80\nexpect focus 433\nsnapshot dropdown_chosen\n",
      2);
}

TEST_F(ControlsGolden, SpinBoxesSteppedByTaps) {
  Window* window = Screen("View Window");
  window->Add(new TextLabel(R(8, 34, 50, 44), "Xdot:", 0, gui_button::kLeftAligned), 1);
  auto* value = new TextLabel(R(52, 34, 80, 44), "7", 450, gui_border::kThin);
  window->Add(value, 1);
  auto* spin = new SpinButtons(82, 28, value, 0, 999, 1, 451, spin::kVertical | gui_button::kEnabled);
  spin->SetDigits(3);
  window->Add(spin, 1);
  window->Add(new TextLabel(R(8, 64, 50, 74), "Step:", 0, gui_button::kLeftAligned), 1);
  auto* step = new TextLabel(R(52, 64, 80, 74), "10", 452, gui_border::kThin);
  window->Add(step, 1);
  auto* pair = new SpinButtons(R(82, 64, 106, 74), step, 0, 50, 5, 453, gui_button::kEnabled);
  window->Add(pair, 1);
  // Up three times and down once on the vertical pair; right twice on the
  // horizontal one, which stops at its maximum.
  Run("tap 87 32\ntap 87 32\ntap 87 32\ntap 87 45\nexpect text 450 009\n"
      "tap 100 69\ntap 100 69\ntap 100 69\ntap 100 69\ntap 100 69\ntap 100 69\nexpect text 452 40\n"
      "tap 100 69\ntap 100 69\nexpect text 452 50\nsnapshot spin_buttons\n",
      1);
}

// Line-style pictures for the choice box: 19 x 13, a line of 1 to 3 rows.
struct LineStyles {
  LineStyles() {
    for (int k = 0; k < 3; ++k) {
      pixels[k].assign(19 * 13, 255);
      for (int y = 6 - k / 2; y <= 6 + (k + 1) / 2; ++y) {
        for (int x = 2; x < 17; ++x) pixels[k][static_cast<std::size_t>(y * 19 + x)] = 1;
      }
      bitmaps[k].flags = GuiBitmap::kTransparent;
      bitmaps[k].width = 19;
      bitmaps[k].height = 13;
      bitmaps[k].pixels = pixels[k].data();
      table[k] = {&bitmaps[k], static_cast<std::int16_t>(460 + k)};
    }
    table[3] = {nullptr, 0};
  }
  std::vector<std::uint8_t> pixels[3];
  GuiBitmap bitmaps[3];
  ChoiceRecord table[4];
};

TEST_F(ControlsGolden, TabsChoiceBoxAndListBox) {
  static const LineStyles styles;
  Window* window = Screen("Setup");
  auto* tabs = new TabSelector(R(4, 16, 155, 110), tabsel::kTextCaptions | gui_border::kThin, 3, 8);
  const char* captions[] = {"Basic", "Graph", "Table"};
  for (int i = 0; i < 3; ++i) {
    tabs->SetPageCaption(i, captions[i]);
    auto* page = new Window(R(0, 0, 10, 10), 0);
    page->Add(new TextLabel(R(2, 2, 80, 12), captions[i], 0, gui_button::kLeftAligned), 0);
    tabs->SetPageWindow(i, page);
  }
  window->Add(tabs, 1);
  Rect choiceRect = R(10, 120, 20, 130);
  auto* choice = new ChoiceBox(&choiceRect, styles.table, 1, 0, choice::kRowByRow, gui_button::kEnabled);
  window->Add(choice, 1);
  static const char* const rows[] = {"abs", "and", "angle", "approx", "arcLen", "augment", "avgRC", nullptr};
  StringArraySource source(rows);
  auto* list = new ListBox(R(70, 120, 150, 180), &source, 470, 0x8002);
  window->Add(list, 1);
  // The second tab, then the list (its third row chosen by keys), then the
  // choice box opened on its arrow with its second picture highlighted.
  Run("tap 50 20\ntap 100 125\nkey down\nkey down\nexpect focus 470\n"
      "press 36 124\nrelease 36 124\nkey down\nsnapshot tabs_choice_list\n",
      1);
}

}  // namespace
