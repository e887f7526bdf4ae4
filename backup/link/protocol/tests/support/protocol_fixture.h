#pragma once
// Fixture of the protocol tests: a calculator connection over a scripted
// driver, a recording host, a fresh manual clock that moves on by itself
// whenever the protocol waits, and fresh module state. The script must be
// played to its end without a mismatch; TearDown checks that.
#include <gtest/gtest.h>

#include <memory>

#include "backup/link/protocol/link_protocol.h"
#include "backup/link/protocol/link_state.h"
#include "backup/link/protocol/tests/support/auto_advance.h"
#include "backup/link/protocol/tests/support/conversation.h"
#include "backup/link/protocol/tests/support/recording_host.h"
#include "backup/link/protocol/tests/support/scripted_driver.h"

namespace linkproto::testing {

// One connection with its own script, for tables whose rows each play a
// conversation of their own.
struct Session {
  explicit Session(LinkHost& host) {
    auto owned = std::make_unique<ScriptedDriver>(script);
    driver = owned.get();
    connection = std::make_unique<CalculatorConnection>(std::move(owned), host);
  }
  // Plays a handshake; false when it failed.
  bool Connect() {
    talk.Handshake();
    TransferRecord record;
    return connection->Connect(record) == 1;
  }
  LinkScript script;
  Conversation talk{script};
  ScriptedDriver* driver = nullptr;
  std::unique_ptr<CalculatorConnection> connection;
};

class ProtocolTest : public ::testing::Test {
 protected:
  ProtocolTest() {
    ExchangeCancelFlag = 0;
    LinkState() = LinkSessionState{};
    auto driver = std::make_unique<ScriptedDriver>(script);
    driver_ = driver.get();
    connection = std::make_unique<CalculatorConnection>(std::move(driver), host);
  }
  void TearDown() override {
    EXPECT_EQ(script.Problems(), "");
    ExchangeCancelFlag = 0;
  }

  // Plays a handshake so that the operations may run; the script rows of
  // the test follow it.
  void Connect() {
    talk.Handshake();
    TransferRecord record;
    ASSERT_EQ(connection->Connect(record), 1) << script.Problems();
    ASSERT_EQ(connection->Connected(), 1);
  }

  // A record for the operations, with the test's progress dialog.
  TransferRecord Record(const std::string& folder = {}, const std::string& item = {},
                        std::vector<std::uint8_t>* data = nullptr) {
    TransferRecord record;
    record.dialog = &progress;
    record.folder = folder;
    record.item = item;
    record.data = data;
    return record;
  }

  ScriptedDriver& driver() { return *driver_; }
  std::uint64_t Now() const { return clock_.NowMs(); }

  platform::ManualClock clock_;
  platform::ScopedClock scoped_{clock_};
  LinkScript script;
  Conversation talk{script};
  RecordingHost host;
  RecordingProgress progress;
  std::unique_ptr<CalculatorConnection> connection;
  AutoAdvance advance_{clock_};

 private:
  ScriptedDriver* driver_ = nullptr;
};

}  // namespace linkproto::testing
