// The demo's main form created on a fresh headless scene, as the program creates it (not shown).
#pragma once

#include "app/Unit1.h"
#include "tests/support/HeadlessScene.h"

class TDemoScene : public THeadlessScene {
 public:
  explicit TDemoScene(std::unique_ptr<zc::THeadless> Backend = nullptr) : THeadlessScene(std::move(Backend)) {
    zc::Application->Initialize();
    zc::Application->CreateForm(Form1);
  }
  ~TDemoScene() override {
    zc::Application->Reset();
    Form1 = nullptr;
  }
};
