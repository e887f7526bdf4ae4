/*
 * Registers undo clients with the main window and runs a group of them as one undo step. Activate
 * and the destructor do nothing without a main window. The group links its members newest first,
 * and each Undo turns the list round so that the next run goes the other way.
 */
#include "backup/framework/input/input_client.h"

#include <new>

#include "backup/framework/windows/app_main_window.h"

InputClient::~InputClient() {
  if (AppMainWindow* main = AppFindMainWindow()) main->ReleaseInputClient(this);
}

void InputClient::Activate() {
  if (AppMainWindow* main = AppFindMainWindow()) main->SetInputClient(this);
}

InputClientGroup::~InputClientGroup() {
  while (InputClientNode* node = head_) {
    head_ = node->next;
    if (node->client != nullptr && !node->client->IsOwnedByHost()) delete node->client;
    delete node;
  }
}

void InputClientGroup::Undo() {
  AppMainWindow* main = AppFindMainWindow();
  const bool wasCurrent = main != nullptr && main->CurrentInputClient() == this;
  // While this is set IsOwnedByHost answers true, so the main window does not delete the group in
  // the middle of the loop.
  running_ = 1;
  for (InputClientNode* node = head_; node != nullptr; node = node->next) {
    if (node->client != nullptr) node->client->Undo();
  }
  Reverse();
  running_ = 0;
  // A member's Undo may have made another client current; the group puts itself back only if it
  // was current before.
  if (main != nullptr && wasCurrent) main->SetInputClient(this);
}

void InputClientGroup::Forget() {
  // After plain Adds the oldest member forgets first.
  Reverse();
  while (InputClientNode* node = head_) {
    head_ = node->next;
    if (node->client != nullptr) {
      node->client->Forget();
      if (!node->client->IsOwnedByHost()) delete node->client;
    }
    delete node;
  }
}

void InputClientGroup::Add(InputClient* client) {
  if (client == nullptr) return;
  auto* node = new (std::nothrow) InputClientNode;
  if (node == nullptr) {
    if (!client->IsOwnedByHost()) delete client;
    return;
  }
  node->client = client;
  node->next = head_;
  head_ = node;
}

int InputClientGroup::Count() const {
  int n = 0;
  for (const InputClientNode* node = head_; node != nullptr; node = node->next) ++n;
  return n;
}

void InputClientGroup::Reverse() {
  InputClientNode* reversed = nullptr;
  while (InputClientNode* node = head_) {
    head_ = node->next;
    node->next = reversed;
    reversed = node;
  }
  head_ = reversed;
}
