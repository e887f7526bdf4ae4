/*
 * Keeps two data values in step, so that a change to one is carried to the other. Each end holds a
 * counted reference to its value and a pointer to the data it belongs to; a junction joins two
 * ends and owns the current and the previous state. A push turns a value into a state, stores it
 * in the junction and has the other end apply it; an end that already shows the state stops the
 * exchange, and one that cannot use it makes the junction fall back. The stream methods save and
 * rebuild this graph, with the factory creating objects from their kind.
 */
#include "backup/framework/data/data_link.h"

#include <new>

#include "backup/framework/bridge/expression_handle.h"
#include "backup/framework/data/shared_data.h"
#include "backup/framework/input/clip_data.h"

namespace {

// The object of the next reference, when it is of the wanted class. An
// object of another class (damaged or forged data) stops the read with
// error 1; an object this read made is freed, an earlier one is left alone.
template <typename T>
T* ReadObjectOf(McsStream& stream) {
  // The number is taken before the read, because it later tells whether this read made the object
  // or found an earlier one.
  const std::size_t number = stream.NextObjectNumber();
  McsStreamObject* object = stream.ReadObject();
  if (object == nullptr) return nullptr;
  T* typed = dynamic_cast<T*>(object);
  if (typed == nullptr) {
    stream.SetError(1);
    // Made by this read and adopted by nobody. A failed stream hands out
    // no further references, so freeing it leaves nothing pointing at it.
    if (stream.Made(number, object)) delete object;
  }
  return typed;
}

void WriteObjectRef(McsStream& stream, McsStreamObject* object) { stream.WriteObject(object); }

ExpressionHandle FromText(const char* text) {
  ExpressionHandle handle;
  handle.InitFromText(text, 0);
  return handle;
}

bool SameValue(const ExpressionHandle& a, const ExpressionHandle& b) { return a.IsNotEqual(b).value == 0; }

}  // namespace

// --- LinkRef ---

void LinkRef::Init(SharedLink* link) {
  // Whatever was held before is overwritten without being released, so this is for a fresh
  // reference; Assign is for one already in use.
  link_ = link;
  if (link_ != nullptr) ++link_->uses_;
}

void LinkRef::Assign(SharedLink* link) {
  if (link == link_) return;
  // The new link is counted before the old one is released, since deleting the old one could drop
  // the last other reference to the new one.
  if (link != nullptr) ++link->uses_;
  Release();
  link_ = link;
}

void LinkRef::Release() {
  SharedLink* link = link_;
  // The member is cleared before a possible delete, so code reached from the destructor finds this
  // reference already empty. A count of 2 drops to 1; a count of 1 means this was the last user,
  // and the link is deleted.
  link_ = nullptr;
  if (link == nullptr) return;
  if (link->uses_ < 2) {
    delete link;
    return;
  }
  --link->uses_;
}

// --- TextValue ---

void TextValue::WriteTo(McsStream& stream) {
  // The kind comes first and ReadFrom does not read it back: it is the class id from which the
  // factory makes the object.
  stream.WriteU32(Kind());
  text_.WriteTo(stream);
}

void TextValue::ReadFrom(McsStream& stream) {
  // Reading into a local string leaves the old text in place when the stream fails.
  CalcString text;
  text.ReadFrom(stream);
  if (stream.Ok()) text_.Assign(text);
}

void TextValue::SetFromExpression(const ExpressionHandle& value) {
  text_.Assign(value.ToText());
}

void TextValue::GetExpression(ExpressionHandle& out) const { out = FromText(text_.Text()); }

// --- LinkEnd ---

LinkEnd::LinkEnd(AppSharedData* target, DataValue* value) : target_(target) { value_.Init(value); }

LinkEnd::~LinkEnd() {
  // Detaching clears the junction's pointer to this end and marks the junction dead, so it cannot
  // forward to a destroyed end.
  if (junction_ != nullptr) junction_->Detach(this);
  junction_ = nullptr;
  value_.Release();
}

