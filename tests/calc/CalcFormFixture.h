// Tests over a calculator form opened the way the edit opens it (see CalcFormScene.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "calc/CalcEngine.h"
#include "calc/ZelCalc.h"
#include "labelpack/ZelLabelPack.h"
#include "tests/calc/CalcFormScene.h"
#include "platform/controls/ExtCtrls.h"

inline void PrintTo(const zc::TRect& R, std::ostream* Os) {
  *Os << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}

class CalcFormTest : public ::testing::Test, public TCalcFormScene {
 protected:
  zc::TZelBtnLabel* Key(const char* Name) const {
    auto* K = dynamic_cast<zc::TZelBtnLabel*>(Form->FindComponent(Name));
    EXPECT_NE(K, nullptr) << Name;
    return K;
  }
  std::string Main() const { return Form->Ldisp->Caption(); }
  std::string History() const { return Form->LDisp2->Caption(); }

  // Records the name of every key label clicked from now on (a click toggles Lit through its
  // writer, which fires OnChangeState).
  void WatchClicks() {
    for (int32_t I = 0; I < Form->ComponentCount(); ++I)
      if (auto* K = dynamic_cast<zc::TZelBtnLabel*>(Form->Components(I)))
        K->OnChangeState = [this](zc::TObject* S) { Clicked.push_back(static_cast<zc::TZelBtnLabel*>(S)->Name()); };
  }

  std::vector<std::string> Clicked;
};
