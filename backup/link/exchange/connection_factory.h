#pragma once
// Endpoints by client name, and the batch scope after which the PC endpoint
// writes its changed images.
#include <memory>
#include <string>

#include "backup/link/protocol/link_connection.h"

// "CLIENT_COMPANION": the PC endpoint; "CLIENT_TESSELON": the calculator
// endpoint (its driver from the device settings); any other name: none.
std::unique_ptr<LinkConnection> ConnectionFactory(const std::string& name);

// Module-wide nesting: when the outermost scope ends, the connection's
// end-of-batch operation runs. Scopes nest on one thread at a time.
class ExchangeBatchScope {
 public:
  explicit ExchangeBatchScope(LinkConnection* connection);
  ~ExchangeBatchScope();
  ExchangeBatchScope(const ExchangeBatchScope&) = delete;
  ExchangeBatchScope& operator=(const ExchangeBatchScope&) = delete;
  static int Depth();

 private:
  LinkConnection* connection_;
};
