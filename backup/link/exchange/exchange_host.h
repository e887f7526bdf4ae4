#pragma once
// The link host of an exchange: the link's questions, boxes and progress
// dialogs become the exchange's dialogs (through the current dialog port),
// its progress scopes the exchange's ProgressScope, and items are converted
// with the store's own conversion. Installed for the life of an exchange
// document.
#include "backup/link/protocol/link_host.h"

class ExchangeHost final : public linkproto::ConsoleLinkHost {
 public:
  int AskOverwrite(const TransferRecord& record, int flags) override;
  void MemoryError(linkproto::LinkProgress* owner, int code) override;
  void ErrorBox(const std::string& caption, const std::string& text) override;
  void InfoBox(const std::string& caption, const std::string& text) override;
  void ClosingNotice(const std::string& caption, const std::string& text, std::uint32_t showMs) override;
  void ItemSkipped(const std::string& folder, const std::string& name, const std::string& reason) override;
  void EnterProgressScope(linkproto::LinkProgress* dialog) override;
  void LeaveProgressScope(linkproto::LinkProgress* dialog, bool success) override;
  int RunWithProgress(const std::function<int(linkproto::LinkProgress*)>& task) override;
};

// Shows an error box with the caption and text, owned by the exchange window.
void ExchangeErrorBox(const std::string& caption, const std::string& text);
