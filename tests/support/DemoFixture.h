// The demo's main form created on a fresh headless backend, as the program creates it, with '.'
// as the decimal separator; freed again after each test.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "app/Unit1.h"
#include "tests/support/HeadlessScript.h"
#include "tests/support/SeparatorGuard.h"

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H = &THeadless::Install();
    Separators.emplace('.');
    Application->Initialize();
    Application->CreateForm(Form1);
  }
  void TearDown() override {
    Application->Reset();
    Form1 = nullptr;
    Separators.reset();
  }

  THeadless* H = nullptr;
  std::optional<TSeparatorGuard> Separators;
};
