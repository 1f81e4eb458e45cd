// Value and display: reading texts, formatting through the mask, writers, focus exit.
#include <cmath>
#include <vector>

#include "tests/calcedit/EditFixture.h"

namespace {

struct TReadCase {
  const char* Text;
  uint16_t DecimalPlaces;
  bool Fails;            // beep, Value stays at the previous 9
  long double Expected;  // when it reads
  bool NegativeZero;
};

const TReadCase kReadCases[] = {
    {"12,345", 2, false, 12.34L, false},  // comma is a separator; the third decimal is cut
    {"(7)", 2, false, -7, false},
    {"-", 2, false, 0, true},
    {"", 2, false, 0, false},
    {"1.2.3", 2, true, 0, false},
    {"abc", 2, false, 0, false},
    {"(1.50)", 2, false, -1.5L, false},
    {"5-", 2, false, -5, false},
    {".", 2, false, 0, false},
    {"12.9", 0, false, 12, false},
    {"1.23.4", 2, false, 1.23L, false},  // the second separator lies beyond the kept part
    {"-(", 2, false, 0, true},
    {"1,5", 2, false, 1.5L, false},
};

}  // namespace

TEST_F(EditTest, TextToValueTableWithEitherSeparator) {
  for (char Sep : {'.', ','}) {
    TDecimalGuard G(Sep);
    for (const TReadCase& C : kReadCases) {
      SCOPED_TRACE(std::string("separator '") + Sep + "' text '" + C.Text + "'");
      TZelCalcEdit E(nullptr);
      E.SetDecimalPlaces(C.DecimalPlaces);
      E.SetValue(9);
      const int32_t Beeps = H->BeepCount();
      E.SetText(C.Text);
      EXPECT_EQ(E.Text(), C.Text);  // reading never touches the text
      if (C.Fails) {
        EXPECT_EQ(H->BeepCount(), Beeps + 1);
        EXPECT_EQ(H->Beeps().back(), MB_ICONASTERISK);
        EXPECT_EQ(E.Value(), 9);
      } else {
        EXPECT_EQ(H->BeepCount(), Beeps);
        // The digit string is converted as decimal text, so compare with the same conversion.
        EXPECT_EQ(E.Value(), C.Expected) << double(E.Value());
        EXPECT_EQ(std::signbit(E.Value()), C.NegativeZero || C.Expected < 0);
      }
    }
  }
}

TEST_F(EditTest, ConstructorLeavesDefaultsThroughTheWriters) {
  TZelCalcEdit E(nullptr);
  EXPECT_EQ(E.Text(), "0.00");  // formatted by the constructor, read back as 0
  EXPECT_EQ(E.Value(), 0);
  EXPECT_EQ(E.DisplayFormat(), "0.00;(0.00)");
  EXPECT_EQ(E.DecimalPlaces(), 2);
  EXPECT_EQ(E.PositiveColor(), clWindowText);
  EXPECT_EQ(E.NegativeColor(), clRed);
  EXPECT_EQ(E.Font().Color(), clWindowText);
  EXPECT_EQ(E.ButtonKey(), TButtonKey::F4);
  EXPECT_EQ(E.HotKeyCode(), VK_F4);
  EXPECT_TRUE(E.HotKeyShift().Empty());
  EXPECT_EQ(E.ButtonSize(), TButtonSize::Small);
  EXPECT_EQ(E.BtnPosition(), bpLeft);
  EXPECT_FALSE(E.AutoSelect());
  EXPECT_FALSE(E.WordWrap());
  EXPECT_FALSE(E.AutoSize());
  EXPECT_EQ(E.Alignment(), taRightJustify);
  EXPECT_EQ(E.Width(), 100);
  EXPECT_EQ(E.Height(), 21);
  EXPECT_EQ(E.CaptionBtnOk(), "Ok");
  EXPECT_EQ(E.CaptionBtnCancel(), "Cancel");
  EXPECT_EQ(E.CaptionBtnSqrt(), "sqrt");
  EXPECT_EQ(E.CaptionBtnC(), "C");
  EXPECT_EQ(E.CaptionBtnCE(), "CE");

  // The button was placed while the edit still had the memo's default size, and the final size
  // was set without placing it again.
  TCustomMemo Plain(nullptr);
  ASSERT_NE(Plain.Height(), 21);
  TDateBtn* B = E.CalcButton();
  EXPECT_EQ(B->Left(), 3);
  EXPECT_EQ(B->Top(), 3);
  EXPECT_EQ(B->Width(), Plain.Height() - 10);
  EXPECT_EQ(B->Height(), Plain.Height() - 10);
  EXPECT_EQ(B->Parent(), &E);
  EXPECT_EQ(B->Owner(), &E);
  EXPECT_TRUE(B->Visible());
  EXPECT_EQ(B->Cursor(), crArrow);
  EXPECT_EQ(B->NumGlyphs(), 1);
  EXPECT_FALSE(B->ClickToggle);
  // Click events without mouse capture on the button; the edit is neither opaque nor captioned.
  EXPECT_TRUE(B->ControlStyle().Contains(csClickEvents));
  EXPECT_TRUE(B->ControlStyle().Contains(csOpaque));
  EXPECT_FALSE(B->ControlStyle().Contains(csCaptureMouse));
  EXPECT_FALSE(E.ControlStyle().Contains(csSetCaption));
  EXPECT_FALSE(E.ControlStyle().Contains(csOpaque));
  EXPECT_TRUE(E.GlyphBitmap()->Empty());
}

