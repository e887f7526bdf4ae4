// The Main work rows: the row's parts, an entry box that grows with its
// expression, stored and copied expressions, answers that stay linked
// when dragged elsewhere, and evaluating an edit in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/apps/main/work_rows.h"
#include "backup/core/core_startup.h"
#include "backup/framework/data/shared_data.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/keyboard/key_buttons.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/program/prg_core_start.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/program_kit_fixture.h"
#include "tools/casline/casline_text.h"

namespace {

// Shared data that counts its links (the rows' window would own one).
class CountingData : public AppSharedData {
 public:
  std::uint16_t KindId() const override { return 1; }
  std::uint16_t Version() const override { return 1; }
};

// A window that shows the rows: it names its shared data when asked and
// records what its children tell it.
class RowsWindow : public kittest::WindowRecorder {
 public:
  using kittest::RecorderOf<Window>::RecorderOf;
  // The request for the target is answered here by filling in the caller's pointer, and it does
  // not reach the recorder. Everything else does, and the resize test searches the recorder's log.
  std::uint16_t Message(GuiMessage& m) override {
    if (m.type == work_row::kAskTarget) {
      m.Pointer<SharedDataRequest>()->data = data;
      return 0;
    }
    return kittest::WindowRecorder::Message(m);
  }
  // Not owned: the fixture points it at its own member.
  AppSharedData* data = nullptr;
};

// Puts one row into a recording window on the root, with shared data that outlives the window, so
// links can still be cleared after the window is gone.
class WorkRowsTest : public appkit::ProgramKitTest {
 protected:
  void SetUp() override {
    ProgramKitTest::SetUp();
    // An ASSERT in the base SetUp returns only from that function, so without this check the rows
    // would be built on a kit that failed to start.
    if (HasFatalFailure()) return;
    window = new RowsWindow(kittest::R(0, 0, 159, 239), 0);
    // Set before the row is added, so a request for the target finds it from the start.
    window->data = &shared;
    root->Add(window, 1);
    row = new WorkRow(kittest::R(2, 20, 150, 34), 7, 0);
    window->Add(row, 1);
    // Every error box is answered with its default button.
    kittest::Pump() = [&] {
      ++boxes;
      queue->Push(GuiMessage::Key(gui_key::kEnter, 0));
    };
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the window leaves the root before it is deleted, and the links go
    // before the base class shuts the kit down.
    root->Remove(window, 0);
    delete window;
    shared.DeleteAllLinks();
    ProgramKitTest::TearDown();
  }
  // Replaces the whole content of the edit with a line in plain spelling, converted to calculator
  // text first. An empty line just leaves the edit empty. A failed conversion leaves only this
  // helper, with the old content still in place.
  static void Put(MathEdit* edit, const std::string& line) {
    std::string text, error;
    ASSERT_TRUE(casline::LineToCalcText(casline::ReplaceAsciiSpellings(line), &text, &error)) << line;
    edit->SelectAll();
    edit->DeleteSelectionNow();
    if (!text.empty()) edit->InsertText(CalcString(text.c_str()), false);
  }
  // The way back from Put: calculator text becomes display text, so results can be compared with
  // the lines that were typed.
  static std::string Text(MathEdit* edit) {
    CalcString text;
    edit->GetFullText(text, false);
    return casline::CalcTextToDisplay(text.Text());
  }
  CountingData shared;
  RowsWindow* window = nullptr;
  WorkRow* row = nullptr;
  int boxes = 0;
};

TEST_F(WorkRowsTest, ARowHasItsKeyItsEntryBoxAndItsAnswerBox) {
  EXPECT_EQ(row->TypeCode(), work_row::kRowTypeCode);
  ASSERT_NE(row->Key(), nullptr);
  EXPECT_EQ(row->Key()->Id(), work_row::kKeyId);
  EXPECT_FALSE(row->Key()->HasStatus(gui_status::kSelectable));
  EXPECT_FALSE(row->Key()->ToFocus());
  EXPECT_EQ(row->Key()->FrameFlags(), key_frame::kNone);
  ASSERT_NE(row->Key()->Picture(), nullptr);
  EXPECT_EQ(row->Key()->Picture()->width, work_row::kKeyWidth);
  EXPECT_EQ(row->Key()->Picture()->height, work_row::kKeyHeight);
  // One pixel above the row itself, whose top is 20.
  EXPECT_EQ(row->Key()->bounds.top, 19);

  ASSERT_NE(row->Entry(), nullptr);
  EXPECT_EQ(row->Entry()->TypeCode(), work_row::kEntryTypeCode);
  EXPECT_EQ(row->Entry()->bounds.left, 2 + work_row::kKeyWidth);
  ASSERT_NE(row->Entry()->Edit(), nullptr);
  EXPECT_EQ(row->Entry()->Edit()->Id(), work_row::kEntryEditId);
  EXPECT_FALSE(row->Entry()->Edit()->IsReadOnly());
  EXPECT_EQ(Text(row->Entry()->Edit()), "");

  ASSERT_NE(row->Answer(), nullptr);
  EXPECT_EQ(row->Answer()->TypeCode(), work_row::kAnswerTypeCode);
  EXPECT_EQ(row->Entry()->Partner(), row->Answer());
  EXPECT_NE(row->AnswerValue(), nullptr);

  // Moving the row keeps the entry box just right of the key.
  row->Move(10, 40);
  EXPECT_EQ(row->bounds.left, 10);
  EXPECT_EQ(row->bounds.top, 40);
  EXPECT_EQ(row->Entry()->bounds.left, 10 + work_row::kKeyWidth);
}

TEST_F(WorkRowsTest, AnEntryGrowingByALineGrowsTheRowAndTellsTheWindow) {
  const int rowHeight = row->bounds.bottom - row->bounds.top;
  const int entryHeight = row->Entry()->bounds.bottom - row->Entry()->bounds.top;
  root->SetFocus(row->Entry()->Edit());
  ASSERT_TRUE(row->Entry()->Edit()->ApplyTemplate(3863));  // a fraction: two lines high
  // Whatever the template queued is handled before the heights are measured again.
  queue->DispatchPending();
  const int grown = (row->Entry()->bounds.bottom - row->Entry()->bounds.top) - entryHeight;
  EXPECT_GT(grown, 0);
  // The row must grow by exactly as much as its entry box: 12 pixels more in the box mean 12 more
  // in the row.
  EXPECT_EQ(row->bounds.bottom - row->bounds.top, rowHeight + grown);
  bool told = false;
  for (const GuiMessage& m : window->log) told = told || m.type == work_row::kEntryResized;
  EXPECT_TRUE(told);
}

TEST_F(WorkRowsTest, AStoredExpressionReadsBackAndACloneCopiesIt) {
  Put(row->Entry()->Edit(), "x^2+1");
  {
    McsStream out;
    out.InitWriter("WorkRow", "@APLWORK", 6);
    row->Entry()->WriteTo(out);
    out.Finish();
    // The second pass must write the same expression as the first. The block then ends the writer
    // before a reader opens the same item.
    row->Entry()->WriteTo(out);
    ASSERT_EQ(out.Ok(), 1);
  }
  WorkRow* other = new WorkRow(kittest::R(2, 60, 150, 74), 8, 0);
  window->Add(other, 1);
  {
    McsStream in;
    in.InitReader("WorkRow", "@APLWORK", 6);
    ASSERT_TRUE(other->Entry()->ReadFrom(in));
  }
  EXPECT_EQ(Text(other->Entry()->Edit()), "x^2+1");

  WorkEntryBox* copy = row->CloneEntry();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Text(copy->Edit()), "x^2+1");
  // A private copy: changing the original leaves it.
  Put(row->Entry()->Edit(), "3");
  EXPECT_EQ(Text(copy->Edit()), "x^2+1");
  // The clone was never added to a window, so the test has to delete it.
  delete copy;

