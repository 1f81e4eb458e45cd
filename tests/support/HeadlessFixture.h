// A fresh headless screen and application for every test, and a framed test form on it.
//
//   class MyTest : public HeadlessTest {};
//   TEST_F(MyTest, X) {
//     TForm* F = MakeForm();            // 300 x 200 framed form at (100, 100), not shown yet
//     auto* B = new TButton(F); B->SetParent(F);
//     F->Show();
//     H->Click(B); H->RunUntilIdle();
//     EXPECT_EQ(H->FormPixel(F, 0, 0), ...);
//   }
// Forms made by MakeForm are freed after the test; the application is reset.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/HeadlessScript.h"
#include "platform/forms/Forms.h"

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { H = &THeadless::Install(); }
  void TearDown() override {
    Forms.clear();
    Application->Reset();
  }

  TForm* MakeForm(int32_t Left = 100, int32_t Top = 100, int32_t Width = 300, int32_t Height = 200) {
    Forms.push_back(std::make_unique<TForm>(nullptr));
    TForm* F = Forms.back().get();
    F->SetBounds(Left, Top, Width, Height);
    return F;
  }

  // Saves the composed screen as NAME.png in the working directory (the build tree).
  void SaveScreen(const std::string& Name) const { H->SaveScreenPNG(Name + ".png"); }

  THeadless* H = nullptr;
  std::vector<std::unique_ptr<TForm>> Forms;
};
