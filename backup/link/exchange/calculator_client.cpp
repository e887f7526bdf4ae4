#include <optional>
#include <vector>

#include "backup/link/exchange/exchange_document.h"
#include "backup/link/exchange/exchange_host.h"
#include "backup/link/exchange/exchange_prompts.h"
#include "backup/link/exchange/mcs_item_record.h"
#include "backup/link/protocol/keep_alive.h"
#include "platform/named_events.h"

namespace {
constexpr std::uint32_t kIdleThreadEndMs = 1000;

// The contents of a record of the image kind: type, size and data of an
// item, or size and data of a storage file. Nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> contentsOf(int kind, const std::vector<std::uint8_t>& record) {
  if (kind == kMemoryImageIndex) {
    const auto header = ParseItemRecord(record);
    if (!header || record.size() < kItemRecordHeaderBytes + header->size) return std::nullopt;
    std::vector<std::uint8_t> contents{header->type};
    contents.insert(contents.end(), record.begin() + kItemRecordHeaderBytes,
                    record.begin() + kItemRecordHeaderBytes + header->size);
    return contents;
  }
  const auto header = ParseStorageRecord(record);
  if (!header || record.size() < header->dataAt + header->size) return std::nullopt;
  return std::vector<std::uint8_t>(record.begin() + header->dataAt, record.begin() + header->dataAt + header->size);
}

// The kept items whose copy on the calculator differs from the record the
// job would have written: one locked there and the same as the source's
// was not kept in any sense a person cares about. An item that cannot be
// read back stays named.
std::vector<KeptLockedItem> reallyKept(const ConnectionBackend& calculator, std::vector<KeptLockedItem> kept) {
  std::vector<KeptLockedItem> differing;
  for (auto& item : kept) {
    std::vector<std::uint8_t> current;
    TransferRecord read;
    read.folder = item.folder;
    read.item = item.name;
    read.data = &current;
    bool same = false;
    if (calculator && calculator.Connection()->IsOpen() && calculator.Read(read) == 1) {
      const auto source = contentsOf(calculator.Kind(), item.record);
      same = source && source == contentsOf(calculator.Kind(), current);
    }
    if (!same) differing.push_back(std::move(item));
  }
  return differing;
}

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
  ExchangeReportKeptItems(reallyKept(Backend(), TakeKeptLockedItems()));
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
