#include "backup/algebra/kernel/service/cas_value_sources.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Results kept: enough for a value stored, then set beside its source a
// few lines on.
constexpr std::size_t kNotedResults = 16;
// Nodes of the largest command noted.
constexpr int kLargestSource = 64;

Bytes Stored(const CasNode* tree) {
  CasNode* copy = CasCopyTree(tree);
  const std::uint16_t size = CasStoredExprSize(copy);
  Bytes bytes(size);
  CasWriteStoredExpr(&copy, bytes.data(), size);
  CasFreeTree(copy);
  return bytes;
}

CasNode* Tree(const Bytes& bytes) { return CasReadStoredExpr(bytes.data(), static_cast<std::uint32_t>(bytes.size())); }

// A source that gives the same value each time it is worked out: no name,
// no answer, no random number, no command.
bool Repeatable(const CasNode* node) {
  switch (node->opcode) {
    case kOpName:
    case kOpConst:
    case kOpConstn:
    case kOpAns:
    case kOpRand:
    case kOpRandList:
    case kOpRandCommand:
      return false;
    default:
      break;
  }
  if (CasIsLeaf(node)) return true;
  if (node->opcode >= kOpAnsCommand) return false;
  cas::RecursionGuard guard;
  if (node->count != 0 && node->u.links.first != nullptr && !Repeatable(node->u.links.first)) return false;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (!Repeatable(cell->operand)) return false;
  return true;
}

// Whether the sum or product holds every operand of the part, of the same
// kind, among its own: the parser flattens them, so 9pi/11 in r-9pi/11 is
// two factors of a product of three, and -7+2sqrt(3) in r+z=-7+2sqrt(3)+z
// two terms of a sum of three.
bool HoldsOperands(const CasNode* node, const CasNode* part) {
  if (node->opcode != part->opcode || (part->opcode != kOpSum && part->opcode != kOpProduct) ||
      node->count <= part->count)
    return false;
  std::vector<bool> used(node->count, false);
  for (const CasNode* wanted : cas::OperandsOf(part)) {
    bool found = false;
    std::size_t at = 0;
    for (const CasNode* operand : cas::OperandsOf(node)) {
      if (!used[at] && CasTreesEqual(operand, wanted) != 0) {
        used[at] = true;
        found = true;
        break;
      }
      ++at;
    }
    if (!found) return false;
  }
  return true;
}

bool Contains(const CasNode* node, const CasNode* part) {
  if (CasTreesEqual(node, part) != 0 || HoldsOperands(node, part)) return true;
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return false;
  cas::RecursionGuard guard;
  if (Contains(node->u.links.first, part)) return true;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (Contains(cell->operand, part)) return true;
  return false;
}

// What a name leaf or ans holds, read as the evaluator reads it, or null.
CasNode* Held(const CasNode* node) {
  CasNode* held = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    if (node->opcode == kOpAns) {
      held = CasAnswerValue();
      return;
    }
    if (CasNameKeepsItself(node) != 0) return;
    CasErrorCode fetched = kCasOk;
    int local = 0;
    if (!CasReadStoredName(node, &held, &fetched, &local)) held = nullptr;
  });
  return code == kCasOk ? held : nullptr;
}

bool InModes(const cas::ValueSource& noted) {
  return noted.angleMode == CasGetAngleMode() && noted.decimalMode == CasGetDecimalMode();
}

// The source of the newest noted result equal to the value, when that
// result came from a repeatable command in the present modes; else null.
// A value typed after its source was worked out (0.9092974268257 after
// sin(2)) is the typed decimal, not the source's digits.
CasNode* SourceOf(const CasNode* value, const std::vector<cas::ValueSource>& noted) {
  for (auto it = noted.rbegin(); it != noted.rend(); ++it) {
    CasNode* result = Tree(it->value);
    const bool equal = CasTreesEqual(result, value) != 0;
    CasFreeTree(result);
    if (!equal) continue;
    return it->repeatable && InModes(*it) ? Tree(it->source) : nullptr;
  }
  return nullptr;
}

// Each name or ans holding a noted result whose source the command holds
// becomes a copy of that source; a store's target stays.
CasNode* ReadAsSources(CasNode* node, const CasNode* command, const std::vector<cas::ValueSource>& noted) {
  if (node->opcode == kOpAns || node->opcode == kOpName) {
    CasNode* held = Held(node);
    CasNode* source = held != nullptr && held->opcode == kOpReal ? SourceOf(held, noted) : nullptr;
    CasFreeTree(held);
    if (source == nullptr || !Contains(command, source)) {
      CasFreeTree(source);
      return node;
    }
    CasFreeTree(node);
    return source;
  }
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return node;
  cas::RecursionGuard guard;
  node->u.links.first = ReadAsSources(node->u.links.first, command, noted);
  if (node->opcode == kOpStore) return node;
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = ReadAsSources(cell->operand, command, noted);
  return node;
}

// Whether the command holds the source of a result it may read back.
bool HoldsASource(const CasNode* command, const std::vector<cas::ValueSource>& noted) {
  for (const cas::ValueSource& one : noted) {
    if (!one.repeatable || !InModes(one)) continue;
    CasNode* source = Tree(one.source);
    const bool holds = Contains(command, source);
    CasFreeTree(source);
    if (holds) return true;
  }
  return false;
}

}  // namespace

CasNode* CasKeepCommandForSource(const CasNode* command) {
  return command != nullptr && CasCountNodes(command) <= kLargestSource ? CasCopyTree(command) : nullptr;
}

void CasNoteValueSource(CasNode* command, const CasNode* result) {
  if (command == nullptr) return;
  if (result != nullptr && result->opcode == kOpReal) {
    // A leaf of many digits may not fit a stored form: then nothing is
    // noted.
    Bytes source;
    Bytes value;
    if (cas::RunGuarded([&] {
          source = Stored(command);
          value = Stored(result);
        }) == kCasOk) {
      std::vector<cas::ValueSource>& noted = cas::TheEngine().valueSources;
      noted.erase(std::remove_if(noted.begin(), noted.end(),
                                 [&](const cas::ValueSource& s) { return s.source == source; }),
                  noted.end());
      if (noted.size() == kNotedResults) noted.erase(noted.begin());
      noted.push_back({source, value, CasGetAngleMode(), CasGetDecimalMode(),
                       !CasIsLeaf(command) && Repeatable(command)});
    }
  }
  CasFreeTree(command);
}

CasNode* CasValuesBesideSources(CasNode* tree) {
  if (CasDecimalCommand() == 0 || tree == nullptr) return tree;
  // Copied: reading a value back may evaluate.
  const std::vector<cas::ValueSource> noted = cas::TheEngine().valueSources;
  if (!HoldsASource(tree, noted)) return tree;
  CasNode* command = CasCopyTree(tree);
  tree = ReadAsSources(tree, command, noted);
  CasFreeTree(command);
  return tree;
}
