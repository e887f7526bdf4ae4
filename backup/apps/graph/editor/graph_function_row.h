#pragma once
// One line of the Graph & Table editor: graph function n in a math entry
// box (two boxes for a parametric function), its name and relation, the
// check box that selects it for drawing and tabulating, and an icon of its
// line style. EXE stores what was typed as function items; emptying a box
// deletes its items at once; filling a box stores nothing until EXE or a
// store of the whole sheet.
//
// The line's boxes are its widget children (the second one only while the
// kind is parametric; otherwise the line keeps it aside and frees it).
#include <cstdint>
#include <string>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/editor/graph_sheet_base.h"

class MathEntryBox;
class MathEdit;

// Shared by the function lines of the Graph & Table and 3D Graph editors.
// The first `limit` characters of a calculator text (two-byte characters
// kept whole).
std::string GraphFirstCharacters(const char* text, int limit);
// Fills a box with a text cut to `limit` characters: as 2D math when 51,200
// bytes are free and the text converts and fits the box, else as plain
// text; a stored text the box's limits would refuse is shown all the same
// (the box's limits grow), so a stored function is never shown as an empty
// line. Answers the box's text right after filling when the stored text was
// cut, else the empty text: see GraphBoxShowsCutView.
std::string GraphFillMathBox(MathEntryBox* box, const char* text, int limit);
// Whether the box still shows, unedited, the cut view of a longer stored
// text. Such a box is not stored again: its cut text may not even parse
// (cut after an operator), and storing it would lose the stored tail.
bool GraphBoxShowsCutView(MathEntryBox* box, const std::string& cutView);
// After a store: the text shown again in its 2D form (when memory allows),
// the box scrolled back to its start and fitted to its contents. 0, or the
// code of a conversion that failed (already shown, with *position its
// offset in the text); the box then keeps the typed text.
int GraphShowStoredInBox(MathEntryBox* box, const char* text, int* position = nullptr);
// The box's typed text, or with its parts evaluated in place (answer).
std::string GraphMathBoxText(MathEntryBox* box, bool answer);


// What a line needs of the sheet that holds it: the plot kind of empty
// lines, restacking after a kind change, and scrolling a box into view.
class GraphRowHost {
 public:
  virtual ~GraphRowHost() = default;
  virtual int CurrentPlotKind() const = 0;
  virtual void Relayout() = 0;
  virtual void ScrollToFocus(bool toTop) = 0;
  // The line below or above (null at the ends).
  virtual class GraphFunctionRow* Neighbour(const GraphFunctionRow* row, int direction) = 0;
  // The focus after the last line's EXE: the editor window itself.
  virtual void FocusEditor() = 0;
};

// Our own 31 x 9 picture of a line style (0..5) with its top left at x, y.
void GraphDrawLineStyleIcon(Widget* widget, int x, int y, int style);

class GraphFunctionRow : public GraphSheetRowBase {
 public:
  static constexpr std::uint8_t kType = 5;
  static constexpr std::uint16_t kFirstBoxId = 2501;
  static constexpr std::uint16_t kSecondBoxId = 2502;
  static constexpr int kBoxLimit = 500;
  static constexpr int kCheckWidth = 8;
  static constexpr int kStyleIconWidth = 31;
  // Checking mode shows a failure; silent mode only reports it.
  enum StoreMode { kSilent = 0, kChecking = 1 };

  // A line of the page from left to right, its top at top. first is null
  // for an empty line; second only for a parametric function.
  GraphFunctionRow(GraphRowHost* host, int left, int top, int right, int n, int kind, const char* first,
                   const char* second);
  ~GraphFunctionRow() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

  virtual void SetSelected(bool on);
  virtual bool IsSelected() const { return selected_; }

  // 0 stored (or nothing to store), 1 a box failed.
  int Store(StoreMode mode);
  // Changes the kind of a line without text.
  void SetKind(int kind);
  void SetLineStyle(int style);
  void SetKindStored(int kind);

  int Number() const { return number_; }
  int Kind() const { return kind_; }
  int LineStyle() const { return lineStyle_; }
  bool HasText() const { return firstText_ || (kind_ == kPlotParam && secondText_); }
  MathEntryBox* FirstBox() const { return first_; }
  MathEntryBox* SecondBox() const { return second_; }
  MathEdit* FirstEdit() const;
  MathEdit* SecondEdit() const;
  std::string Label() const { return label_; }
  std::string SecondLabel() const { return secondLabel_; }
  // The kept-aside second box moves with the line.
  void MoveTopTo(int top) override;

 private:
  void MakeLabels();
  void LayOut();
  void Fill(MathEntryBox* box, const char* text);
  // Whether a box shows the unedited cut view of a longer stored text:
  // its item is kept as stored rather than replaced by the cut text.
  bool KeepsStored(bool secondPart) const;
  // Stores one box; 0, or the store's code with *position.
  int StoreBox(bool secondPart, int* position);
  // Shows the stored form again in the box (when memory allows); 0, or
  // the failed conversion's code with *position.
  int ShowStored(MathEntryBox* box, const char* text, int* position = nullptr);
  void OnExe(bool secondPart);
  void OnChanged(MathEdit* edit);
  void MoveFocus(int direction, bool fromSecond);
  void FocusBox(MathEntryBox* box, bool selectAll, bool toTop);
  void Released(int x, int y);
  void ClearAttributes();

  GraphRowHost* host_;
  std::uint16_t kind_;
  std::uint8_t lineStyle_ = 0;
  int number_;
  MathEntryBox* first_ = nullptr;
  MathEntryBox* second_ = nullptr;
  bool firstText_ = false;
  bool secondText_ = false;
  bool selected_ = false;
  // The boxes' texts as filled from a stored text that was cut, else empty.
  std::string firstCut_;
  std::string secondCut_;
  std::string label_;
  std::string secondLabel_;
};
