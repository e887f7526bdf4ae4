#pragma once
// Where the memory image functions show their message boxes ("Bytes not
// written.", "Error Code: %lu"): boxes without caption or owner. Until the
// library's own dialogs exist, a box is written to standard error; tests
// and front ends install a handler of their own.

#include <functional>
#include <string>

namespace link_image {

using MessageBoxHandler = std::function<void(const std::string& text)>;

// Shows a box with the text through the installed handler.
void ShowMessageBox(const std::string& text);

// Installs a handler (an empty one restores the default) and returns the
// previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace link_image
