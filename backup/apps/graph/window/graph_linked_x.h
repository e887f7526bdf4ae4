#pragma once
// A table window beside the graph whose cursor stands for an x value (the
// summary table): the graph window's linked trace on a y=f(x) graph (3011)
// reads the x from it when the window sends signal 3120. The table owns
// this interface's implementation; the graph only reads through it.

#include "backup/algebra/kernel/decimal/bcd_real.h"

class GraphLinkedXSource {
 public:
  virtual ~GraphLinkedXSource() = default;
  // The x the linked graph window shows.
  virtual const BcdReal& LinkedX() const = 0;
};
