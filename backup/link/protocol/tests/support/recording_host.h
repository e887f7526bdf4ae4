/*
 * Turns the callbacks of the code under test into plain values that a test compares after the run.
 * RecordingHost appends to its logs in call order and steers the caller only through
 * overwriteAnswer, convert and the result of RunWithProgress. RecordingProgress keeps the latest
 * title, text, range and step, and counts the step calls. Nothing is locked or reset here, so
 * expectations cover the object's whole life.
 */
#pragma once
// A link host for tests: records every message, question, progress call
// and conversion, answers overwrite questions with a set answer, and
// converts item data with a replaceable function (by default it leaves the
// bytes as they are).
#include <functional>
#include <string>
#include <vector>

#include "backup/link/protocol/link_connection.h"
#include "backup/link/protocol/link_host.h"

namespace linkproto::testing {

class RecordingProgress final : public LinkProgress {
 public:
  std::string title, text;
  // -1 marks a value that was never set, which keeps a range or step of 0 distinguishable from no
  // call.
  int low = -1, high = -1, step = -1, steps = 0;
  void SetTitle(const std::string& t) override { title = t; }
  void SetText(const std::string& t) override { text = t; }
  void SetRange(int l, int h) override {
    low = l;
    high = h;
  }
  void SetStep(int s) override { step = s; }
  void StepIt() override { ++steps; }
};

struct ConversionCall {
  std::string folder, item;
  std::uint8_t type;
  std::uint32_t size;
  ItemOrder order;
};

class RecordingHost final : public LinkHost {
 public:
  // What the host saw, one line each: "error:<caption>/<text>", "memory:<code>",
  // "info:<text>", "notice:<caption>/<text>/<ms>", "skipped:<folder>\<name>".
  std::vector<std::string> messages;
  std::vector<int> askedFlags;
  int overwriteAnswer = 0;
  std::vector<std::string> scopes;  // "enter", "leave:1", "leave:0"
  std::vector<ConversionCall> conversions;
  // Gets the item's own buffer and may change it in place, but size is passed by value, so a
  // replacement cannot report a new length. It must hold a target, as calling an empty
  // std::function throws.
  std::function<int(std::uint8_t* data, std::uint32_t size, ItemOrder order)> convert =
      [](std::uint8_t*, std::uint32_t, ItemOrder) { return 1; };
  RecordingProgress connectProgress;

  int AskOverwrite(const TransferRecord&, int flags) override {
    askedFlags.push_back(flags);
    return overwriteAnswer;
  }
  void MemoryError(LinkProgress*, int code) override { messages.push_back("memory:" + std::to_string(code)); }
  void ErrorBox(const std::string& caption, const std::string& text) override {
    messages.push_back("error:" + caption + "/" + text);
  }
  void InfoBox(const std::string&, const std::string& text) override { messages.push_back("info:" + text); }
  void ClosingNotice(const std::string& caption, const std::string& text, std::uint32_t ms) override {
    messages.push_back("notice:" + caption + "/" + text + "/" + std::to_string(ms));
  }
  void ItemSkipped(const std::string& folder, const std::string& name, const std::string&) override {
    messages.push_back("skipped:" + folder + "\\" + name);
  }
  void EnterProgressScope(LinkProgress*) override { scopes.push_back("enter"); }
  void LeaveProgressScope(LinkProgress*, bool success) override {
    scopes.push_back(success ? "leave:1" : "leave:0");
  }
  // Runs the task before returning, on the caller's thread; 1 stays 1 and any other result becomes
  // 2, so a task returning 0 yields 2.
  int RunWithProgress(const std::function<int(LinkProgress*)>& task) override {
    return task(&connectProgress) == 1 ? 1 : 2;
  }
  int ConvertItem(const std::string& folder, const std::string& item, std::uint8_t* data, std::uint8_t type,
                  std::uint32_t size, ItemOrder order) override {
    // Logged before convert runs, so a conversion that fails is recorded too.
    conversions.push_back({folder, item, type, size, order});
    return convert(data, size, order);
  }
};

}  // namespace linkproto::testing
