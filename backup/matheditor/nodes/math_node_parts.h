#pragma once
// What the templates with several parts share: the parenthesis node they
// show around their expression (rebuilt when an edit replaced it) and the
// pass-down of an editing call to each part in turn.
#include <initializer_list>
#include <new>

#include "backup/matheditor/nodes/math_one_child_nodes.h"

// Keeps `shown` a parenthesis around `inner`, making a new one when it no
// longer holds it (null when memory is short).
inline void MathKeepParenAround(MathNodeHandle& shown, const MathNodeHandle& inner) {
  auto* paren = static_cast<MathParenNode*>(shown.Get());
  if (paren != nullptr && paren->HasChild(inner)) return;
  shown = MathNodeHandle(new (std::nothrow) MathParenNode(inner));
}

// Runs an editing call on each part in turn, storing each answer back.
template <typename F>
void MathPassDown(std::initializer_list<MathNodeHandle*> parts, F call) {
  for (MathNodeHandle* part : parts) {
    MathNodeHandle answer;
    call(*part, answer);
    *part = answer;
  }
}
