#pragma once
// Internal to the dispatcher: the handler of every opcode that has one.
// A handler takes over its node (operands already evaluated) and returns
// the node's value. Handlers that take a mode argument get it from their
// entry. An entry without a function names a command whose handler is not
// built yet: dispatching it raises an error that names the command.

#include <cstdint>

#include "backup/algebra/kernel/cas_node.h"

namespace cas {

struct HandlerEntry {
  CasNode* (*handler)(CasNode*) = nullptr;
  CasNode* (*handlerWithMode)(CasNode*, int) = nullptr;
  int mode = 0;
  // The command's name for the error raised while its handler is missing;
  // null for opcodes that the dispatcher returns unchanged.
  const char* missingName = nullptr;

  bool HasHandler() const { return handler != nullptr || handlerWithMode != nullptr; }
  bool Dispatched() const { return HasHandler() || missingName != nullptr; }
};

const HandlerEntry& HandlerFor(std::uint8_t opcode);

// Calls the entry's handler with its mode; a missing handler raises 200
// with the text "No <name> yet".
CasNode* CallHandler(const HandlerEntry& entry, CasNode* node);

}  // namespace cas
