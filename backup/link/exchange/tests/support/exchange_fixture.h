/*
 * Gives exchange tests a running core and a link host that needs no person at the screen. The
 * fixture installs the host and starts the core before each test, then undoes both. A test fills
 * the host's answers beforehand and afterwards checks what was recorded.
 */
#pragma once
// A fresh core, a temporary folder and a link host that records what the
// PC endpoint asks and shows, answering overwrite questions from a queue.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "backup/link/protocol/link_connection.h"
#include "backup/link/protocol/link_host.h"
#include "backup/core/core_startup.h"
#include "platform/tests/temp_dir.h"

namespace exchange_test {

class RecordingHost final : public linkproto::ConsoleLinkHost {
 public:
  int AskOverwrite(const TransferRecord& record, int flags) override {
    questions.push_back({record.item, flags});
    // With no answer queued the reply is 1, and the question is still recorded.
    if (answers.empty()) return 1;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void MemoryError(linkproto::LinkProgress*, int code) override { memoryErrors.push_back(code); }
  void ErrorBox(const std::string&, const std::string& text) override { errors.push_back(text); }

  struct Question {
    std::string item;
    int flags;
  };
  std::vector<Question> questions;
  std::deque<int> answers;
  std::vector<int> memoryErrors;
  std::vector<std::string> errors;
};

class ExchangeFixture : public ::testing::Test {
 protected:
  // previous_ is declared after host_, so the host is fully built when its address is installed.
  ExchangeFixture() : previous_(linkproto::SetCurrentLinkHost(&host_)) { SysStartCore(1); }
  ~ExchangeFixture() override {
    // Must happen before host_ is destroyed, or the current host would dangle.
    linkproto::SetCurrentLinkHost(previous_);
    SysStopCore();
  }
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

  platform::testing::TempDir dir_;
  RecordingHost host_;
  linkproto::LinkHost* previous_;
};

}  // namespace exchange_test
