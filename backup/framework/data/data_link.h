#pragma once
// Data links keep two places of the screen showing one value: each place
// holds a LinkEnd that refers to a shared, counted DataValue and to the
// shared data object that shows it (its target); a LinkJunction joins two
// ends and carries the value across as clip data states. Ends and
// junctions are owned by the link lists of the shared data objects that
// registered them, which drop the dead ones; values live while a LinkRef
// holds them. The touched bits stop a change from circling within one
// update round.
//
// The graph is streamed with the memory-store stream's back references.
// Streams come from outside (restored backups, image files): every object
// a record refers to is checked for its class, and a record that names the
// wrong class stops the read with stream error 1. One thread.
#include <cstdint>

#include "backup/framework/data/storable_object.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/text/calc_string.h"

class AppSharedData;
class ClipData;
class ExpressionHandle;
class LinkJunction;

// Stream kinds.
namespace link_kind {
inline constexpr std::uint32_t kShared = 500;
inline constexpr std::uint32_t kEnd = 501;
inline constexpr std::uint32_t kTextEnd = 502;
inline constexpr std::uint32_t kExprEnd = 504;
inline constexpr std::uint32_t kValue = 505;
inline constexpr std::uint32_t kTextValue = 506;
inline constexpr std::uint32_t kJunction = 508;
}  // namespace link_kind

class DataLink : public StorableObject {
 public:
  DataLink() = default;
  ~DataLink() override = default;

  void WriteTo(McsStream&) override {}
  void ReadFrom(McsStream&) override {}
  virtual void MarkDead() { flags_ |= kDead; }
  virtual void Update() {}
  virtual bool Matches(const void*) const { return false; }
  virtual void Refresh() {}
  virtual std::uint32_t Kind() const = 0;
  virtual bool IsLive() const { return false; }

  bool IsDead() const { return (flags_ & kDead) != 0; }
  bool IsTouched() const { return (flags_ & kTouched) != 0; }
  void SetTouched(bool on) { flags_ = static_cast<std::uint8_t>(on ? flags_ | kTouched : flags_ & ~kTouched); }

 private:
  static constexpr std::uint8_t kDead = 0x01;
  static constexpr std::uint8_t kTouched = 0x02;
  std::uint8_t flags_ = 0;
};

// A link object with a use count (counted by LinkRef).
class SharedLink : public DataLink {
 public:
  std::uint32_t Kind() const override { return link_kind::kShared; }
  std::uint16_t UseCount() const { return uses_; }

 private:
  friend class LinkRef;
  std::uint16_t uses_ = 0;
};

class LinkRef {
 public:
  LinkRef() = default;
  explicit LinkRef(SharedLink* link) { Init(link); }
  LinkRef(const LinkRef& other) { Init(other.link_); }
  LinkRef& operator=(const LinkRef& other) {
    Assign(other.link_);
    return *this;
  }
  ~LinkRef() { Release(); }

  void Init(SharedLink* link);
  void Assign(SharedLink* link);
  // The last reference deletes the object; the reference is empty afterwards.
  void Release();
  void Clear() { link_ = nullptr; }
  SharedLink* Get() const { return link_; }

 private:
  SharedLink* link_ = nullptr;
};

// A value that ends refer to.
class DataValue : public SharedLink {
 public:
  std::uint32_t Kind() const override { return link_kind::kValue; }
  // Takes the expression's value (its linear text for a text value).
  virtual void SetFromExpression(const ExpressionHandle& value) = 0;
  virtual void GetExpression(ExpressionHandle& out) const = 0;
  virtual void GetText(CalcString& out) const = 0;
};

class TextValue : public DataValue {
 public:
  TextValue() = default;
  explicit TextValue(const char* text) : text_(text) {}
  void WriteTo(McsStream& stream) override;
  void ReadFrom(McsStream& stream) override;
  std::uint32_t Kind() const override { return link_kind::kTextValue; }
  void SetFromExpression(const ExpressionHandle& value) override;
  void GetExpression(ExpressionHandle& out) const override;
  void GetText(CalcString& out) const override { out.Assign(text_); }
  virtual void SetText(const CalcString& text) { text_.Assign(text); }

 private:
  CalcString text_;
};

