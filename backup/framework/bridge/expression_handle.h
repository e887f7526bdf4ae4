#pragma once
// ExpressionHandle: the applications' value type for an answer of the
// algebra engine. The tree lives in the process heap (AppCopyTree) inside a
// shared, counted payload; copies share it, and every operation that
// changes the tree installs a new payload, so a shared tree is never
// changed under another handle. Engine errors never escape: they show as
// error-node trees, Undefined, error values, "" or "not comparable".
//
// ApproxExpressionHandle keeps a second, numerically approximated copy of
// its answer so that values at many points can come from the direct
// numeric evaluator instead of the engine. One thread.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/framework/numbers/bcd_number.h"

class CalcString;

// Three-valued truth: 0 false, 1 true, 2 undefined.
struct TruthValue {
  int value = 2;

  void Set(int v) { value = v; }
  TruthValue Not() const { return {value == 2 ? 2 : 1 - value}; }
  TruthValue Or(TruthValue b) const {
    return {value == 1 || b.value == 1 ? 1 : (value == 2 || b.value == 2 ? 2 : 0)};
  }
  TruthValue And(TruthValue b) const {
    return {value == 0 || b.value == 0 ? 0 : (value == 1 && b.value == 1 ? 1 : 2)};
  }
  TruthValue Xor(TruthValue b) const {
    return {value == 2 || b.value == 2 ? 2 : (value == b.value ? 0 : 1)};
  }
};

// How values at a point are computed.
inline constexpr std::uint8_t kRouteDirectFirst = 0;   // the direct evaluator first
inline constexpr std::uint8_t kRouteEngineRetry = 1;   // it failed; the engine until it succeeds
inline constexpr std::uint8_t kRouteEngineAlways = 2;  // the engine from now on

// The shared body. The count is wide, so no number of sharing handles can
// wrap it and free the body early.
struct ExpressionPayload {
  CasNode* tree = nullptr;
  std::uint8_t route = 0;
  std::uint8_t evaluated = 0;
  std::uint32_t count = 0;

  ExpressionPayload() = default;
  ExpressionPayload(const ExpressionPayload&) = delete;
  ExpressionPayload& operator=(const ExpressionPayload&) = delete;
  ~ExpressionPayload();

  void Init(CasNode* t) {
    tree = t;
    count = 1;
  }
  // A copy of the tree with the same route and evaluated bytes, count 0.
  ExpressionPayload* Clone() const;
};

class ExpressionHandle {
 public:
  ExpressionHandle() = default;
  ExpressionHandle(const ExpressionHandle& other) { InitCopy(other); }
  ExpressionHandle& operator=(const ExpressionHandle& other) {
    Assign(other);
    return *this;
  }
  virtual ~ExpressionHandle() { Release(); }

  // Installs a process-heap tree, taken over; null leaves the handle empty.
  virtual void SetTree(CasNode* tree);
  // The tree (still the handle's), or null.
  virtual const CasNode* Tree() const;

  // ---- construction (each starts from an empty handle) ----
  void InitFromText(const char* text, int statement);
  void InitFromString(const CalcString& text, int statement);
  void InitFromStringErr(const CalcString& text, CasErrorCode* code, int statement, int* errorPosition, int reset);
  void InitFromTree(const CasNode* tree);
  void InitFromNumber(const BcdNumber& x) { SetNumber(x); }
  void InitFromReal(const BcdReal& x) { SetReal(x); }
  void InitFromInt(std::int32_t n);
  void InitCopy(const ExpressionHandle& other);
  void Assign(const ExpressionHandle& other);
  void Release();
  void MakeUnique();
  // A new heap handle holding its own copy of the tree.
  ExpressionHandle* Clone() const;

  // ---- setting the tree ----
  // Evaluates (statement) or parses the text through AppEvalText on a copy
  // of it; a failure installs an error node of the code. Returns the code.
  CasErrorCode LoadText(const char* text, int statement, int* errorPosition, int reset);
  void SetNumber(const BcdNumber& x);
  void SetReal(const BcdReal& x);
  void SetStoredExpr(const std::uint8_t* stored);
  void SetName(const CalcString& name);
  // A copy of the tree for the caller (null when empty); the handle is released.
  CasNode* TakeTree();

