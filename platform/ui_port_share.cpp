/*
 * Puts several users on one inner port by keeping a list of leases, newest last. Input enters
 * through route, which picks the newest lease's handler, or the owner's when there is none. Owner
 * calls are recorded in screen_ and passed on only while no lease is open; endLease replays them
 * when the last one goes. One recursive mutex guards the list, the recorded screen and the flags
 * of each lease, and handlers are copied under it and called once the function that copied them
 * has let go of it.
 */
#include "platform/ui_port_share.h"

#include <algorithm>

namespace platform {

// A guest's view of the shared port. It draws straight on the inner port, and it is known to the
// list by its address, which is why it takes itself out before it is destroyed.
class SharedUiPort::LeasePort final : public UiPort {
 public:
  explicit LeasePort(SharedUiPort& shared) : shared_(shared) {}
  ~LeasePort() override { Close(); }

  void SetInputHandler(InputHandler handler) override { shared_.setLeaseHandler(this, std::move(handler)); }
  void SetTitle(const std::string& title) override {
    draw([&] { shared_.inner_.SetTitle(title); });
  }
  void ShowPage(const UiPageView& page) override {
    draw([&] { shared_.inner_.ShowPage(page); });
  }
  void SetWizardButtons(unsigned mask) override {
    draw([&] { shared_.inner_.SetWizardButtons(mask); });
  }
  void EnableCancel(bool enabled) override {
    draw([&] { shared_.inner_.EnableCancel(enabled); });
  }
  void SetStatusText(const std::string& text) override {
    draw([&] { shared_.inner_.SetStatusText(text); });
  }
  void SetProgress(int position, int high) override {
    draw([&] { shared_.inner_.SetProgress(position, high); });
  }
  void SetAnimation(const std::string& file, bool playing) override {
    draw([&] { shared_.inner_.SetAnimation(file, playing); });
  }
  void ShowBox(const UiBox& box) override {
    InputHandler handler;
    {
      std::unique_lock lock(shared_.mutex_);
      if (!ended_ && !shared_.closed_ && !shared_.guestsCancelled_) {
        // Set before the inner call: a port that answers from inside ShowBox reaches route at
        // once, and route clears this value again.
        boxDefault_ = box.defaultAnswer;
        shared_.inner_.ShowBox(box);
        return;
      }
      handler = shared_.leaseHandler(this);
    }
    // Nobody can see the box any more: it takes its default answer, so that
    // a dialog never waits on a closed screen.
    UiInput input;
    input.kind = UiInput::Kind::kAnswer;
    input.answer = box.defaultAnswer;
    if (handler) handler(input);
  }
  void Close() override {
    std::lock_guard lock(shared_.mutex_);
    if (ended_) return;
    // The destructor calls Close too; the flag makes the second call do nothing, so the owner's
    // screen is not replayed twice.
    ended_ = true;
    shared_.endLease(this);
  }

  static UiInput CancelPress() {
    UiInput input;
    input.kind = UiInput::Kind::kButton;
    input.button = UiButton::kCancel;
    return input;
  }

  // The default answer of the box this lease shows, while it shows one;
  // guarded by the shared lock.
  std::optional<UiAnswer> boxDefault_;
  // Cancel has been pressed for this lease by CancelGuests.
  bool cancelled_ = false;

 private:
  // Draws while the lease may; once the owner has cancelled its guests, a
  // dialog that shows itself hears Cancel (once), as a person would press
  // it, so that nothing opened after the stop keeps the program waiting.
  template <typename Fn>
  void draw(Fn fn) {
    InputHandler cancel;
    {
      auto lock = open();
      if (!lock) return;
      fn();
      if (shared_.guestsCancelled_ && !cancelled_ && !boxDefault_) {
        cancel = shared_.leaseHandler(this);
        // Stays false while the guest has no handler yet, so a later display call tries again and
        // the Cancel is not used up on nobody.
        cancelled_ = static_cast<bool>(cancel);
      }
    }
    // Called after the lock is released, because the handler may well close the dialog or wait for
    // a thread that is using the port.
    if (cancel) cancel(CancelPress());
  }

  // The shared lock while this lease may still draw; an empty lock after it
  // ended or the shared port closed.
  std::unique_lock<std::recursive_mutex> open() {
    std::unique_lock lock(shared_.mutex_);
    if (ended_ || shared_.closed_) lock.unlock();
    return lock;
  }

