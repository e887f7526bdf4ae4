#pragma once
// One UI port shared by its owner (the wizard) and guests that show
// themselves in front of it for a while (a library's modal dialogs). The
// owner uses the SharedUiPort itself; a guest takes a lease, a UiPort of
// its own, for as long as its dialog is open.
//
// While any lease is open:
//   - input goes to the newest lease's handler (the dialog in front), never
//     to the owner's;
//   - the owner's display calls are remembered but not shown, and its boxes
//     wait, so that nothing of the page behind lands on top of the dialog;
// and when the last lease ends, the owner's screen is shown again as it
// stands (title, page, buttons, Cancel, status, bar, animation) and its
// waiting boxes are put up.
//
// Thread-safe: owner and guests may call from different threads; leases
// may end in any order. The inner port must outlive this object and every
// lease; a lease must end before the SharedUiPort is destroyed.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ui_port.h"

namespace platform {

class SharedUiPort final : public UiPort {
 public:
  explicit SharedUiPort(UiPort& inner);
  ~SharedUiPort() override;
  SharedUiPort(const SharedUiPort&) = delete;
  SharedUiPort& operator=(const SharedUiPort&) = delete;

  // The owner's side.
  void SetInputHandler(InputHandler handler) override;
  void SetTitle(const std::string& title) override;
  void ShowPage(const UiPageView& page) override;
  void SetWizardButtons(unsigned mask) override;
  void EnableCancel(bool enabled) override;
  void SetStatusText(const std::string& text) override;
  void SetProgress(int position, int high) override;
  void SetAnimation(const std::string& file, bool playing) override;
  void ShowBox(const UiBox& box) override;
  // Closes the inner port; no more input reaches anybody.
  void Close() override;

  // A guest's port, shown in front of the owner's until it is destroyed
  // (or closed). Its display calls go straight to the inner port; after
  // the shared port closed they show nothing, and a box takes its default
  // answer at once.
  std::unique_ptr<UiPort> Lease();
  int OpenLeases() const;

  // The owner stops (a deadline or a signal) and cancels its guests as a
  // person would: a box open on a lease takes its default answer, any
  // other lease hears Cancel; from now on a lease's box takes its default
  // at once and any other lease hears Cancel as soon as it shows itself.
  // Any thread.
  void CancelGuests();

 private:
  class LeasePort;
  struct OwnerScreen {
    std::optional<std::string> title;
    std::optional<UiPageView> page;
    std::optional<unsigned> buttons;
    std::optional<bool> cancel;
    std::optional<std::string> status;
    std::optional<std::pair<int, int>> progress;
    std::optional<std::pair<std::string, bool>> animation;
  };

  void route(const UiInput& input);
  void endLease(LeasePort* lease);
  void setLeaseHandler(LeasePort* lease, InputHandler handler);
  InputHandler leaseHandler(LeasePort* lease) const;

  UiPort& inner_;
  // Recursive: an unattended inner port answers a box from inside ShowBox.
  mutable std::recursive_mutex mutex_;
  InputHandler owner_;
  std::vector<std::pair<LeasePort*, InputHandler>> leases_;  // oldest first
  OwnerScreen screen_;
  std::vector<UiBox> waitingBoxes_;
  bool closed_ = false;
  bool guestsCancelled_ = false;
};

}  // namespace platform
