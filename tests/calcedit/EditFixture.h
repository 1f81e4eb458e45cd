// A headless screen with a framed host form for the edits under test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calcedit/ZelCalcEdit.h"
#include "tests/support/HeadlessFixture.h"

class EditTest : public HeadlessTest {
 protected:
  void SetUp() override { Form = MakeForm(192, 107, 280, 176); }

  // An edit loaded the way a form layout loads it: parent first, then the stored properties.
  zc::TZelCalcEdit* AddEdit(int32_t Left, int32_t Top, zc::TButtonSize Size = zc::TButtonSize::Small,
                        zc::TBtnPosition Pos = zc::bpLeft, bool Ctl3D = true) {
    auto* E = new zc::TZelCalcEdit(Form);
    E->SetParent(Form);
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

  static zc::TRect TextRect(zc::TZelCalcEdit* E) {
    zc::TRect R;
    E->Perform(zc::EM_GETRECT, 0, reinterpret_cast<intptr_t>(&R));
    return R;
  }

  zc::TForm* Form = nullptr;
};
