// A calculator form on a fresh headless scene, opened the way the edit opens it: created, given
// a caption source, then FormShow (not shown on the screen yet).
#pragma once

#include <memory>
#include <string>

#include "calc/ZelCalc.h"
#include "tests/support/HeadlessScene.h"

// The edit's default captions unless a test changes them.
struct TTestCaptions : zc::ICalcCaptionSource {
  std::string Ok = "Ok", Cancel = "Cancel", Sqrt = "sqrt", C = "C", CE = "CE";
  std::string CaptionBtnOk() const override { return Ok; }
  std::string CaptionBtnCancel() const override { return Cancel; }
  std::string CaptionBtnSqrt() const override { return Sqrt; }
  std::string CaptionBtnC() const override { return C; }
  std::string CaptionBtnCE() const override { return CE; }
};

class TCalcFormScene : public THeadlessScene {
 public:
  explicit TCalcFormScene(std::unique_ptr<zc::THeadless> Backend = nullptr)
      : THeadlessScene(std::move(Backend)), Form(std::make_unique<zc::TZelCalcFrm>(nullptr)) {
    Form->OwnerEdit = &Captions;
    Form->FormShow(nullptr);
  }

  TTestCaptions Captions;
  std::unique_ptr<zc::TZelCalcFrm> Form;
};
