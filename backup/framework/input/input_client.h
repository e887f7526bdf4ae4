#pragma once
// InputClient: how an editing control offers its last change for undoing.
// Controls embed one as a member; before an undoable change they save their
// content and Activate the client, and the main window's Undo command (3846)
// then reaches that client alone: its Undo swaps the content with the saved
// state, so a second Undo redoes. The main window keeps one current client
// and the pane window that was active when it was installed.
//
// InputClientGroup bundles several clients: its Undo runs them newest
// first and reverses their order, so the redo runs them oldest first.
// One thread.
#include <cstdint>

class InputClient {
 public:
  InputClient() = default;
  InputClient(const InputClient&) = delete;
  InputClient& operator=(const InputClient&) = delete;
  // Tells the main window, when there is one, to drop this client if it is
  // the current one; by then the client answers as the base (no Forget,
  // owned by its host), so the main window neither calls nor deletes it.
  virtual ~InputClient();

  virtual void Undo() = 0;
  // True for a client that is a member of its host: the main window never
  // deletes it.
  virtual bool IsOwnedByHost() { return true; }
  // The main window no longer holds this client: drop the saved state.
  virtual void Forget() {}

  // Makes this the main window's current client (nothing without one).
  void Activate();

};

struct InputClientNode {
  InputClient* client = nullptr;
  InputClientNode* next = nullptr;
};

class InputClientGroup : public InputClient {
 public:
  InputClientGroup() = default;
  // Deletes the members that are not owned by a host (without Forget).
  ~InputClientGroup() override;

  void Undo() override;
  // While its own Undo runs the group must not be deleted.
  bool IsOwnedByHost() override { return IsRunning(); }
  bool IsRunning() const { return running_ != 0; }
  void Forget() override;

  // Puts a client at the head (newest first); null is ignored. Without
  // memory a heap client (not owned by a host) is deleted rather than
  // leaked; a host's member is left to its host.
  void Add(InputClient* client);
  int Count() const;
  void Reverse();

 private:
  InputClientNode* head_ = nullptr;
  std::uint8_t running_ = 0;
};