TEST_F(EditTest, NamingTheEditKeepsItsText) {
  TZelCalcEdit E(nullptr);
  E.SetName("ZelCalcEdit1");
  EXPECT_EQ(E.Text(), "0.00");
}

TEST_F(EditTest, ValueWriterFormatsReadsBackAndColours) {
  TZelCalcEdit E(nullptr);
  E.SetValue(1.234L);
  EXPECT_EQ(E.Text(), "1.23");
  EXPECT_EQ(E.Value(), 1.23L);
  EXPECT_EQ(E.Font().Color(), clWindowText);

  E.SetValue(-1.5L);
  EXPECT_EQ(E.Text(), "(1.50)");
  EXPECT_EQ(E.Value(), -1.5L);
  EXPECT_EQ(E.Font().Color(), clRed);

  E.SetValue(1234.5L);
  EXPECT_EQ(E.Text(), "1234.50");
  EXPECT_EQ(E.Font().Color(), clWindowText);
}

TEST_F(EditTest, EqualValueChangesNothing) {
  TZelCalcEdit E(nullptr);
  int32_t Changes = 0;
  E.OnChange = [&](TObject*) { ++Changes; };
  E.SetText("abc");  // reads as +0, text left as typed
  ASSERT_EQ(Changes, 1);
  E.SetValue(0);
  E.SetValue(-0.0L);  // -0 equals +0
  EXPECT_EQ(E.Text(), "abc");
  EXPECT_EQ(Changes, 1);

  // A shown text equal to the formatted one is not read back: Value keeps the written digits.
  E.SetText("1.23");
  E.SetValue(1.234L);
  EXPECT_EQ(E.Text(), "1.23");
  EXPECT_EQ(E.Value(), 1.234L);
}

TEST_F(EditTest, MasksThatDoNotReadBack) {
  struct TCase {
    const char* Mask;
    long double Written;
    const char* Shown;
    long double ReadBack;
  };
  const TCase Cases[] = {
      {"#,##0.00", 1234.5L, "1,234.50", 1.23L},    // ',' reads as a separator
      {"0.00E+00", 12345, "1.23E+04", 1.23L},     // digits of the exponent are cut off
      {"0.00;0.00", -2.5L, "2.50", 2.5L},         // negative section without a sign
      {"0.0000", 1.23456L, "1.2346", 1.23L},      // more decimals than DecimalPlaces
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Mask);
    TZelCalcEdit E(nullptr);
    E.SetDisplayFormat(C.Mask);
    E.SetValue(C.Written);
    EXPECT_EQ(E.Text(), C.Shown);
    EXPECT_EQ(E.Value(), C.ReadBack);
  }
}

TEST_F(EditTest, DisplayWritersReformat) {
  TZelCalcEdit E(nullptr);
  E.SetValue(-2);
  E.SetNegativeColor(clBlue);
  EXPECT_EQ(E.Font().Color(), clBlue);
  E.SetDisplayFormat("0.0;-0.0");
  EXPECT_EQ(E.Text(), "-2.0");
  E.SetValue(3);
  E.SetPositiveColor(clGreen);
  EXPECT_EQ(E.Font().Color(), clGreen);
  // The default mask does not depend on DecimalPlaces: the text stays, nothing is read back,
  // and Value is cut by the new setting only when the edit is left.
  E.SetDisplayFormat("0.00;(0.00)");
  E.SetValue(3.789L);
  ASSERT_EQ(E.Text(), "3.79");
  E.SetDecimalPlaces(1);
  EXPECT_EQ(E.Text(), "3.79");
  EXPECT_EQ(E.Value(), 3.79L);
  E.Perform(CM_EXIT);
  EXPECT_EQ(E.Value(), 3.7L);
  EXPECT_EQ(E.Text(), "3.70");
}

