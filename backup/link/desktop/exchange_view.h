#pragma once
// The command handlers of the exchange view over an exchange document:
// closing, copying the calculator's memory and storage into new backup
// files, and sending the images in the user's temporary folder
// ("default.mcs", "Flash.fls") back to the calculator. Each command
// blocks while its transfers run (their progress dialogs run modally on
// the calling thread). A backup that fails leaves none of its files.
class ExchangeDocument;

class ExchangeView {
 public:
  static constexpr unsigned kCmdClose = 32858;
  static constexpr unsigned kCmdBackup = 32864;
  static constexpr unsigned kCmdRestore = 32865;

  // The document is not owned.
  explicit ExchangeView(ExchangeDocument& document) : document_(document) {}

  // Runs a command: false for an unknown one or a failed transfer (the
  // failure has been shown as "Connection closed unexpectedly").
  bool OnCommand(unsigned id);
  // Closing: a connected calculator is disconnected.
  void OnClose();
  bool Closed() const { return closed_; }

 private:
  bool Copy(bool fromCalculator);

  ExchangeDocument& document_;
  bool closed_ = false;
};
