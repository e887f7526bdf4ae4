#pragma once
// What the link needs of the exchange around it: progress dialogs and their
// scopes, the overwrite question, error and notice boxes, reports of items
// that were passed over, and the byte-order conversion of item data.
//
// The exchange layer installs its own LinkHost (dialogs through the UI
// port); until then, and in programs without dialogs, ConsoleLinkHost
// stands in: it asks nothing, writes messages to standard error and runs
// connect tasks on the calling thread. Tests construct their own host.
//
// Hosts are called on the thread that runs the link operation (a progress
// dialog's worker thread, or the keep-alive thread for its ping).
#include <cstdint>
#include <functional>
#include <string>

struct TransferRecord;

namespace linkproto {

// A progress dialog as the link drives it.
class LinkProgress {
 public:
  virtual ~LinkProgress() = default;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetRange(int low, int high) = 0;
  virtual void SetStep(int step) = 0;
  virtual void StepIt() = 0;
};

// Direction of an item conversion: calculator order to PC order, or back.
enum class ItemOrder { kToPc = 1, kToCalculator = 0 };

class LinkHost {
 public:
  virtual ~LinkHost() = default;

  // The overwrite question for an item or file that exists at the
  // destination (flags: 1 exists, 2 locked, 4 in use, 8 used). Answers: 1
  // overwrite, 2 overwrite all, 3 skip, 4 skip all, 5 cancel, 0 when no
  // question could be asked.
  virtual int AskOverwrite(const TransferRecord& record, int flags) = 0;
  // The memory error box for a status byte, owned by `owner`.
  virtual void MemoryError(LinkProgress* owner, int code) = 0;
  // An error box (caption "Error" and the text).
  virtual void ErrorBox(const std::string& caption, const std::string& text) = 0;
  // A box with the information icon.
  virtual void InfoBox(const std::string& caption, const std::string& text) = 0;
  // A notice that closes itself after `showMs` (the closing message).
  virtual void ClosingNotice(const std::string& caption, const std::string& text, std::uint32_t showMs) = 0;
  // An item or file the transfer passed over although it was to be written:
  // the calculator refused it. The transfer goes on; the host tells the user.
  virtual void ItemSkipped(const std::string& folder, const std::string& name, const std::string& reason) = 0;

  // Every link operation runs between these two calls on its record's
  // dialog (which may be none); `success` tells how it ended.
  virtual void EnterProgressScope(LinkProgress* dialog) = 0;
  virtual void LeaveProgressScope(LinkProgress* dialog, bool success) = 0;

  // Runs `task` behind a modal progress dialog and returns the dialog's
  // end: 1 when the task succeeded, otherwise not 1.
  virtual int RunWithProgress(const std::function<int(LinkProgress*)>& task) = 0;

  // Converts item data in place between calculator and PC byte order; 1
  // when converted or nothing to do, 0 when the type cannot be converted.
  virtual int ConvertItem(const std::string& folder, const std::string& item, std::uint8_t* data,
                          std::uint8_t type, std::uint32_t size, ItemOrder order) = 0;
};

// The host that stands in while no exchange layer has installed one: no
// questions (answer 0), messages to standard error, connect tasks run on
// the calling thread, items converted with the store's own conversion.
class ConsoleLinkHost : public LinkHost {
 public:
  int AskOverwrite(const TransferRecord& record, int flags) override;
  void MemoryError(LinkProgress* owner, int code) override;
  void ErrorBox(const std::string& caption, const std::string& text) override;
  void InfoBox(const std::string& caption, const std::string& text) override;
  void ClosingNotice(const std::string& caption, const std::string& text, std::uint32_t showMs) override;
  void ItemSkipped(const std::string& folder, const std::string& name, const std::string& reason) override;
  void EnterProgressScope(LinkProgress* dialog) override;
  void LeaveProgressScope(LinkProgress* dialog, bool success) override;
  int RunWithProgress(const std::function<int(LinkProgress*)>& task) override;
  int ConvertItem(const std::string& folder, const std::string& item, std::uint8_t* data, std::uint8_t type,
                  std::uint32_t size, ItemOrder order) override;
};

// The host that link objects made without one use. Never null.
LinkHost& CurrentLinkHost();
// Installs `host` (nullptr: the console stand-in) and returns the previous
// one; the caller keeps it alive while installed.
LinkHost* SetCurrentLinkHost(LinkHost* host);

// The text of a memory error status byte: 1 "Insufficient space", 2 "File
// limit reached", 4 "Folder limit reached", else "Unknown memory error %.2x".
std::string MemoryErrorText(int code);

}  // namespace linkproto
