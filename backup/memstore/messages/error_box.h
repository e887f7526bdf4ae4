#pragma once
// Where the calculator code's file and stream errors are shown: a modal
// box with a title and a text, the long-text layout for texts over 25
// characters. Until the application framework's message boxes exist, the
// box is written to standard error; tests and front ends install a handler.

#include <functional>
#include <string>

namespace memstore {

using ErrorBoxHandler = std::function<void(const std::string& title, const std::string& text, bool longText)>;

// Shows the box and returns when it is dismissed.
void ShowErrorBox(const char* title, const char* text, bool longText);

// Installs a handler (empty: standard error) and returns the previous one.
ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler);

}  // namespace memstore
