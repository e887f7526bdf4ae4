/*
 * Holds the module's one cancel flag and one session state.
 */
#include "backup/link/protocol/link_state.h"

LinkCancelFlag ExchangeCancelFlag;

namespace linkproto {

// The state is built on the first call; later calls return the same object.
LinkSessionState& LinkState() {
  static LinkSessionState state;
  return state;
}

}  // namespace linkproto
