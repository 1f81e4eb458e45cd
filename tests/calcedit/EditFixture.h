// A headless screen with a framed host form for the edits under test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calcedit/ZelCalcEdit.h"
#include "tests/support/HeadlessScript.h"
#include "platform/forms/Forms.h"
#include "platform/sysutils/SysUtils.h"

// Sets DecimalSeparator for one test and puts the old one back.
class TDecimalGuard {
 public:
  explicit TDecimalGuard(char Sep) : FOld(DecimalSeparator) { DecimalSeparator = Sep; }
  ~TDecimalGuard() { DecimalSeparator = FOld; }
  TDecimalGuard(const TDecimalGuard&) = delete;
  TDecimalGuard& operator=(const TDecimalGuard&) = delete;

 private:
  char FOld;
};

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H = &THeadless::Install();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(192, 107, 280, 176);
  }
  void TearDown() override { Form.reset(); }

  // An edit loaded the way a form layout loads it: parent first, then the stored properties.
  TZelCalcEdit* AddEdit(int32_t Left, int32_t Top, TButtonSize Size = TButtonSize::Small,
                        TBtnPosition Pos = bpLeft, bool Ctl3D = true) {
    auto* E = new TZelCalcEdit(Form.get());
    E->SetParent(Form.get());
    E->SetBounds(Left, Top, 100, 21);
    E->SetButtonSize(Size);
    E->SetBtnPosition(Pos);
    if (!Ctl3D) {
      E->SetCtl3D(false);
      E->SetParentCtl3D(false);
    }
    E->SetTabStop(true);
    return E;
  }

  void ShowForm() {
    Form->Show();
    H->RunUntilIdle();
  }

  static TRect TextRect(TZelCalcEdit* E) {
    TRect R;
    E->Perform(EM_GETRECT, 0, reinterpret_cast<intptr_t>(&R));
    return R;
  }

  THeadless* H = nullptr;
  std::unique_ptr<TForm> Form;
};
