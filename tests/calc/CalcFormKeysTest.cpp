// What each key does, which key each typed character presses, and the captions FormShow copies.
#include "tests/calc/CalcFormFixture.h"

using namespace zc;

// The sum 1 + 2 = comes first so that the reset has something to undo: without it the zero checks
// below would also pass on a form that FormShow never touched.
TEST_F(CalcFormTest, FormShowResetsTheEngineAndCopiesTheEditsCaptions) {
  Captions = {};
  Captions.Ok = "Accept";
  Captions.Cancel = "Back";
  Captions.Sqrt = "root";
  Captions.C = "AC";
  Captions.CE = "Del";
  Form->L1->Click();
  Form->LPlus->Click();
  Form->L2->Click();
  Form->LEqual->Click();
  // A precondition for the reset check: EqualsLast has to be true here, or finding it false after
  // FormShow would prove nothing.
  ASSERT_TRUE(EqualsLast);

  Form->FormShow(nullptr);
  EXPECT_EQ(Main(), "0");
  EXPECT_EQ(History(), "");
  EXPECT_EQ(EntryCount, 0);
  EXPECT_EQ(Accumulator, 0.0);
  EXPECT_EQ(PendingOp, 0);
  EXPECT_FALSE(EqualsLast);
  EXPECT_EQ(Form->BtnOk->BtnCaption(), "Accept");
  EXPECT_EQ(Form->BtnCancel->BtnCaption(), "Back");
  EXPECT_EQ(Form->LSqrt->BtnCaption(), "root");
  EXPECT_EQ(Form->LC->BtnCaption(), "AC");
  EXPECT_EQ(Form->LCE->BtnCaption(), "Del");
  // Clear all is the whole of FormShow, captions included.
  Captions.C = "Clr";
  // The new caption was set after the previous FormShow, so "Clr" can reach the key only if
  // clicking LC copies the captions again.
  Form->L7->Click();
  Form->LC->Click();
  EXPECT_EQ(Main(), "0");
  EXPECT_EQ(Form->LC->BtnCaption(), "Clr");
}

// This form is given no OwnerEdit, so there are no captions to copy and the keys keep the texts
// they were built with, "Aceptar" where the edit's defaults give "Ok". The 5 is pressed first so
// that the "0" shows a reset.
TEST_F(CalcFormTest, FormShowWithoutAnEditOnlyResets) {
  TZelCalcFrm Bare(nullptr);
  Bare.L5->Click();
  Bare.FormShow(nullptr);
  EXPECT_EQ(Bare.Ldisp->Caption(), "0");
  EXPECT_EQ(Bare.LC->BtnCaption(), "C");
  EXPECT_EQ(Bare.BtnOk->BtnCaption(), "Aceptar");
  EXPECT_EQ(Bare.BtnCancel->BtnCaption(), "Cancelar");
}

