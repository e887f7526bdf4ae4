/*
 * Maps a client name to a new endpoint and counts nested batch scopes in one module-wide counter,
 * whichever connection each scope was given.
 */
#include "backup/link/exchange/connection_factory.h"

#include <atomic>

#include "backup/link/exchange/computer_connection.h"
#include "backup/link/protocol/link_protocol.h"

namespace {
std::atomic<int> batchDepth{0};
}  // namespace

std::unique_ptr<LinkConnection> ConnectionFactory(const std::string& name) {
  if (name == "CLIENT_COMPANION") return std::make_unique<ComputerConnection>();
  if (name == "CLIENT_TESSELON") return std::make_unique<CalculatorConnection>();
  return nullptr;
}

ExchangeBatchScope::ExchangeBatchScope(LinkConnection* connection) : connection_(connection) { ++batchDepth; }

ExchangeBatchScope::~ExchangeBatchScope() {
  // With two nested scopes the count goes 2, 1, 0: the inner scope's connection gets no EndBatch
  // from it.
  if (--batchDepth == 0 && connection_ != nullptr) connection_->EndBatch();
}

int ExchangeBatchScope::Depth() { return batchDepth; }
