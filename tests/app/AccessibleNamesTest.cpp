// What a screen reader is told of the demo's form and of the calculator: names a person can use,
// in place of the components' names and the keys' symbols, and the actions that work like clicks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "calc/ZelCalc.h"
#include "labelpack/ZelLabelPack.h"
#include "platform/controls/ExtCtrls.h"
#include "tests/support/DemoFixture.h"

using namespace zc;

namespace {

TAccessibleInfo Info(TControl* C) {
  TAccessibleInfo I;
  C->DescribeAccessible(I);
  return I;
}

TEST_F(DemoTest, EditsAreNamedByTheFormAndHoldTheirNumber) {
  struct TCase {
    TZelCalcEdit* Edit;
    const char* Name;
  } const kCases[] = {{Form1->ZelCalcEdit1, "First number"}, {Form1->ZelCalcEdit2, "Second number"},
                      {Form1->ZelCalcEdit3, "Third number"}, {Form1->ZelCalcEdit4, "Fourth number"}};
  for (const TCase& C : kCases) {
    const TAccessibleInfo I = Info(C.Edit);
    EXPECT_EQ(I.Role, TAccessibleRole::arEntry) << C.Name;
    EXPECT_EQ(I.Name, C.Name);
    EXPECT_TRUE(I.HasValue) << C.Name;
    // The embedded button: a push button that opens the calculator.
    ASSERT_EQ(C.Edit->ControlCount(), 1);
    const TAccessibleInfo B = Info(C.Edit->Controls(0));
    EXPECT_EQ(B.Role, TAccessibleRole::arPushButton);
    EXPECT_EQ(B.Name, "Calculator");
  }
  // The value behind the text, and written through the Value writer.
  EXPECT_TRUE(Form1->ZelCalcEdit2->SetAccessibleValue(-1.5));
  EXPECT_EQ(Form1->ZelCalcEdit2->Text(), "(1.50)");
  EXPECT_EQ(Info(Form1->ZelCalcEdit2).Value, -1.5);
  Form1->ZelCalcEdit2->SetReadOnly(true);
  EXPECT_FALSE(Form1->ZelCalcEdit2->SetAccessibleValue(3));
  EXPECT_EQ(Info(Form1->Memo1).Role, TAccessibleRole::arText);
}

TEST_F(DemoTest, CalculatorKeysAreNamedByWhatTheyDo) {
  TZelCalcFrm F(nullptr);
  F.OwnerEdit = Form1->ZelCalcEdit1;
  F.FormShow(&F);
  EXPECT_EQ(Info(&F).Name, "Calculator");
  using K = TZelBtnLabel* TZelCalcFrm::*;
  const std::pair<K, const char*> kKeys[] = {
      {&TZelCalcFrm::L0, "0"},          {&TZelCalcFrm::L7, "7"},           {&TZelCalcFrm::Ldot, "decimal point"},
      {&TZelCalcFrm::LPlus, "plus"},    {&TZelCalcFrm::LMinus, "minus"},   {&TZelCalcFrm::LMul, "times"},
      {&TZelCalcFrm::LDiv, "divided by"}, {&TZelCalcFrm::LEqual, "equals"}, {&TZelCalcFrm::LSqrt, "square root"},
      {&TZelCalcFrm::LInv, "reciprocal"}, {&TZelCalcFrm::LCE, "clear entry"}, {&TZelCalcFrm::LC, "clear"},
      {&TZelCalcFrm::BtnOk, "Ok"},      {&TZelCalcFrm::BtnCancel, "Cancel"},
  };
  for (const auto& [Key, Name] : kKeys) {
    const TAccessibleInfo I = Info(F.*Key);
    EXPECT_EQ(I.Role, TAccessibleRole::arPushButton) << Name;
    EXPECT_EQ(I.Name, Name);
    EXPECT_EQ(I.Actions, std::vector<std::string>{"click"}) << Name;
  }
  // The click action is the key's click: 7 reaches the display.
  EXPECT_TRUE(F.L7->DoAccessibleAction(0, -1));
  EXPECT_EQ(F.Ldisp->Caption(), "7");
  EXPECT_FALSE(F.L7->DoAccessibleAction(1, -1));
  const TAccessibleInfo D = Info(F.Ldisp);
  EXPECT_EQ(D.Role, TAccessibleRole::arLabel);
  EXPECT_EQ(D.Name, "7");
  EXPECT_TRUE(D.Live);
  EXPECT_FALSE(Info(F.LDisp2).Live);
  EXPECT_EQ(Info(F.Bevel1).Role, TAccessibleRole::arNone);
}

}  // namespace