// Each key label's OnClick hands its code to the engine; the displays show the result.
TEST_F(CalcFormTest, KeysAreWiredToTheEngine) {
  using K = TZelBtnLabel* TZelCalcFrm::*;
  struct TRow {
    // Pointers to members, resolved against Form when the row runs. The LSqrt and LInv rows press
    // LPlus first because those keys work on the accumulator, not on the digits being typed: 9 +
    // stores 9, and the root then shows 3 with "9 +" still pending.
    std::vector<K> Keys;
    // Compared as text, so the form of an entry counts too: 67890 followed by a point and a 0 must
    // stay "67890.0", not shrink to "67890".
    const char* Main;
    const char* History;
  } Rows[] = {
      {{&TZelCalcFrm::L1, &TZelCalcFrm::L2, &TZelCalcFrm::L3, &TZelCalcFrm::L4, &TZelCalcFrm::L5},
       "12345", ""},
      {{&TZelCalcFrm::L6, &TZelCalcFrm::L7, &TZelCalcFrm::L8, &TZelCalcFrm::L9, &TZelCalcFrm::L0,
        &TZelCalcFrm::Ldot, &TZelCalcFrm::L0},
       "67890.0", ""},
      {{&TZelCalcFrm::L8, &TZelCalcFrm::LPlus, &TZelCalcFrm::L2, &TZelCalcFrm::LEqual}, "10", "8 + 2 ="},
      {{&TZelCalcFrm::L8, &TZelCalcFrm::LMinus, &TZelCalcFrm::L2, &TZelCalcFrm::LEqual}, "6", "8 - 2 ="},
      {{&TZelCalcFrm::L8, &TZelCalcFrm::LMul, &TZelCalcFrm::L2, &TZelCalcFrm::LEqual}, "16", "8 * 2 ="},
      {{&TZelCalcFrm::L8, &TZelCalcFrm::LDiv, &TZelCalcFrm::L2, &TZelCalcFrm::LEqual}, "4", "8 / 2 ="},
      {{&TZelCalcFrm::L9, &TZelCalcFrm::LPlus, &TZelCalcFrm::LSqrt}, "3", "9 +"},
      {{&TZelCalcFrm::L4, &TZelCalcFrm::LPlus, &TZelCalcFrm::LInv}, "0.25", "4 +"},
      // CE clears the entry only: the pending 12 + takes 0.
      {{&TZelCalcFrm::L1, &TZelCalcFrm::L2, &TZelCalcFrm::LPlus, &TZelCalcFrm::L3, &TZelCalcFrm::LCE,
        &TZelCalcFrm::LEqual},
       "12", "12 + 0 ="},
      {{&TZelCalcFrm::L1, &TZelCalcFrm::LPlus, &TZelCalcFrm::L3, &TZelCalcFrm::LC}, "0", ""},
  };
  for (const TRow& R : Rows) {
    // Each row needs a fresh engine, otherwise the digits of the second row would be appended to
    // the 12345 left by the first.
    Form->FormShow(nullptr);
    std::string Trace;
    for (K Member : R.Keys) {
      Trace += (Form.get()->*Member)->Name() + " ";
      (Form.get()->*Member)->Click();
    }
    SCOPED_TRACE(Trace);
    EXPECT_EQ(Main(), R.Main);
    EXPECT_EQ(History(), R.History);
  }
  // None of the calculator keys may close the form. The dialog keys set the result, and a later
  // one replaces an earlier one, as Ok does here after Cancel.
  EXPECT_EQ(Form->ModalResult(), mrNone);
  Form->BtnCancel->Click();
  EXPECT_EQ(Form->ModalResult(), mrCancel);
  Form->BtnOk->Click();
  EXPECT_EQ(Form->ModalResult(), mrOk);
}

// The main display's "0" is the divisor as typed, not a result. EqualsLast is set although the
// division threw, so a following Enter presses BtnOk instead of repeating the failure. The key is
// raised before its handler runs, so the exception cannot leave it sunken.
TEST_F(CalcFormTest, AFailingKeyLeavesBothDisplaysAsTheyWere) {
  Form->L8->Click();
  Form->LDiv->Click();
  Form->L0->Click();
  EXPECT_THROW(Form->LEqual->Click(), EZeroDivide);
  EXPECT_EQ(Main(), "0");
  EXPECT_EQ(History(), "8 /");
  EXPECT_TRUE(EqualsLast);
  EXPECT_FALSE(Form->LEqual->Lit());
}

TEST_F(CalcFormTest, TypedCharactersPressTheirKeys) {
  struct TRow {
    char Ch;
    bool AfterEquals;     // EqualsLast before the key
    const char* Pressed;  // nullptr: nothing
  };
  // Enter is the one character whose key depends on EqualsLast: LEqual at first, BtnOk once '='
  // has been pressed. The letter x does nothing, although LMul carries it as its caption;
  // multiplication is typed as '*'.
  std::vector<TRow> Rows = {
      {'\r', false, "LEqual"}, {'\r', true, "BtnOk"}, {'\x1b', false, "BtnCancel"}, {'\x1b', true, "BtnCancel"},
      {'.', false, "Ldot"},    {'+', false, "LPlus"}, {'-', false, "LMinus"},       {'*', false, "LMul"},
      {'/', false, "LDiv"},    {'i', false, "LInv"},  {'I', false, "LInv"},         {'s', false, "LSqrt"},
      {'S', false, "LSqrt"},   {',', false, nullptr}, {'=', false, nullptr},        {'x', false, nullptr},
      {'X', false, nullptr},   {'c', false, nullptr}, {' ', false, nullptr},        {'\b', false, nullptr},
      {'\xE9', false, nullptr}, {'\n', false, nullptr}, {'\n', true, nullptr},  // Ctrl+Enter's line feed
  };
  const char* Digits[] = {"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"};
  // The digit's distance from '0' is its index in Digits: '7' - '0' is 7, which gives "L7".
  for (char D = '0'; D <= '9'; ++D) Rows.push_back({D, false, Digits[D - '0']});

  WatchClicks();
  for (const TRow& R : Rows) {
    // The cast to uint8_t keeps '\xE9' readable as 233 where char is signed.
    SCOPED_TRACE(testing::Message() << "char " << int(uint8_t(R.Ch)) << " after '=' " << R.AfterEquals);
    Form->FormShow(nullptr);
    // Must follow FormShow, which clears EqualsLast; the other way round, the rows for the state
    // after '=' would run as ordinary ones.
    EqualsLast = R.AfterEquals;
    Clicked.clear();
    char Ch = R.Ch;
    try {
      Form->FormKeyPress(Form.get(), Ch);
    } catch (const Exception&) {
      // The reciprocal of the reset accumulator fails; the key was pressed all the same.
    }
    // The handler works on a copy, which shows that it leaves the character as it was.
    EXPECT_EQ(Ch, R.Ch);
    // The whole list is compared, so a second press of the right key fails as well as a wrong one.
    EXPECT_EQ(Clicked, R.Pressed ? std::vector<std::string>{R.Pressed} : std::vector<std::string>{});
  }
}