void LinkEnd::WriteTo(McsStream& stream) {
  stream.WriteU32(Kind());
  WriteObjectRef(stream, target_);
  WriteObjectRef(stream, value_.Get());
  WriteObjectRef(stream, junction_);
}

void LinkEnd::ReadFrom(McsStream& stream) {
  AppSharedData* target = ReadObjectOf<AppSharedData>(stream);
  if (stream.Failed()) {
    target_ = nullptr;
    return;
  }
  target_ = target;
  // The value has to be in place before the junction is read: attaching an end pushes or applies
  // its value, and a push without a value marks the end dead.
  DataValue* value = ReadObjectOf<DataValue>(stream);
  if (stream.Failed()) return;
  value_.Assign(value);
  LinkJunction* junction = ReadObjectOf<LinkJunction>(stream);
  if (stream.Failed()) return;
  // The junction attaches its ends as it reads them; an end that it did
  // not attach is not joined.
  if (junction != nullptr && (junction->EndA() == this || junction->EndB() == this)) junction_ = junction;
}

void LinkEnd::Update() {
  if (IsDead()) return;
  DataValue* value = Value();
  if (value != nullptr && value->IsDead()) {
    MarkDead();
    if (junction_ != nullptr) junction_->MarkDead();
  }
}

// Works by touched flags. An end already touched is left alone, a touched value is pushed out, and
// otherwise a touched other end has its state taken over.
void LinkEnd::Refresh() {
  if (junction_ == nullptr) {
    MarkDead();
    return;
  }
  DataValue* value = Value();
  if (value == nullptr || IsTouched()) return;
  if (value->IsTouched()) {
    Push();
    return;
  }
  LinkEnd* other = OtherEnd();
  if (other != nullptr && other->IsTouched()) {
    TakeState();
    value->SetTouched(true);
  }
}

void LinkEnd::Push() {
  DataValue* value = Value();
  if (value == nullptr || value->IsDead()) {
    MarkDead();
    if (junction_ != nullptr) junction_->MarkDead();
    return;
  }
  // An end whose value equals the current state has nothing new to send; without this check two
  // linked ends could keep echoing one change.
  if (junction_ == nullptr || HoldsState() != 0) return;
  ClipData* state = MakeState();
  if (state == nullptr) return;
  // The junction owns the state from here on. If the other end turns out to hold the same value,
  // the push is taken back and nothing is marked as touched.
  junction_->PushState(state);
  LinkEnd* other = OtherEnd();
  if (other != nullptr && other->HoldsState() != 0) {
    junction_->PopState();
    return;
  }
  // The mark is set before forwarding, so a Refresh that the forward sets off finds this end
  // already dealt with.
  SetTouched(true);
  junction_->Forward(this);
}

void LinkEnd::TakeState() {
  // Apply answers 0 when the value was changed, 1 when the state cannot be used and 2 when the
  // value was already equal. Only a real change touches the end and its value and notifies the
  // target.
  switch (Apply()) {
    case 1:
      if (junction_ != nullptr) junction_->Revert(this);
      break;
    case 2:
      break;
    default:
      SetTouched(true);
      if (DataValue* value = Value()) value->SetTouched(true);
      if (target_ != nullptr) target_->Changed();
      break;
  }
}

ClipData* LinkEnd::MakeState() const {
  CalcString text;
  if (DataValue* value = Value()) value->GetText(text);
  return new (std::nothrow) TextClipData(text);
}

const ClipData* LinkEnd::CurrentState() const { return junction_ != nullptr ? junction_->CurrentState() : nullptr; }

LinkEnd* LinkEnd::OtherEnd() const { return junction_ != nullptr ? junction_->OtherEnd(this) : nullptr; }

AppSharedData* LinkEnd::OtherData() const {
  LinkEnd* other = OtherEnd();
  return other != nullptr ? other->Target() : nullptr;
}

// --- TextLinkEnd ---

