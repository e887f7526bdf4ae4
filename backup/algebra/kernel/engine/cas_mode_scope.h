#pragma once
// Settings switched for the length of one piece of work (a command, a
// numeric back-end call, one step of a handler) live in the memory store's
// setup flags or in the engine, so a missed restore would change the
// user's settings for good. ModeScope is the one way to switch them: it
// remembers each value it changes and puts exactly those back when the
// scope ends, on a normal return as much as on a raised error or a break
// (error frames unwind as exceptions, so the destructor always runs).
//
// The setup flags need no engine; the complex-results switch needs the
// current engine (as CasSetComplexAllowed does).

#include <optional>

struct CasNode;

namespace cas {

class Engine;

class ModeScope {
 public:
  ModeScope() = default;
  // Angle unit (setup flag 2: 0 degrees, 1 radians) and Real/Complex mode
  // (setup flag 3: 1 Real, 2 Complex) at once.
  ModeScope(int angleUnit, int complexMode);
  ~ModeScope();
  ModeScope(const ModeScope&) = delete;
  ModeScope& operator=(const ModeScope&) = delete;

  // Each setter remembers the value found the first time it is called on
  // this scope; later calls only change the value.
  ModeScope& AngleMode(int unit);
  ModeScope& ComplexMode(int mode);
  // The per-command switch that admits non-real results.
  ModeScope& ComplexAllowed(int on);
  // Assistant mode (setup flag 5; it counts only while the Assistant is
  // enabled).
  ModeScope& AssistMode(int on);
  // The per-command switch that makes a command compute in decimals (off
  // for a value read exactly inside one).
  ModeScope& DecimalCommand(int on);
  // Standard (0) or Decimal (1) mode (setup flag 4).
  ModeScope& DecimalMode(int mode);

 private:
  std::optional<int> savedAngle_;
  std::optional<int> savedComplex_;
  std::optional<int> savedAllowed_;
  std::optional<int> savedAssist_;
  std::optional<int> savedDecimal_;
  std::optional<int> savedDecimalMode_;
};

// Marks, for its lifetime, the operands being evaluated as the sides of a
// relation (see CasKeepConstantsBesideReals): constants beside reals stay
// exact for the relation's bounds. Off when on is false; an error frame
// unwinding through it ends the mark too.
class RelationSideScope {
 public:
  explicit RelationSideScope(bool on);
  ~RelationSideScope();
  RelationSideScope(const RelationSideScope&) = delete;
  RelationSideScope& operator=(const RelationSideScope&) = delete;

 private:
  bool on_;
};

// Marks, for its lifetime, a decimal command whose relation or sign operand
// reads back a stored value or ans (see CasReadingBack). Off when on is
// false; an error frame unwinding through it ends the mark too.
class ReadBackScope {
 public:
  explicit ReadBackScope(bool on);
  ~ReadBackScope();
  ReadBackScope(const ReadBackScope&) = delete;
  ReadBackScope& operator=(const ReadBackScope&) = delete;

 private:
  bool on_;
};

// Marks, for its lifetime, the compile of a function text that will be
// evaluated point by point, or a body that a with gives values (see
// CasNamesAreReals). Off when on is false; ends on an unwinding error
// frame too.
class RealNamesScope {
 public:
  explicit RealNamesScope(bool on = true);
  ~RealNamesScope();
  RealNamesScope(const RealNamesScope&) = delete;
  RealNamesScope& operator=(const RealNamesScope&) = delete;

 private:
  bool on_;
};

// Marks, for its lifetime, the operands of a node whose names get values
// after its body is evaluated: seq and a with (CasNamesAwaitValues), and a
// sum or product sign, whose index is kept (CasHoldsSignIndex). Nothing for
// other nodes; ends on an unwinding error frame too.
class ValueBodyScope {
 public:
  explicit ValueBodyScope(const CasNode* node);
  ~ValueBodyScope();
  ValueBodyScope(const ValueBodyScope&) = delete;
  ValueBodyScope& operator=(const ValueBodyScope&) = delete;

 private:
  bool values_ = false;
  bool index_ = false;
};

// Marks, for its lifetime, the exact evaluation of a decimal command's
// number part (see CasRealsAreRounded); ends on an unwinding error frame
// too.
class RoundedRealsScope {
 public:
  RoundedRealsScope();
  ~RoundedRealsScope();
  RoundedRealsScope(const RoundedRealsScope&) = delete;
  RoundedRealsScope& operator=(const RoundedRealsScope&) = delete;
};

// Marks, for its lifetime, a numeric solve's evaluations (see
// CasWideRadians); ends on an unwinding error frame too. Nothing where no
// engine is current.
class WideRadiansScope {
 public:
  WideRadiansScope();
  ~WideRadiansScope();
  WideRadiansScope(const WideRadiansScope&) = delete;
  WideRadiansScope& operator=(const WideRadiansScope&) = delete;

 private:
  Engine* engine_;
};

}  // namespace cas