TEST_F(CalcFormTest, HomeAndDeleteClearWhateverModifierIsHeld) {
  const TShiftState Modifiers[] = {{}, {ssShift}, {ssCtrl}, {ssAlt}, {ssShift, ssCtrl}};
  // Enter and Escape press nothing here because FormKeyPress handles their characters; acting in
  // both handlers would press two keys for one stroke. Key codes are not characters either:
  // VK_DELETE is 46, the code of '.', yet it must clear the entry and not type a point.
  struct TRow {
    uint16_t Key;
    const char* Pressed;
  } Rows[] = {{VK_HOME, "LC"}, {VK_DELETE, "LCE"}, {VK_END, nullptr},    {VK_INSERT, nullptr},
              {VK_BACK, nullptr}, {VK_RETURN, nullptr}, {VK_ESCAPE, nullptr}, {'C', nullptr}};
  WatchClicks();
  // No reset is needed between the 40 combinations, since the two keys that respond only clear and
  // do not depend on what came before.
  for (const TRow& R : Rows)
    for (TShiftState Shift : Modifiers) {
      SCOPED_TRACE(testing::Message() << "key " << R.Key << " shift " << Shift.Bits);
      Clicked.clear();
      uint16_t Key = R.Key;
      Form->FormKeyDown(Form.get(), Key, Shift);
      EXPECT_EQ(Key, R.Key);
      EXPECT_EQ(Clicked, R.Pressed ? std::vector<std::string>{R.Pressed} : std::vector<std::string>{});
    }
}

TEST_F(CalcFormTest, AMouseClickPressesAKeyOnceAndADoubleClickActsTwice) {
  Form->Show();
  H->Click(Form->L7);
  H->RunUntilIdle();
  EXPECT_EQ(Main(), "7");
  ASSERT_EQ(H->Sleeps().size(), 1u);
  EXPECT_EQ(H->Sleeps()[0].Ms, 300u);

  // Second press within the double-click time: a double click, whose press counts as well.
  H->PostAdvance(1000);
  H->MouseDown(Form->L8);
  H->MouseUp(Form->L8);
  H->PostAdvance(100);
  H->MouseDown(Form->L8);
  H->MouseUp(Form->L8);
  H->RunUntilIdle();
  EXPECT_EQ(Main(), "788");
  EXPECT_EQ(H->Sleeps().size(), 3u);

  // Once the double-click time has passed, the next click counts as it always did.
  H->PostAdvance(1000);
  H->Click(Form->L8);
  H->RunUntilIdle();
  EXPECT_EQ(Main(), "7888");
}

// The form works on a copy of the main display that it keeps between keys: a display written by
// anyone else in between (of the same length, or not) is what the next key works on.
TEST_F(CalcFormTest, AKeyWorksOnTheDisplayAsItStandsAfterAnyOtherWrite) {
  struct TCase {
    const char* Written;
    const char* After;  // after the key 5
  };
  const TCase Cases[] = {{"34", "345"}, {"9", "95"}, {"1234", "12345"}, {"12", "125"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Written);
    Form->FormShow(nullptr);
    Form->L1->Click();
    Form->L2->Click();
    ASSERT_EQ(Main(), "12");
    Form->Ldisp->SetCaption(C.Written);
    Form->L5->Click();
    EXPECT_EQ(Main(), C.After);
  }
}
