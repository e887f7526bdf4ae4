#pragma once
// How the parts of the engine hand their handlers to the dispatcher. Each
// part (kernel, simplifier, function library, calculus) registers the
// handlers it owns by an explicit call while a new engine starts; the
// opcode list (cas_opcode.h) says which part owns each kind and whether its
// handler is built.
//
// Registering a handler for a kind that the list does not give to a built
// handler is a hard internal error: the list and the code must agree. A new
// engine also checks, once every part has registered, that each kind
// marked built has its handler.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

class Engine;

using Handler = CasNode* (*)(CasNode*);
// A handler that takes the mode the dispatcher keeps for its kind.
using ModeHandler = CasNode* (*)(CasNode*, int);

void RegisterHandler(Engine& engine, std::uint8_t opcode, Handler handler);
void RegisterModeHandler(Engine& engine, std::uint8_t opcode, ModeHandler handler);

// Whether the current engine has a handler for the opcode (rather than
// the stand-in that reports it missing, or no dispatch at all).
bool HandlerRegistered(std::uint8_t opcode);

// The kernel's own handlers (symbols, fractions, calls); called by the
// engine as it starts.
void RegisterKernelHandlers(Engine& engine);

}  // namespace cas