int TextLinkEnd::Apply() {
  const ClipData* state = CurrentState();
  DataValue* value = Value();
  if (state == nullptr || value == nullptr || !state->HasFormat(clip_format::kText)) return 1;
  CalcString incoming;
  state->GetText(incoming);
  CalcString mine;
  value->GetText(mine);
  if (incoming.Equals(mine) != 0) return 2;
  // A text value takes the characters as they are; any other value gets them parsed into an
  // expression. The cast relies on this kind belonging to TextValue alone.
  if (value->Kind() == link_kind::kTextValue) {
    static_cast<TextValue*>(value)->SetText(incoming);
  } else {
    value->SetFromExpression(FromText(incoming.Text()));
  }
  return 0;
}

int TextLinkEnd::HoldsState() const {
  const ClipData* state = CurrentState();
  DataValue* value = Value();
  // With nothing to compare the answer is 0, meaning "not held", so that Push goes on and stores a
  // first state.
  if (state == nullptr || value == nullptr || !state->HasFormat(clip_format::kText)) return 0;
  CalcString incoming;
  state->GetText(incoming);
  CalcString mine;
  value->GetText(mine);
  return incoming.Equals(mine) != 0 ? 1 : 0;
}

// The copy shares the value, which gains one user, and the target, but starts without a junction.
LinkEnd* TextLinkEnd::Clone() const { return new (std::nothrow) TextLinkEnd(target_, Value()); }

// --- ExprLinkEnd ---

bool ExprLinkEnd::StateExpression(ExpressionHandle& out) const {
  const ClipData* state = CurrentState();
  if (state == nullptr) return false;
  CalcString text;
  // A node is preferred over text, yet it is turned into linear text too, so both formats pass
  // through the same parser. A missing node leaves the text empty and still counts as a usable
  // state.
  if (state->HasFormat(clip_format::kNode)) {
    MathNodeHandle node;
    state->GetNode(node);
    if (MathNode* n = node.NodeOrNull()) n->ToLinearText(text);
  } else if (state->HasFormat(clip_format::kText)) {
    state->GetText(text);
  } else {
    return false;
  }
  out = FromText(text.Text());
  return true;
}

int ExprLinkEnd::Apply() {
  DataValue* value = Value();
  ExpressionHandle incoming;
  if (value == nullptr || !StateExpression(incoming)) return 1;
  ExpressionHandle mine;
  value->GetExpression(mine);
  // The comparison is made between expressions and not between their texts, unlike in the text
  // end.
  if (SameValue(incoming, mine)) return 2;
  value->SetFromExpression(incoming);
  return 0;
}

int ExprLinkEnd::HoldsState() const {
  DataValue* value = Value();
  ExpressionHandle incoming;
  if (value == nullptr || !StateExpression(incoming)) return 0;
  ExpressionHandle mine;
  value->GetExpression(mine);
  return SameValue(incoming, mine) ? 1 : 0;
}

LinkEnd* ExprLinkEnd::Clone() const { return new (std::nothrow) ExprLinkEnd(target_, Value()); }

// --- LinkJunction ---

LinkJunction::LinkJunction(LinkEnd* end) {
  if (end != nullptr) Attach(end);
}

LinkJunction::~LinkJunction() {
  delete current_;
  delete previous_;
  for (LinkEnd* end : {endA_, endB_}) {
    if (end == nullptr) continue;
    // The ends are not owned here. Clearing their pointer keeps their destructors from calling
    // Detach on a junction that is gone.
    end->SetJunction(nullptr);
    end->MarkDead();
  }
}

void LinkJunction::WriteTo(McsStream& stream) {
  stream.WriteU32(Kind());
  WriteObjectRef(stream, endA_);
  WriteObjectRef(stream, endB_);
}

void LinkJunction::ReadFrom(McsStream& stream) {
  for (int side = 0; side < 2; ++side) {
    LinkEnd* end = ReadObjectOf<LinkEnd>(stream);
    if (stream.Failed()) return;
    // An end that another junction already holds is not taken twice.
    if (end != nullptr && (end->Junction() == nullptr || end->Junction() == this)) Attach(end);
  }
}

