#include "backup/link/exchange/exchange_document.h"
#include "backup/link/exchange/exchange_host.h"
#include "backup/link/exchange/exchange_prompts.h"
#include "backup/link/protocol/keep_alive.h"
#include "platform/named_events.h"

namespace {
constexpr std::uint32_t kIdleThreadEndMs = 1000;
}  // namespace

CalculatorClient::CalculatorClient(ExchangeDocument& owner) : ExchangeClient(owner) {
  sleepIdle_ = platform::CreateNamedEvent(kExchangeSleepIdleEvent, platform::EventReset::kAuto, false).event;
  wakeIdle_ = platform::CreateNamedEvent(kExchangeWakeIdleEvent, platform::EventReset::kAuto, false).event;
}

CalculatorClient::~CalculatorClient() {
  connected_ = 0;
  if (idleThread_) {
    idleThread_->RequestStop();
    wakeIdle_->Set();
    idleThread_->Wait(platform::kInfinite);
  }
}

int CalculatorClient::Connect() {
  if (!connection_ || connection_->Open() != 1) return 0;
  connected_ = 1;
  LinkConnection* connection = connection_.get();
  idleThread_ = std::make_unique<platform::Thread>([this, connection](platform::Thread& self) {
    return ExchangeIdleThread(connected_, lock_, *connection, &self.StopEvent());
  });
  return 1;
}

void CalculatorClient::stopIdleThread() {
  wakeIdle_->Set();
  if (idleThread_) idleThread_->Wait(kIdleThreadEndMs);
}

int CalculatorClient::IsConnected() {
  std::lock_guard<platform::CriticalSection> hold(lock_);
  if (connected_ && (!connection_ || !connection_->IsOpen())) {
    // A link the PC closed itself after a refusal for memory was closed on
    // purpose, and the memory box has said why: no second box claims it
    // went unexpectedly.
    if (!connection_ || !connection_->ClosedAfterRefusal())
      ExchangeErrorBox("Connection closed unexpectedly", "Connection closed unexpectedly");
    connected_ = 0;
    stopIdleThread();
  }
  return connected_;
}

int CalculatorClient::Disconnect() {
  std::lock_guard<platform::CriticalSection> hold(lock_);
  if (connection_) connection_->Close();
  connected_ = 0;
  stopIdleThread();
  return 1;
}

int CalculatorClient::SendAll(TransferJob& job) {
  auto& answers = OverwriteAnswers();
  answers.existing = 2;
  answers.inUse = 2;
  answers.used = 2;
  answers.locked = 4;
  TakeKeptLockedItems();
  const int result = RunJob(job, "");
  // Locked items are skipped without a question: the person still learns
  // which ones were not restored.
  ExchangeReportKeptItems(TakeKeptLockedItems());
  if (result == 1) return 1;
  ExchangeErrorBox("Error", "Send All failed");
  return 0;
}

ExchangeLock::ExchangeLock(CalculatorClient& client) : client_(client) {
  client_.Lock().Enter();
  client_.SleepIdle().Set();
}

ExchangeLock::~ExchangeLock() {
  client_.WakeIdle().Set();
  client_.Lock().Leave();
}
