// A calculator form on the headless backend, opened the way the edit opens it: created, given a
// caption source, then FormShow.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "calc/CalcEngine.h"
#include "calc/ZelCalc.h"
#include "labelpack/ZelLabelPack.h"
#include "tests/support/HeadlessScript.h"
#include "platform/controls/ExtCtrls.h"

inline void PrintTo(const TRect& R, std::ostream* Os) {
  *Os << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}

// The edit's default captions unless a test changes them.
struct TTestCaptions : ICalcCaptionSource {
  std::string Ok = "Ok", Cancel = "Cancel", Sqrt = "sqrt", C = "C", CE = "CE";
  std::string CaptionBtnOk() const override { return Ok; }
  std::string CaptionBtnCancel() const override { return Cancel; }
  std::string CaptionBtnSqrt() const override { return Sqrt; }
  std::string CaptionBtnC() const override { return C; }
  std::string CaptionBtnCE() const override { return CE; }
};

class CalcFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H = &THeadless::Install();
    SavedSeparator = DecimalSeparator;
    DecimalSeparator = '.';
    Form = std::make_unique<TZelCalcFrm>(nullptr);
    Form->OwnerEdit = &Captions;
    Form->FormShow(nullptr);
  }
  void TearDown() override {
    Form.reset();
    DecimalSeparator = SavedSeparator;
  }

  TZelBtnLabel* Key(const char* Name) const {
    auto* K = dynamic_cast<TZelBtnLabel*>(Form->FindComponent(Name));
    EXPECT_NE(K, nullptr) << Name;
    return K;
  }
  std::string Main() const { return Form->Ldisp->Caption(); }
  std::string History() const { return Form->LDisp2->Caption(); }

  // Records the name of every key label clicked from now on (a click toggles Lit through its
  // writer, which fires OnChangeState).
  void WatchClicks() {
    for (int32_t I = 0; I < Form->ComponentCount(); ++I)
      if (auto* K = dynamic_cast<TZelBtnLabel*>(Form->Components(I)))
        K->OnChangeState = [this](TObject* S) { Clicked.push_back(static_cast<TZelBtnLabel*>(S)->Name()); };
  }

  THeadless* H = nullptr;
  char SavedSeparator = '.';
  TTestCaptions Captions;
  std::unique_ptr<TZelCalcFrm> Form;
  std::vector<std::string> Clicked;
};