  // Bytes that are no expression are refused and change nothing.
  std::uint8_t junk[] = {0xFF, 0xFF, 0xFF, 0xFF};
  // Overwrites the item that held the good expression, so the next reader meets only these four
  // bytes.
  ASSERT_EQ(McsWriteItem("@APLWORK", "WorkRow", 6, sizeof junk, junk), 0);
  McsStream bad;
  bad.InitReader("WorkRow", "@APLWORK", 6);
  EXPECT_FALSE(other->Entry()->ReadFrom(bad));
  EXPECT_EQ(Text(other->Entry()->Edit()), "x^2+1");
}

TEST_F(WorkRowsTest, ADraggedAnswerCarriesALinkToItsValue) {
  LinkedAnswerBox* answer = row->Answer();
  answer->InsertText(CalcString("12"), false);
  answer->BeginDrag();
  ClipHolder holder;
  GuiMessage ask(math_edit_msg::kDragData, answer);
  // The holder travels in the message by pointer, and the box answers by leaving its clip in it.
  ask.SetPointer(&holder);
  answer->Message(ask);
  ASSERT_NE(holder.Held(), nullptr);
  ASSERT_TRUE(holder.Held()->HasFormat(clip_format::kLink));
  LinkEnd* link = holder.Held()->GetLink();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Kind(), link_kind::kExprEnd);
  EXPECT_EQ(link->Target(), &shared);
  CalcString value;
  link->Value()->GetText(value);
  EXPECT_EQ(std::string(value.Text()), "12");
  delete link;
}

