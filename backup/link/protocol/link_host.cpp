/*
 * Gives the link a host to talk to even when nothing has been installed: a process-wide pointer
 * picks the active host, and a console object fills in whenever that pointer is null. Link code
 * fetches the host through CurrentLinkHost, so a swap made by SetCurrentLinkHost is seen at the
 * next fetch, while references fetched earlier still point at the old host.
 */
#include "backup/link/protocol/link_host.h"

#include <atomic>
#include <cstdio>

#include "backup/memstore/byte_order/byte_order.h"

namespace linkproto {

namespace {

ConsoleLinkHost& consoleHost() {
  static ConsoleLinkHost host;
  return host;
}

// Null stands for the console host. The atomic protects the pointer alone, not the lifetime of the
// object behind it.
std::atomic<LinkHost*> currentHost{nullptr};

void say(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace

std::string MemoryErrorText(int code) {
  // Just the low byte counts: 0x104 reads as 4, and 3 falls through to "Unknown memory error 03".
  switch (code & 0xFF) {
    case 1:
      return "Insufficient space";
    case 2:
      return "File limit reached";
    case 4:
      return "Folder limit reached";
    default: {
      char text[40];
      std::snprintf(text, sizeof text, "Unknown memory error %.2x", code & 0xFF);
      return text;
    }
  }
}

int ConsoleLinkHost::AskOverwrite(const TransferRecord&, int) { return 0; }
void ConsoleLinkHost::MemoryError(LinkProgress*, int code) { say("Error", MemoryErrorText(code)); }
void ConsoleLinkHost::ErrorBox(const std::string& caption, const std::string& text) { say(caption, text); }
void ConsoleLinkHost::InfoBox(const std::string& caption, const std::string& text) { say(caption, text); }
void ConsoleLinkHost::ClosingNotice(const std::string& caption, const std::string& text, std::uint32_t) {
  say(caption, text);
}
void ConsoleLinkHost::ItemSkipped(const std::string& folder, const std::string& name, const std::string& reason) {
  say("Skipped", folder + "\\" + name + ": " + reason);
}
void ConsoleLinkHost::EnterProgressScope(LinkProgress*) {}
void ConsoleLinkHost::LeaveProgressScope(LinkProgress*, bool) {}
// The task gets a null dialog and must cope with it; its own result serves as the dialog's end.
int ConsoleLinkHost::RunWithProgress(const std::function<int(LinkProgress*)>& task) { return task(nullptr); }

int ConsoleLinkHost::ConvertItem(const std::string& folder, const std::string& item, std::uint8_t* data,
                                 std::uint8_t type, std::uint32_t size, ItemOrder order) {
  return McsConvertItem(folder.c_str(), item.c_str(), data, type, size,
                        order == ItemOrder::kToPc ? kMcsToPcOrder : kMcsToCalculatorOrder);
}

LinkHost& CurrentLinkHost() {
  LinkHost* host = currentHost.load();
  return host ? *host : consoleHost();
}

LinkHost* SetCurrentLinkHost(LinkHost* host) {
  LinkHost* previous = currentHost.exchange(host);
  return previous ? previous : &consoleHost();
}

}  // namespace linkproto
