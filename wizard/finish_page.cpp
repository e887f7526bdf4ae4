/*
 * Builds its text from the stored file list and offers Finish as the wizard button, with Cancel
 * disabled.
 */
#include "wizard/finish_page.h"

#include "wizard/property_sheet.h"

platform::UiPageView CMyPropertyPage6::View() const {
  platform::UiPageView view{"finish", {}, false, false};
  // An empty list gives no text, not a bare heading.
  if (!backupFiles_.empty()) {
    view.texts.push_back(kBackupText);
    for (const std::string& file : backupFiles_) view.texts.push_back("  " + file);
  }
  return view;
}

void CMyPropertyPage6::OnInitDialog() { Sheet().EnableCancel(false); }

void CMyPropertyPage6::OnSetActive() { Sheet().PostWizardButtons(platform::kUiFinishButton); }
