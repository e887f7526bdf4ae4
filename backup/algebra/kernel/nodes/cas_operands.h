#pragma once
// Operand access and list surgery on expression nodes. Operand 1 lives in
// the node, operands 2 to n in its cell list; the cells are the truth for
// operands 2 to n, the count follows them.
//
// Inconsistent input (null where a node is needed, a missing operand, a
// leaf where an inner node is needed) raises 156 before anything changes.

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Operand 2 to 5; 156 when the node has fewer or a cell is missing.
CasNode* CasSecondOperand(const CasNode* node);
CasNode* CasThirdOperand(const CasNode* node);
CasNode* CasFourthOperand(const CasNode* node);
CasNode* CasFifthOperand(const CasNode* node);
// The last cell; null with at most one operand.
CasOperandCell* CasLastOperandCell(const CasNode* node);
// The last operand; 156 when the node has none.
CasNode* CasLastOperand(const CasNode* node);
// Appends tree as the last operand of an inner node (opcode 5 or above,
// not 213) and raises the count.
CasNode* CasAppendOperand(CasNode* node, CasNode* tree);
// Makes tree operand 1; the old operand 1 moves into a new first cell.
CasNode* CasPrependOperand(CasNode* node, CasNode* tree);
// Gives the node a one-cell list holding tree; the count is the caller's.
void CasSetSecondOperand(CasNode* node, CasNode* tree);
// count = 1 + number of cells; 156 when the node has no operand 1.
void CasRecountOperands(CasNode* node);
// The same for inner nodes whose count is above 1; others unchanged.
void CasRecountCells(CasNode* node);
void CasCopyName(const CasName& source, CasName& destination);
// Operand 1; the node and its other operands are freed.
CasNode* CasUnwrap(CasNode* node);
// Frees operand 1 and moves the others up; a two-operand node gives its
// second operand (the node freed); a one-operand node raises 156.
CasNode* CasDropFirstOperand(CasNode* node);
// Hands out both operands of a two-operand node and frees the node.
void CasSplitBinary(CasNode* node, CasNode** first, CasNode** second);

namespace cas {
// A snapshot of a node's operands in order. Most nodes have a few operands,
// so they are held in place and reading them costs no heap allocation; it
// converts to a vector where one is wanted.
class OperandList {
 public:
  using value_type = const CasNode*;
  using const_iterator = const CasNode* const*;
  using iterator = const_iterator;
  using size_type = std::size_t;

  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const CasNode* operator[](std::size_t i) const { return data()[i]; }
  const CasNode* at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("operand index");
    return data()[i];
  }
  const CasNode* front() const { return data()[0]; }
  const CasNode* back() const { return data()[size_ - 1]; }
  const CasNode* const* data() const { return size_ <= kInPlace ? inPlace_ : spilled_.data(); }
  operator std::vector<const CasNode*>() const { return std::vector<const CasNode*>(begin(), end()); }

  void push_back(const CasNode* operand) {
    if (size_ < kInPlace) {
      inPlace_[size_++] = operand;
      return;
    }
    if (size_ == kInPlace) spilled_.assign(inPlace_, inPlace_ + kInPlace);
    spilled_.push_back(operand);
    ++size_;
  }

 private:
  static constexpr std::size_t kInPlace = 12;
  const CasNode* inPlace_[kInPlace] = {};
  std::vector<const CasNode*> spilled_;
  std::size_t size_ = 0;
};

// The operands in order, for reading; none for null, a leaf or an inner
// node without operands.
OperandList OperandsOf(const CasNode* node);
// Gives an inner node exactly these operands (taken over); its old cells are
// freed, its old operands are not.
void SetOperands(CasNode* node, const std::vector<CasNode*>& operands);
}  // namespace cas