  // ---- reading ----
  // The decimal value; sin, cos and tan of an exact answer are read in the
  // angle unit of the setting, as the answer was made.
  BcdNumber ToNumber() const;
  BcdReal ToReal() const;
  CasErrorCode PrintText(CalcString& out) const;
  CasErrorCode PrintTextNormal(CalcString& out) const;
  CalcString ToText(CasErrorCode* code = nullptr) const;
  CalcString ToRoundedText(int n) const;

  // ---- new handles; this one is unchanged ----
  ExpressionHandle ApplyUnary(std::uint8_t opcode) const;
  ExpressionHandle ApplyBinary(std::uint8_t opcode, const ExpressionHandle& other) const;
  ExpressionHandle ApplyWithName(std::uint8_t opcode, const ExpressionHandle& other) const;
  ExpressionHandle ApplyWithX(std::uint8_t opcode) const;

  // ---- changing this handle ----
  void Evaluate();
  void Substitute(const ExpressionHandle& oldHandle, const ExpressionHandle& newHandle);
  void RoundReals(int n);
  BcdReal ValueAt(const ExpressionHandle& variable, const BcdReal& x, int realOnly);

  // ---- comparisons ----
  // 0 equal, 1 this greater, 2 this smaller, 3 not comparable; trig read
  // in the angle unit of the setting, as ToReal reads it.
  int Compare(const ExpressionHandle& other) const;
  TruthValue IsEqual(const ExpressionHandle& other) const;
  TruthValue IsNotEqual(const ExpressionHandle& other) const;
  TruthValue IsGreater(const ExpressionHandle& other) const;
  TruthValue IsGreaterOrEqual(const ExpressionHandle& other) const;
  TruthValue IsLess(const ExpressionHandle& other) const;
  TruthValue IsLessOrEqual(const ExpressionHandle& other) const;

  // The payload's bytes as read through the handle (an empty handle reads
  // route 2, evaluated 1), and how many handles share it (0 when empty).
  std::uint8_t Route() const { return payload_ != nullptr ? payload_->route : kRouteEngineAlways; }
  std::uint8_t Evaluated() const { return payload_ != nullptr ? payload_->evaluated : 1; }
  std::uint32_t ShareCount() const { return payload_ != nullptr ? payload_->count : 0; }

 protected:
  // The handle's own tree, whatever a derived Tree() shows.
  const CasNode* BaseTree() const { return payload_ != nullptr ? payload_->tree : nullptr; }

 private:
  void SetEvaluated(std::uint8_t value) {
    if (payload_ != nullptr) payload_->evaluated = value;
  }
  void SetRoute(std::uint8_t value) {
    if (payload_ != nullptr) payload_->route = value;
  }

  ExpressionPayload* payload_ = nullptr;
};

class ApproxExpressionHandle : public ExpressionHandle {
 public:
  explicit ApproxExpressionHandle(const ExpressionHandle& handle);
  explicit ApproxExpressionHandle(const CasNode* tree);
  ApproxExpressionHandle(const ApproxExpressionHandle& other) : ExpressionHandle(other), numeric_(other.numeric_) {}
  ApproxExpressionHandle& operator=(const ApproxExpressionHandle& other) {
    Assign(other);
    return *this;
  }
  ~ApproxExpressionHandle() override = default;

  void SetTree(CasNode* tree) override;
  // The numeric copy while the direct evaluator is in use (route 0), else
  // the exact tree.
  const CasNode* Tree() const override;

  void AssignHandle(const ExpressionHandle& handle);
  void Assign(const ApproxExpressionHandle& other);
  void Refresh();

  const ExpressionHandle& Numeric() const { return numeric_; }

 private:
  ExpressionHandle numeric_;
};
