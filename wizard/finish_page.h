#pragma once
// CMyPropertyPage6, the finish page: only lets the user close the wizard.
// When this run backed the calculator up, the page names the files written,
// so the person knows where the backup is.

#include <string>
#include <vector>

#include "wizard/property_page.h"

class CMyPropertyPage6 final : public WizardPage {
 public:
  static constexpr const char* kBackupText = "The calculator was backed up to:";

  platform::UiPageView View() const override;
  void OnInitDialog() override;
  void OnSetActive() override;

  void SetBackupFiles(std::vector<std::string> files) { backupFiles_ = std::move(files); }

 private:
  std::vector<std::string> backupFiles_;
};
