// What the edit can ask of the calculator: a value to start from, the Backspace key, and word of
// every change of the main display.
#include "tests/calc/CalcFormFixture.h"

using namespace zc;

TEST_F(CalcFormTest, StartValueHoldsThroughEveryShowUntilClearAll) {
  Form->StartValue = 42;
  Form->L7->Click();
  Form->FormShow(nullptr);
  EXPECT_EQ(Main(), "42");
  EXPECT_EQ(History(), "");
  EXPECT_EQ(Accumulator, 42.0);
  EXPECT_EQ(EntryCount, 0);
  EXPECT_EQ(Form->LC->BtnCaption(), "C");  // the captions are copied as before

  // The modal loop's own show gives the same state; clear all goes back to 0 and stays there.
  std::string Shown, Cleared;
  H->Call([&] { Shown = Main(); });
  H->Call([&] {
    Form->LC->Click();
    Form->FormShow(nullptr);
    Cleared = Main();
    Form->SetModalResult(mrCancel);
  });
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_EQ(Shown, "42");
  EXPECT_EQ(Cleared, "0");
  EXPECT_FALSE(Form->StartValue.has_value());
  EXPECT_EQ(Accumulator, 0.0);
}

TEST_F(CalcFormTest, BackspaceTakesBackATypedCharacterOnlyWhenAsked) {
  WatchClicks();
  Form->Show();
  H->Type("123");
  H->RunUntilIdle();
  const size_t Sleeps = H->Sleeps().size();
  Clicked.clear();
  for (TShiftState Shift : {TShiftState{}, TShiftState{ssShift}})
    H->Key(VK_BACK, Shift);
  H->RunUntilIdle();
  EXPECT_EQ(Main(), "123");  // off by default: Backspace is no key of the calculator

  Form->BackspaceKey = true;
  H->Key(VK_BACK);  // key-down and its character 8: one character per press
  H->RunUntilIdle();
  EXPECT_EQ(Main(), "12");
  H->Key(VK_BACK);
  H->Key(VK_BACK);
  H->Key(VK_BACK);
  H->RunUntilIdle();
  EXPECT_EQ(Main(), "0");
  EXPECT_TRUE(Clicked.empty());             // no key label is pressed for it
  EXPECT_EQ(H->Sleeps().size(), Sleeps);    // and nothing rebounds
  H->Type("4+5");
  H->Key(VK_RETURN);
  H->Key(VK_BACK);                          // a result stays
  H->RunUntilIdle();
  EXPECT_EQ(Main(), "9");
  EXPECT_EQ(History(), "4 + 5 =");
  EXPECT_TRUE(EqualsLast);                  // so the next Enter still accepts
}

TEST_F(CalcFormTest, DisplayChangeIsToldOncePerNewMainDisplay) {
  std::vector<std::string> Seen;
  Form->OnDisplayChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Form.get());
    Seen.push_back(Main());
  };
  Form->Show();
  H->Type("1..");      // the second separator leaves the display as it was
  H->Key(VK_DELETE);   // CE
  H->Key(VK_DELETE);   // CE on "0": nothing new
  H->Type("8/0");
  H->Key(VK_RETURN);   // fails: the display stays, the error box opens
  H->Key(VK_RETURN);   // closes the box
  H->Type("5");        // replaces the divisor's 0
  H->Key(VK_HOME);     // clear all
  H->RunUntilIdle();
  EXPECT_EQ(Seen, (std::vector<std::string>{"1", "1.", "0", "8", "0", "5", "0"}));
}
