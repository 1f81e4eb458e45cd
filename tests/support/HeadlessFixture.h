// The base of every headless test fixture: a fresh headless scene for every test (backend,
// application, separators, forms freed afterwards).
//
//   class MyTest : public HeadlessTest {};
//   TEST_F(MyTest, X) {
//     TForm* F = MakeForm();            // 300 x 200 framed form at (100, 100), not shown yet
//     auto* B = new TButton(F); B->SetParent(F);
//     F->Show();
//     H->Click(B); H->RunUntilIdle();
//     EXPECT_EQ(H->FormPixel(F, 0, 0), ...);
//   }
//
// A fixture that needs more on its scene derives from ::testing::Test and a scene of its own
// (see DemoFixture.h).
#pragma once

#include <gtest/gtest.h>

#include "tests/support/HeadlessScene.h"

class HeadlessTest : public ::testing::Test, public THeadlessScene {};