void LinkJunction::MarkDead() {
  if (endA_ != nullptr) endA_->MarkDead();
  if (endB_ != nullptr) endB_->MarkDead();
  DataLink::MarkDead();
}

bool LinkJunction::Matches(const void* object) const {
  return (endA_ != nullptr && endA_->Matches(object)) || (endB_ != nullptr && endB_->Matches(object));
}

// The first end supplies the value and the second takes it over: joining "5" and then "7" leaves
// "5" on both sides if the second end can use it. A third end is ignored. The value's touched mark
// is cleared last, so that joining does not count as a new change.
void LinkJunction::Attach(LinkEnd* end) {
  if (end == nullptr || end == endA_ || end == endB_) return;
  if (endA_ != nullptr && endB_ != nullptr) return;
  if (endA_ != nullptr) {
    endB_ = end;
    end->SetJunction(this);
    end->TakeState();
  } else {
    endA_ = end;
    end->SetJunction(this);
    end->Push();
  }
  if (DataValue* value = end->Value()) value->SetTouched(false);
}

void LinkJunction::Detach(LinkEnd* end) {
  if (end == nullptr) return;
  if (endA_ == end) endA_ = nullptr;
  if (endB_ == end) endB_ = nullptr;
  // The qualified call marks just the junction; the overriding MarkDead would mark the remaining
  // end as well.
  DataLink::MarkDead();
}

// Takes ownership and keeps two states: after pushing first, second and third, the first is
// deleted, the second is the previous one and the third is current. One PopState returns to the
// second, another leaves no state.
void LinkJunction::PushState(ClipData* state) {
  delete previous_;
  previous_ = current_;
  current_ = state;
}

void LinkJunction::PopState() {
  delete current_;
  current_ = previous_;
  previous_ = nullptr;
}

void LinkJunction::Forward(LinkEnd* from) {
  if (IsDead()) return;
  if (LinkEnd* other = OtherEnd(from)) other->TakeState();
}

void LinkJunction::Revert(LinkEnd* from) {
  // Each revert uses up one state; with none left there is nothing to
  // fall back to, and the two ends would otherwise hand the empty state
  // back and forth for ever.
  if (current_ == nullptr) return;
  // If one end refuses the newest state, the other is given the previous one; if that is refused
  // too, the next call empties the junction and ends the exchange.
  PopState();
  if (current_ == nullptr) return;
  if (LinkEnd* other = OtherEnd(from)) other->TakeState();
}

// --- creation ---

DataLink* DataLinkCreate(std::uint32_t kind) {
  switch (kind) {
    case link_kind::kTextEnd:
      return new (std::nothrow) TextLinkEnd();
    case link_kind::kJunction:
      return new (std::nothrow) LinkJunction();
    default:
      return nullptr;
  }
}

McsStreamObject* DataLinkFactory::TryCreate(std::uint32_t classId) {
  switch (classId) {
    case link_kind::kExprEnd:
      return new (std::nothrow) ExprLinkEnd();
    case link_kind::kTextValue:
      return new (std::nothrow) TextValue();
    default:
      // Kinds not handled above go to the general creator, which answers null for an unknown one.
      // Accepts has to list the same four kinds.
      return DataLinkCreate(classId);
  }
}

bool DataLinkFactory::Accepts(std::uint32_t classId) {
  return classId == link_kind::kTextEnd || classId == link_kind::kExprEnd || classId == link_kind::kTextValue ||
         classId == link_kind::kJunction;
}

void DataLinkConnect(LinkEnd* end1, LinkEnd* end2) {
  if (end1 == nullptr || end2 == nullptr) return;
  // The first end goes in through the constructor, so its value is the one that overwrites the
  // other. If the allocation fails, nothing has been joined or registered yet.
  auto* junction = new (std::nothrow) LinkJunction(end1);
  if (junction == nullptr) return;
  junction->Attach(end2);
  if (AppSharedData* target = end1->Target()) {
    target->RegisterLink(end1);
    target->RegisterLink(junction);
  }
  if (AppSharedData* target = end2->Target()) target->RegisterLink(end2);
}
