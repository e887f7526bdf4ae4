#include "wizard/finish_page.h"

#include "wizard/property_sheet.h"

platform::UiPageView CMyPropertyPage6::View() const { return {"finish", {}, false, false}; }

void CMyPropertyPage6::OnInitDialog() { Sheet().EnableCancel(false); }

void CMyPropertyPage6::OnSetActive() { Sheet().PostWizardButtons(platform::kUiFinishButton); }