TEST_F(WorkRowsTest, AnAnswerDroppedOnAnotherAnswerMakesNoLinkButATextLinkIsJoined) {
  WorkRow* other = new WorkRow(kittest::R(2, 60, 150, 74), 8, 0);
  window->Add(other, 1);
  row->Answer()->InsertText(CalcString("5"), false);
  // DropAt is given only a point, so the source is made the focused widget before each drop, here
  // and for TextSource below.
  root->SetFocus(row->Answer());
  row->Answer()->BeginDrag();
  // Counted after the drag has begun, so a difference can come only from the drop.
  const std::int32_t before = shared.Links().Count();
  other->Answer()->DropAt(MathPoint::Make(1, 1));
  EXPECT_EQ(shared.Links().Count(), before);

  // A source whose link is of another kind (a text end) is joined: both
  // ends and the junction are registered.
  class TextSource : public Widget {
   public:
    explicit TextSource(AppSharedData* data) : Widget(kittest::R(0, 100, 20, 110), 0, 0), data_(data) {}
    // Plays the dragging side: it answers the request for drag data with a clip whose link is a
    // text end holding "7".
    std::uint16_t Message(GuiMessage& m) override {
      if (m.type == math_edit_msg::kDragData) {
        auto* clip = new ClipData();
        clip->SetLink(new TextLinkEnd(data_, new TextValue("7")));
        m.Pointer<ClipHolder>()->Hold(clip);
        return 0;
      }
      return Widget::Message(m);
    }

   private:
    AppSharedData* data_;
  };
  // Separate shared data for the source, so its end is counted apart from the two that the drop
  // adds to the row's data.
  CountingData elsewhere;
  auto* source = new TextSource(&elsewhere);
  window->Add(source, 0);
  root->SetFocus(source);
  // Only the address is kept: the check after the drop asks for another object, not for another
  // text.
  const TextValue* old = other->Answer()->Value();
  other->Answer()->DropAt(MathPoint::Make(1, 1));
  EXPECT_EQ(shared.Links().Count(), before + 2);  // this end and the junction
  EXPECT_EQ(elsewhere.Links().Count(), 1);       // the source's end
  EXPECT_NE(other->Answer()->Value(), old);       // joined with a fresh value
  window->Remove(source, 0);
  delete source;
  shared.DeleteAllLinks();
  // Local to this test, so TearDown, which clears only the fixture's data, would not reach these
  // links.
  elsewhere.DeleteAllLinks();
}

TEST_F(WorkRowsTest, EvaluatingAnEditInPlace) {
  MathEdit* edit = row->Entry()->Edit();
  struct Case {
    const char* line;
    // Whether the answer replaces the text: "1+2" becomes "3" with true and stays "1+2" with
    // false.
    bool show;
    // The expected return value: 1 for a line that evaluates, the empty one included, and 0 for
    // one that does not parse.
    int answer;
    const char* after;
  };
  const Case cases[] = {
      {"1+2", true, 1, "3"},
      {"1+2", false, 1, "1+2"},
      {"", true, 1, ""},
      {"1+*2", true, 0, "1+*2"},
  };
  for (const Case& c : cases) {
    Put(edit, c.line);
    // With false as the second argument a failing line is not reported, so "1+*2" returns 0, keeps
    // its text and adds nothing to boxes.
    EXPECT_EQ(AppEvalEditInPlace(edit, false, c.show), c.answer) << c.line;
    EXPECT_EQ(Text(edit), c.after) << c.line;
  }
  EXPECT_EQ(boxes, 0);
  // Reported: the box is shown and the edit takes the focus.
  Put(edit, "1+*2");
  // The focus is set elsewhere before the call, because the last check is about the edit gaining
  // it.
  root->SetFocus(row->Key());
  EXPECT_EQ(AppEvalEditInPlace(edit, true, true), 0);
  // The fixture's hook answers the box with Enter and counts it, which lets the call return.
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(root->Focus(), edit);
}

}  // namespace
