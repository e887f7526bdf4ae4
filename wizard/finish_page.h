#pragma once
// CMyPropertyPage6, the finish page: only lets the user close the wizard.

#include "wizard/property_page.h"

class CMyPropertyPage6 final : public WizardPage {
 public:
  platform::UiPageView View() const override;
  void OnInitDialog() override;
  void OnSetActive() override;
};
