// The calculator at the user's pace: a key's pause ends when the next key or press comes, every
// press of a double click counts, and the keys act in the order they were given.
#include "tests/calc/CalcFormFixture.h"

using namespace zc;

namespace {

// A key as a person types it: down (with its character), then Ms into the pause the key starts,
// its release; whatever is posted next comes during that pause too.
void TypeKey(THeadless& H, char C, uint32_t Ms) {
  uint16_t VK = 0;
  switch (C) {
    case '\r': VK = VK_RETURN; break;
    case '+': VK = VK_ADD; break;
    case '*': VK = VK_MULTIPLY; break;
    default: VK = uint16_t(C);  // digits
  }
  H.KeyDown(VK);
  if (C != '\r') H.Char(C);
  H.DuringPause(Ms);
  H.KeyUp(VK);
}

}  // namespace

// Ten digits and Enter Enter, 20 ms apart: each key's pause ends at the next key, so the
// calculator closes 300 ms after the last key (its own pause), not 12 x 300 ms after the first.
TEST_F(CalcFormTest, TypedKeysActAsFastAsTheyCome) {
  WatchClicks();
  const uint64_t Start = H->TickCount();
  for (char C : std::string("1234567890\r\r")) TypeKey(*H, C, 20);
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_EQ(Main(), "1234567890");
  EXPECT_EQ(H->TickCount() - Start, 11u * 20u + 300u);
  EXPECT_EQ(Clicked, (std::vector<std::string>{"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L0",
                                                "LEqual", "BtnOk"}));
  // Every key still showed sunken when its pause began.
  ASSERT_EQ(H->Sleeps().size(), 12u);
  for (const auto& S : H->Sleeps()) EXPECT_EQ(S.Ms, 300u);
}

TEST_F(CalcFormTest, AKeyComingDuringAnothersPauseEndsItAndActsAfterIt) {
  Form->Show();
  H->RunUntilIdle();
  uint64_t Start = 0, OneActed = 0;
  const TNotifyEvent One = Form->L1->OnClick;
  Form->L1->OnClick = [&, One](TObject* S) {
    OneActed = H->TickCount() - Start;
    One(S);
  };
  H->Call([&] { Start = H->TickCount(); });
  H->KeyDown('1');
  H->Char('1');
  H->DuringPause(40);
  H->Call([&] {
    // Still in 1's pause: the key is sunken on screen and has not acted.
    EXPECT_TRUE(Form->L1->Lit());
    EXPECT_EQ(H->FormPixel(Form.get(), Form->L1->Left() + 1, Form->L1->Top() + 1), TColor(0x808080));
    EXPECT_EQ(Main(), "0");
  });
  H->KeyUp('1');
  H->Key('2');
  H->RunUntilIdle();
  EXPECT_EQ(OneActed, 40u);
  EXPECT_EQ(Main(), "12");
  EXPECT_FALSE(Form->L1->Lit());
  EXPECT_FALSE(Form->L2->Lit());
}

// Mouse and keyboard mixed, each arriving during the pause of the one before: the actions keep the
// order of the input.
TEST_F(CalcFormTest, InterleavedClicksAndKeysActInTheirOrder) {
  Form->Show();
  H->RunUntilIdle();
  WatchClicks();
  H->Click(Form->L1);
  H->DuringPause(30);
  TypeKey(*H, '2', 30);
  H->Click(Form->LPlus);
  H->DuringPause(30);
  TypeKey(*H, '3', 30);
  H->Click(Form->LMul);
  H->DuringPause(30);
  H->Click(Form->L2);  // this press and the next are 30 ms apart, but on other keys
  H->DuringPause(30);
  TypeKey(*H, '\r', 30);
  H->RunUntilIdle();
  EXPECT_EQ(Clicked, (std::vector<std::string>{"L1", "L2", "LPlus", "L3", "LMul", "L2", "LEqual"}));
  EXPECT_EQ(Main(), "30");
  EXPECT_EQ(History(), "15 * 2 =");
}

// A double click on a key acts on both presses, whether the second press comes during the first
// one's pause or after it; OnDblClick still reaches the key's own handler.
TEST_F(CalcFormTest, ADoubleClickOnADigitActsTwice) {
  Form->Show();
  H->RunUntilIdle();
  int Doubles = 0;
  Form->L8->OnDblClick = [&](TObject*) { ++Doubles; };
  for (bool DuringThePause : {true, false}) {
    SCOPED_TRACE(DuringThePause ? "second press during the pause" : "second press after it");
    H->PostAdvance(1000);
    H->Key(VK_HOME);
    H->PostAdvance(1000);
    H->Click(Form->L8);
    if (DuringThePause) H->DuringPause(120);
    else H->PostAdvance(100);
    H->Click(Form->L8);
    H->RunUntilIdle();
    EXPECT_EQ(Main(), "88");
  }
  EXPECT_EQ(Doubles, 2);
}

// On Ok and Cancel the first press already closes the calculator: a double click accepts (or
// cancels) once, and its second press finds no calculator to act on.
TEST_F(CalcFormTest, ADoubleClickOnOkOrCancelClosesOnce) {
  struct TRow {
    const char* Key;
    TModalResult Result;
    bool DuringThePause;
  } Rows[] = {{"BtnOk", mrOk, true}, {"BtnOk", mrOk, false}, {"BtnCancel", mrCancel, true},
              {"BtnCancel", mrCancel, false}};
  for (const TRow& R : Rows) {
    SCOPED_TRACE(std::string(R.Key) + (R.DuringThePause ? ", second press during the pause" : ""));
    Form = std::make_unique<TZelCalcFrm>(nullptr);
    Form->OwnerEdit = &Captions;
    Form->FormShow(nullptr);
    TZelBtnLabel* K = Key(R.Key);
    int Acts = 0;
    const TNotifyEvent Handler = K->OnClick;
    K->OnClick = [&, Handler](TObject* S) {
      ++Acts;
      Handler(S);
    };
    H->PostAdvance(1000);
    H->Click(K);
    if (R.DuringThePause) H->DuringPause(120);
    else H->PostAdvance(100);
    H->Click(K);
    EXPECT_EQ(Form->ShowModal(), R.Result);
    H->RunUntilIdle();
    EXPECT_EQ(Acts, 1);
    EXPECT_FALSE(Form->Visible());
  }
}