  SharedUiPort& shared_;
  bool ended_ = false;
};

SharedUiPort::SharedUiPort(UiPort& inner) : inner_(inner) {
  // The inner port has room for one handler, so this object takes it and shares the input out
  // itself.
  inner_.SetInputHandler([this](const UiInput& input) { route(input); });
}

// The handler captures this object, so it must be gone from the inner port before the object is.
SharedUiPort::~SharedUiPort() { inner_.SetInputHandler({}); }

void SharedUiPort::route(const UiInput& input) {
  InputHandler target;
  {
    std::lock_guard lock(mutex_);
    // Input that was already on its way when the port closed is dropped here.
    if (closed_) return;
    if (leases_.empty()) {
      target = owner_;
    } else {
      target = leases_.back().second;
      // The box is answered and gone: a later CancelGuests must send this lease Cancel, not a
      // second answer.
      if (input.kind == UiInput::Kind::kAnswer) leases_.back().first->boxDefault_.reset();
    }
  }
  if (target) target(input);
}

void SharedUiPort::CancelGuests() {
  // Collected first and delivered after the lock: a handler may close its lease, which would
  // change the list during the loop.
  std::vector<std::pair<InputHandler, UiInput>> presses;
  {
    std::lock_guard lock(mutex_);
    guestsCancelled_ = true;
    // Newest first, so the dialog in front is dismissed before the ones behind it.
    for (auto it = leases_.rbegin(); it != leases_.rend(); ++it) {
      UiInput input = LeasePort::CancelPress();
      if (it->first->boxDefault_) {
        input.kind = UiInput::Kind::kAnswer;
        // A dialog waiting on a box expects an answer, not a button: a Yes/No box with default No
        // receives kNo.
        input.answer = *it->first->boxDefault_;
        it->first->boxDefault_.reset();
      } else {
        it->first->cancelled_ = true;
      }
      if (it->second) presses.emplace_back(it->second, input);
    }
  }
  for (auto& [handler, input] : presses) handler(input);
}

void SharedUiPort::SetInputHandler(InputHandler handler) {
  std::lock_guard lock(mutex_);
  owner_ = std::move(handler);
}

UiPort::InputHandler SharedUiPort::leaseHandler(LeasePort* lease) const {
  std::lock_guard lock(mutex_);
  for (const auto& entry : leases_) {
    if (entry.first == lease) return entry.second;
  }
  return {};
}

void SharedUiPort::setLeaseHandler(LeasePort* lease, InputHandler handler) {
  std::lock_guard lock(mutex_);
  // A lease that has ended is no longer in the list, so a handler it sets then is ignored.
  for (auto& entry : leases_) {
    if (entry.first == lease) entry.second = std::move(handler);
  }
}

void SharedUiPort::SetTitle(const std::string& title) {
  std::lock_guard lock(mutex_);
  // Recorded even when it is shown at once, since a lease opened later may draw over it and
  // endLease restores the screen from these fields alone. The other display calls below follow the
  // same pattern.
  screen_.title = title;
  if (leases_.empty() && !closed_) inner_.SetTitle(title);
}

void SharedUiPort::ShowPage(const UiPageView& page) {
  std::lock_guard lock(mutex_);
  screen_.page = page;
  if (leases_.empty() && !closed_) inner_.ShowPage(page);
}

void SharedUiPort::SetWizardButtons(unsigned mask) {
  std::lock_guard lock(mutex_);
  screen_.buttons = mask;
  if (leases_.empty() && !closed_) inner_.SetWizardButtons(mask);
}

void SharedUiPort::EnableCancel(bool enabled) {
  std::lock_guard lock(mutex_);
  screen_.cancel = enabled;
  if (leases_.empty() && !closed_) inner_.EnableCancel(enabled);
}

void SharedUiPort::SetStatusText(const std::string& text) {
  std::lock_guard lock(mutex_);
  screen_.status = text;
  if (leases_.empty() && !closed_) inner_.SetStatusText(text);
}

void SharedUiPort::SetProgress(int position, int high) {
  std::lock_guard lock(mutex_);
  screen_.progress = {position, high};
  if (leases_.empty() && !closed_) inner_.SetProgress(position, high);
}

void SharedUiPort::SetAnimation(const std::string& file, bool playing) {
  std::lock_guard lock(mutex_);
  screen_.animation = {file, playing};
  if (leases_.empty() && !closed_) inner_.SetAnimation(file, playing);
}

void SharedUiPort::ShowBox(const UiBox& box) {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  if (!leases_.empty()) {
    // Its answer would go to the dialog in front: it waits for the screen.
    waitingBoxes_.push_back(box);
    return;
  }
  inner_.ShowBox(box);
}

void SharedUiPort::Close() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    // Boxes held back for the owner can no longer be shown, so they are dropped without an answer.
    waitingBoxes_.clear();
  }
  // Outside the lock: closing the inner port may wait for its input thread, as UiTerminal does,
  // and that thread may be in route waiting for this very mutex.
  inner_.Close();
}

std::unique_ptr<UiPort> SharedUiPort::Lease() {
  auto lease = std::make_unique<LeasePort>(*this);
  std::lock_guard lock(mutex_);
  // From here on input belongs to the lease, and until the guest sets its handler that input goes
  // nowhere.
  leases_.emplace_back(lease.get(), InputHandler{});
  return lease;
}

int SharedUiPort::OpenLeases() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(leases_.size());
}

void SharedUiPort::endLease(LeasePort* lease) {
  std::lock_guard lock(mutex_);
  leases_.erase(std::remove_if(leases_.begin(), leases_.end(), [lease](const auto& entry) { return entry.first == lease; }),
                leases_.end());
  // With another lease still open the owner stays hidden, whichever lease ended. After a close
  // there is no screen to restore.
  if (!leases_.empty() || closed_) return;
  // The owner's screen as it stands now, then the boxes it put up meanwhile.
  if (screen_.title) inner_.SetTitle(*screen_.title);
  // The page goes before status and progress, because showing a page may reset them: on UiTerminal
  // a position of 40 sent first would be back at 0.
  if (screen_.page) inner_.ShowPage(*screen_.page);
  if (screen_.buttons) inner_.SetWizardButtons(*screen_.buttons);
  if (screen_.cancel) inner_.EnableCancel(*screen_.cancel);
  if (screen_.status) inner_.SetStatusText(*screen_.status);
  if (screen_.progress) inner_.SetProgress(screen_.progress->first, screen_.progress->second);
  if (screen_.animation) inner_.SetAnimation(screen_.animation->first, screen_.animation->second);
  std::vector<UiBox> boxes;
  // Emptied before the loop, because a box answered from inside ShowBox can run owner code that
  // opens a lease and queues another box here.
  boxes.swap(waitingBoxes_);
  for (const UiBox& box : boxes) inner_.ShowBox(box);
}

}  // namespace platform