class LinkEnd : public DataLink {
 public:
  LinkEnd() = default;
  LinkEnd(AppSharedData* target, DataValue* value);
  // Detaches from the junction and releases the value.
  ~LinkEnd() override;

  void WriteTo(McsStream& stream) override;
  void ReadFrom(McsStream& stream) override;
  void Update() override;
  bool Matches(const void* object) const override { return object != nullptr && object == value_.Get(); }
  void Refresh() override;
  std::uint32_t Kind() const override { return link_kind::kEnd; }
  bool IsLive() const override { return true; }

  virtual void Push();
  // Takes the junction's current state into the value: 0 taken, 1 no
  // usable state, 2 already equal.
  virtual int Apply() = 0;
  // A new state holding the value (caller owns it); null when short of memory.
  virtual ClipData* MakeState() const;
  // 1 when the value equals the junction's current state.
  virtual int HoldsState() const = 0;
  virtual LinkEnd* Clone() const = 0;

  void TakeState();
  AppSharedData* Target() const { return target_; }
  DataValue* Value() const { return static_cast<DataValue*>(value_.Get()); }
  LinkJunction* Junction() const { return junction_; }
  void SetJunction(LinkJunction* junction) { junction_ = junction; }
  // The target of the end on the other side of the junction, or null.
  AppSharedData* OtherData() const;
  // The end on the other side of the junction, or null.
  LinkEnd* OtherEnd() const;

 protected:
  // The junction's current state, or null.
  const ClipData* CurrentState() const;

  AppSharedData* target_ = nullptr;
  LinkRef value_;
  LinkJunction* junction_ = nullptr;
};

class TextLinkEnd : public LinkEnd {
 public:
  using LinkEnd::LinkEnd;
  std::uint32_t Kind() const override { return link_kind::kTextEnd; }
  int Apply() override;
  int HoldsState() const override;
  LinkEnd* Clone() const override;
};

class ExprLinkEnd : public LinkEnd {
 public:
  using LinkEnd::LinkEnd;
  std::uint32_t Kind() const override { return link_kind::kExprEnd; }
  int Apply() override;
  int HoldsState() const override;
  LinkEnd* Clone() const override;

 private:
  // The current state as an expression; false without a usable state.
  bool StateExpression(ExpressionHandle& out) const;
};

class LinkJunction : public DataLink {
 public:
  explicit LinkJunction(LinkEnd* end = nullptr);
  // Deletes both states; each end still attached loses its junction and
  // is marked dead.
  ~LinkJunction() override;

  void WriteTo(McsStream& stream) override;
  void ReadFrom(McsStream& stream) override;
  void MarkDead() override;
  bool Matches(const void* object) const override;
  std::uint32_t Kind() const override { return link_kind::kJunction; }

  void Attach(LinkEnd* end);
  void Detach(LinkEnd* end);
  void PushState(ClipData* state);
  void PopState();
  // Unless dead, the end other than `from` takes the current state.
  void Forward(LinkEnd* from);
  // Drops the current state and lets the end other than `from` take the
  // previous one.
  void Revert(LinkEnd* from);
  // The side that is not `end` (null when that side is free).
  LinkEnd* OtherEnd(const LinkEnd* end) const { return end == endA_ ? endB_ : endA_; }
  const ClipData* CurrentState() const { return current_; }
  LinkEnd* EndA() const { return endA_; }
  LinkEnd* EndB() const { return endB_; }

 private:
  ClipData* current_ = nullptr;
  ClipData* previous_ = nullptr;
  LinkEnd* endA_ = nullptr;
  LinkEnd* endB_ = nullptr;
};

// The object of a stored kind: 502 a text end, 508 a junction; null for
// the kinds whose owners make them.
DataLink* DataLinkCreate(std::uint32_t kind);

// Makes the link objects this module defines (ends, junctions and text
// values) for a reading stream.
class DataLinkFactory : public McsObjectFactory {
 public:
  McsStreamObject* TryCreate(std::uint32_t classId) override;
  bool Accepts(std::uint32_t classId) override;
  std::uint32_t ClassId() override { return link_kind::kTextEnd; }
};

// Joins two ends with a new junction and registers end 1 and the junction
// with end 1's target, end 2 with end 2's target. Nothing when either is null.
void DataLinkConnect(LinkEnd* end1, LinkEnd* end2);
