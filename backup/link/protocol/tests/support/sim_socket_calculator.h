#pragma once
// A calculator on a Unix-domain socket in the record format of the sim:
// USB backend, whose data side plays a LinkScript. The socket and the
// record format come from the shared test server. Connections that send
// nothing (presence probes) are left alone; an Unplug row closes the
// connection.
#include <set>
#include <string>

#include "backup/link/protocol/tests/support/link_script.h"
#include "testing/record_socket_server.h"

namespace linkproto::testing {

class SimSocketCalculator {
 public:
  SimSocketCalculator(std::string path, LinkScript& script)
      : script_(script),
        server_(std::move(path), [this](testsupport::RecordSocketServer::Connection& c, const testsupport::SimRecord& r) {
          Take(c, r);
        }) {}
  bool ok() const { return server_.ok(); }

 private:
  void Take(testsupport::RecordSocketServer::Connection& c, const testsupport::SimRecord& r) {
    if (!r.IsData()) return;  // control records: nothing to do
    LinkScript::Released released;
    if (started_.insert(c.id).second) released = script_.Start();
    const LinkScript::Released more = script_.Feed(r.payload.data(), r.payload.size());
    released.replies.insert(released.replies.end(), more.replies.begin(), more.replies.end());
    c.SendData(released.replies);
    if (released.unplug || more.unplug) c.close = true;
  }

  LinkScript& script_;
  std::set<int> started_;
  testsupport::RecordSocketServer server_;  // last: its thread stops before the state above goes
};

}  // namespace linkproto::testing
