#include "backup/link/protocol/link_state.h"

std::atomic<int> ExchangeCancelFlag{0};

namespace linkproto {

LinkSessionState& LinkState() {
  static LinkSessionState state;
  return state;
}

}  // namespace linkproto