TEST_F(EditTest, OnChangeSeesOldValueOnExitTheNew) {
  TZelCalcEdit* E1 = AddEdit(24, 53);
  TZelCalcEdit* E2 = AddEdit(136, 52, TButtonSize::Small, bpRight);
  ShowForm();
  std::vector<long double> SeenOnChange;
  std::string ExitText;
  long double ExitValue = 99;
  E1->OnChange = [&](TObject*) { SeenOnChange.push_back(E1->Value()); };
  E1->OnExit = [&](TObject*) {
    ExitText = E1->Text();
    ExitValue = E1->Value();
  };
  E1->SetFocus();
  H->RunUntilIdle();
  E1->SelectAll();
  H->Type("-3");
  H->RunUntilIdle();
  ASSERT_EQ(E1->Text(), "-3");
  EXPECT_EQ(SeenOnChange, (std::vector<long double>{0, -0.0L}));
  EXPECT_EQ(E1->Value(), -3);
  EXPECT_EQ(E1->Font().Color(), clWindowText);  // the colour waits for the exit

  H->Key(VK_TAB);
  H->RunUntilIdle();
  ASSERT_TRUE(E2->Focused());
  EXPECT_EQ(ExitText, "(3.00)");
  EXPECT_EQ(ExitValue, -3);
  EXPECT_EQ(E1->Font().Color(), clRed);
}

TEST_F(EditTest, LeavingShowsLastGoodValue) {
  TZelCalcEdit* E1 = AddEdit(24, 53);
  AddEdit(136, 52, TButtonSize::Small, bpRight);
  ShowForm();
  E1->SetFocus();
  E1->SelectAll();
  H->Type("1.5,");  // the last key makes '1.5.' which does not read
  H->RunUntilIdle();
  EXPECT_EQ(E1->Text(), "1.5,");
  EXPECT_EQ(E1->Value(), 1.5L);
  EXPECT_EQ(H->BeepCount(), 1);
  H->Key(VK_TAB);
  H->RunUntilIdle();
  EXPECT_EQ(E1->Text(), "1.50");
  EXPECT_EQ(H->BeepCount(), 2);  // read once more on leaving

  // A lone minus is negative zero, shown as zero in the positive colour.
  E1->SetFocus();
  E1->SelectAll();
  H->Type("-");
  H->RunUntilIdle();
  EXPECT_TRUE(std::signbit(E1->Value()));
  H->Key(VK_TAB);
  H->RunUntilIdle();
  EXPECT_EQ(E1->Text(), "0.00");
  EXPECT_EQ(E1->Font().Color(), clWindowText);
}

TEST_F(EditTest, AnyPastedTextIsReadWithoutCrash) {
  TZelCalcEdit E(nullptr);
  E.SetValue(7);
  const std::string Megabyte(1 << 20, '7');
  struct TCase {
    std::string Text;
    bool Reads;
    long double Value;
  };
  std::string HighBytes;
  for (int C = 128; C < 256; ++C) HighBytes += char(C);
  const TCase Cases[] = {
      {Megabyte, false, 7},                      // beyond the extended range
      {"1." + Megabyte, true, 1.77L},            // long fraction, cut to two places
      {std::string(1 << 20, ','), false, 7},     // a million separators
      {std::string(1 << 20, 'x'), true, 0},
      {HighBytes + "42" + HighBytes, true, 42},
      {"4\r\n2\n\t(", true, -42},
      {std::string("1\0" "2", 3), true, 12},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text.substr(0, 20));
    E.SetValue(7);
    const int32_t Beeps = H->BeepCount();
    E.SetText(C.Text);
    EXPECT_EQ(E.Value(), C.Value);
    EXPECT_EQ(H->BeepCount(), Beeps + (C.Reads ? 0 : 1));
  }
  // Leaving shows the last good value again.
  E.SetText(Megabyte);
  E.Perform(CM_EXIT);
  EXPECT_EQ(E.Text(), "12.00");
}
