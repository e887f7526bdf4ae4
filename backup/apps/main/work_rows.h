#pragma once
// The rows of the Main work area: a WorkRow is a small key (id 201), an
// entry box where the expression is typed (WorkEntryBox) and the box that
// shows its answer (LinkedAnswerBox). The answer box owns a shared text
// value, so that an answer dragged into another window stays linked to
// the row it came from. One thread (the GUI thread).
#include <cstdint>

#include "backup/framework/data/data_link.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_entry_box.h"

class AppSharedData;
class ClipHolder;
class KeyButton;
class McsStream;

namespace work_row {
inline constexpr std::uint8_t kAnswerTypeCode = 81;
inline constexpr std::uint8_t kEntryTypeCode = 91;
inline constexpr std::uint8_t kRowTypeCode = 93;
inline constexpr std::uint16_t kKeyId = 201;
inline constexpr std::uint16_t kEntryEditId = 2202;
inline constexpr int kKeyWidth = 6;
inline constexpr int kKeyHeight = 13;
// Posted by an entry box to its parent when its height followed the edit.
inline constexpr std::uint16_t kEntryResized = 3848;
// Sent by an answer box to its parent: which shared data the row shows.
inline constexpr std::uint16_t kAskTarget = 3861;
}  // namespace work_row

// The payload of kAskTarget: the parent puts its shared data here.
struct SharedDataRequest {
  AppSharedData* data = nullptr;
};

class LinkedAnswerBox;

// Gives `copy` a tree of its own equal to `source`'s (not a second
// reference to it); false when the tree cannot be copied or the copy's
// edit refuses it.
bool CopyEntryTree(const MathEntryBox& source, MathEntryBox& copy);

class WorkEntryBox : public MathEntryBox {
 public:
  WorkEntryBox(const Rect& bounds, std::uint16_t frameFlags);

  void SetEdit(MathEdit* edit) override;
  // The box follows its edit's height (its parent hears kEntryResized from
  // the edit) and an edit wider than the box that lies left of it comes
  // back into view.
  void FitToEdit();
  // A stored expression becomes the edit's; false when none could be read.
  bool ReadFrom(McsStream& stream);
  void WriteTo(McsStream& stream);
  // A new box on the same bounds and style with a copy of the expression;
  // null when the expression cannot be copied or the copy's edit does not
  // take it.
  WorkEntryBox* Clone();

  void SetPartner(LinkedAnswerBox* answer) { partner_ = answer; }
  LinkedAnswerBox* Partner() const { return partner_; }

 private:
  void PrepareEdit(MathEdit* edit);
  std::uint16_t frameFlags_;
  LinkedAnswerBox* partner_ = nullptr;
};

class LinkedAnswerBox : public MathEdit {
 public:
  LinkedAnswerBox(const Rect& bounds, std::uint16_t id);
  ~LinkedAnswerBox() override;

  std::uint16_t Message(GuiMessage& message) override;
  // A dropped link from another window joins this answer; anything else
  // is an ordinary drop.
  void DropAt(MathPoint p) override;

  TextValue* Value() const { return static_cast<TextValue*>(value_.Get()); }
  void StoreValue();
  void LoadValue();
  AppSharedData* AskTarget();
  // The old value is marked dead (its links stop) and a new one taken.
  void RenewValue();
  LinkEnd* MakeEnd();
  LinkEnd* MakeDetachedEnd();
  void CopyWithLink(ClipHolder* holder);

 private:
  LinkRef value_;
};

class WorkRow : public FrameBox {
 public:
  WorkRow(const Rect& bounds, std::uint16_t id, std::uint16_t style);

  std::uint16_t Message(GuiMessage& message) override;
  void Relayout();
  void Move(int x, int y);

  WorkEntryBox* Entry() const { return entry_; }
  LinkedAnswerBox* Answer() const { return answer_; }
  // The row's key button; the widget's key handler stays callable beside it.
  using FrameBox::Key;
  KeyButton* Key() const { return key_; }
  TextValue* AnswerValue() const { return answer_ != nullptr ? answer_->Value() : nullptr; }
  WorkEntryBox* CloneEntry() { return entry_ != nullptr ? entry_->Clone() : nullptr; }

 private:
  KeyButton* key_ = nullptr;
  WorkEntryBox* entry_ = nullptr;
  LinkedAnswerBox* answer_ = nullptr;
  int belowEntry_ = 0;
};

// Evaluates the edit's text in place: 1 on success or for an empty edit,
// 0 on an error. With report, an error takes the focus to the edit, shows
// the error box and puts the cursor at the error; with show, the answer
// replaces the edit's expression.
int AppEvalEditInPlace(MathEdit* edit, bool report, bool show);
