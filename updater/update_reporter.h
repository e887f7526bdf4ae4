#pragma once
// Where the engine's reports go: the host window in the library, a recorder
// in tests. Posting never blocks.
#include <cstdint>
#include <string>

namespace kestrel {

class UpdateReporter {
 public:
  virtual ~UpdateReporter() = default;
  virtual void post(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
  // Status 8 with a 256-byte local-memory block holding text, which the
  // receiver owns. text has at most 255 characters.
  virtual void postFileText(const std::string& text) = 0;
};

}  // namespace kestrel
