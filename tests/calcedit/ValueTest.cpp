// Value and display: reading texts, formatting through the mask, writers, focus exit.
#include <cmath>
#include <cstdlib>
#include <string>
#include <limits>
#include <vector>

#include "tests/calcedit/EditFixture.h"
#include "tests/support/SeparatorGuard.h"

using namespace zc;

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
    TSeparatorGuard G(Sep, ThousandSeparator);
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

// Long texts: runs of digits around the largest extended value (about 1.19E4932, 4933 integer
// digits), leading zeros that do not count, and a fraction cut long before its end.
TEST_F(EditTest, LongTextsReadAsTheirDigitsSay) {
  struct TLongCase {
    const char* Name;
    std::string Text;
    bool Fails;
    long double Expected;
  };
  const std::string Big(4932, '0');
  const TLongCase Cases[] = {
      {"1E4932 in 4933 digits", "1" + Big, false, std::strtold(("1" + Big).c_str(), nullptr)},
      {"2E4932 is past the largest", "2" + Big, true, 0},
      {"4934 digits", "1" + Big + "0", true, 0},
      {"100,000 digits", std::string(100000, '1'), true, 0},
      {"100,000 digits with a minus and letters", "-" + std::string(50000, '7') + "ab" + std::string(50000, '7'), true, 0},
      {"leading zeros do not count", std::string(10000, '0') + "5", false, 5},
      {"zeros alone", std::string(10000, '0'), false, 0},
      {"a fraction cut after two places", "12." + std::string(100000, '9'), false, 12.99L},
      {"a second separator past the kept places", "3.25" + std::string(50000, '1') + ".5", false, 3.25L},
      {"a second separator inside them", "3.." + std::string(50000, '1'), true, 0},
      {"digits broken by other characters", "1 2 3" + std::string(1000, ' ') + "4", false, 1234},
  };
  for (const TLongCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TZelCalcEdit E(nullptr);
    E.SetValue(9);
    const int32_t Beeps = H->BeepCount();
    E.SetText(C.Text);
    EXPECT_EQ(H->BeepCount(), Beeps + (C.Fails ? 1 : 0));
    EXPECT_EQ(E.Value(), C.Fails ? 9 : C.Expected);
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

  // A shown text equal to the formatted one changes nothing on screen, but Value still becomes
  // the number it shows.
  E.SetText("1.23");
  ASSERT_EQ(Changes, 2);
  E.SetValue(1.234L);
  EXPECT_EQ(E.Text(), "1.23");
  EXPECT_EQ(E.Value(), 1.23L);
  EXPECT_EQ(Changes, 2);
}

// A value written through the writer ends as the number its display shows, and that display reads
// back as the same number: once more, on Enter and on leaving the edit, without a beep.
TEST_F(EditTest, WrittenValueSurvivesItsOwnDisplay) {
  constexpr long double Max = std::numeric_limits<long double>::max();
  constexpr long double Tiny = std::numeric_limits<long double>::denorm_min();
  constexpr long double Inf = std::numeric_limits<long double>::infinity();
  struct TCase {
    const char* Mask;
    char Decimal, Thousand;
    long double Written;
    const char* Shown;
    long double Value;  // compared with its sign
  };
  const TCase Cases[] = {
      {"#,##0.00", '.', ',', 1234.5L, "1,234.50", 1234.5L},
      {"#,##0", '.', ',', 1234567, "1,234,567", 1234567},
      {"#,##0.00;(#,##0.00)", '.', ',', -1234567.891L, "(1,234,567.89)", -1234567.89L},
      {"0.00E+00", '.', ',', 12345, "1.23E+04", 12300},
      {"0.00E+00", '.', ',', 9.995L, "1.00E+01", 10},  // the rounding carries into the exponent
      {"0.00E-00", '.', ',', 0.00012345L, "1.23E-04", 0.000123L},
      {"0.00;0.00", '.', ',', -1.5L, "1.50", -1.5L},  // the negative section keeps the sign
      {"0.0000", '.', ',', 1.2345L, "1.2345", 1.2345L},  // more decimals than DecimalPlaces
      {"\"$\"#,##0.00", '.', ',', 99.5L, "$99.50", 99.5L},
      {"\"No. 1,2.\"0.00", '.', ',', 5.5L, "No. 1,2.5.50", 5.5L},  // digits inside a literal
      // The default mask keeps its rounding.
      {"0.00;(0.00)", '.', ',', 1.234L, "1.23", 1.23L},
      {"0.00;(0.00)", '.', ',', -1.5L, "(1.50)", -1.5L},
      {"0.00;(0.00)", '.', ',', 999.995L, "1000.00", 1000},
      // de_DE separators.
      {"#,##0.00", ',', '.', 1234.5L, "1.234,50", 1234.5L},
      {"#,##0.00;(#,##0.00)", ',', '.', -1234567.891L, "(1.234.567,89)", -1234567.89L},
      {"0.00E+00", ',', '.', 12345, "1,23E+04", 12300},
      {"0.00;(0.00)", ',', '.', -1.5L, "(1,50)", -1.5L},
      // A value that rounds to zero becomes a zero of its sign and shows as one.
      {"0.00;(0.00);'zero'", '.', ',', 0.001L, "zero", 0},
      {"0.00;(0.00);'zero'", '.', ',', -0.001L, "zero", -0.0L},
      {"0.00;(0.00)", '.', ',', -0.004L, "0.00", -0.0L},
      {"0.00;(0.00);-", '.', ',', 0, "-", 0},  // a zero section the typed rule reads as negative
      {"#", '.', ',', 0.3L, "", 0},
      // Masks that show no digit keep the value; empty sections take the general format.
      {"abc", '.', ',', 5.5L, "abc", 5.5L},
      {"'pos';'neg'", '.', ',', -2.5L, "neg", -2.5L},
      {"'unterminated 0", '.', ',', 7.5L, "unterminated 0", 7.5L},
      {"\"", '.', ',', 7.5L, "", 7.5L},   // an empty display the typed rule would read as 0
      {"E+", '.', ',', 12345, "E+5", 12345},  // an exponent without a mantissa
      {"0.0.0", '.', ',', 1.25L, "1.25", 1.25L},  // a second '.' is not written
      // More than 18 integer digits: the general format, and the value it shows.
      {"0.00;(0.00)", '.', ',', 1e20L, "1E20", 1e20L},
      {"0.00;(0.00)", '.', ',', -123456789012345678901234.0L, "-1.23456789012346E23",
       -123456789012346000000000.0L},
      {"", '.', ',', 1.0L / 3, "0.333333333333333", 0.333333333333333L},
      {";;", '.', ',', -2.5L, "-2.5", -2.5L},
      // The edges of the range: no extended value shows 1.19E+4932, so the value stays.
      {"0.00E+00", '.', ',', Max, "1.19E+4932", Max},
      {"0.00E+00", '.', ',', -Max, "-1.19E+4932", -Max},
      {"0.00E+00", '.', ',', Tiny, "3.65E-4951", Tiny},
      {"0.00", '.', ',', Tiny, "0.00", 0},
      {"0.0E+0000000000000000000000", '.', ',', 12345, "1.2E+0004", 12000},
      {"0.00", '.', ',', Inf, "INF", Inf},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string("mask '") + C.Mask + "' separator '" + C.Decimal + "' shows '" +
                 C.Shown + "'");
    TSeparatorGuard Separators(C.Decimal, C.Thousand);
    TZelCalcEdit E(nullptr);
    E.SetDisplayFormat(C.Mask);
    E.SetValue(9);
    const int32_t Beeps = H->BeepCount();
    const auto ExpectShown = [&](const char* When) {
      SCOPED_TRACE(When);
      EXPECT_EQ(E.Text(), C.Shown);
      EXPECT_EQ(E.Value(), C.Value) << double(E.Value());
      EXPECT_EQ(std::signbit(E.Value()), std::signbit(C.Value));
      EXPECT_EQ(E.Font().Color(), C.Value >= 0 ? clWindowText : clRed);
      EXPECT_EQ(H->BeepCount(), Beeps);
    };
    E.SetValue(C.Written);
    ExpectShown("written");
    E.TextToValue();
    ExpectShown("read again");
    char Enter = 13;
    E.KeyPress(Enter);
    ExpectShown("Enter");
    E.Perform(CM_EXIT);
    ExpectShown("left");
  }
}

// Text that is not the edit's own display, typed or pasted, is read by the typed rule: ',' and
// '.' both separate decimals, digits beyond DecimalPlaces are cut. Where the mask groups digits, a
// text grouped the same way is read with its grouping.
TEST_F(EditTest, OtherTextKeepsTheTypedRule) {
  struct TCase {
    const char* Mask;
    char Decimal, Thousand;
    const char* Text;
    long double Value;
  };
  const TCase Cases[] = {
      {"#,##0.00", '.', ',', "1,234.5", 1234.5L},  // the display with a digit deleted
      {"#,##0.00", '.', ',', "12,345", 12345},
      {"#,##0.00", '.', ',', "1,234,567.891", 1234567.89L},  // cut to DecimalPlaces
      {"#,##0.00", '.', ',', "-1,234", -1234},
      {"#,##0.00;(#,##0.00)", '.', ',', "(1,234.50)", -1234.5L},
      {"\"$\"#,##0.00", '.', ',', "$1,234.50 ", 1234.5L},  // other characters aside
      // Not grouped as the mask groups: the typed rule.
      {"#,##0.00", '.', ',', "1,23", 1.23L},
      {"#,##0.00", '.', ',', "1,2345", 1.23L},
      {"#,##0.00", '.', ',', "1234,567", 1234.56L},
      {"#,##0.00", '.', ',', ",123", 0.12L},
      {"#,##0.00", '.', ',', "1,234.5,6", 1.23L},
      {"#,##0.00", '.', ',', "1.234", 1.23L},
      // de_DE separators.
      {"#,##0.00", ',', '.', "1.234,5", 1234.5L},
      {"#,##0.00", ',', '.', "1.234", 1234},
      {"#,##0.00", ',', '.', "1,234", 1.23L},
      // Masks without grouping, and separators alike, read no grouping.
      {"0.00;(0.00)", '.', ',', "12,345", 12.34L},
      {"0.00E+00", '.', ',', "12,345", 12.34L},
      {"'#,##0'0", '.', ',', "12,345", 12.34L},
      {"#,##0.00", '.', '.', "1.234", 1.23L},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string("mask '") + C.Mask + "' separator '" + C.Decimal + "' text '" +
                 C.Text + "'");
    TSeparatorGuard Separators(C.Decimal, C.Thousand);
    TZelCalcEdit E(nullptr);
    E.SetDisplayFormat(C.Mask);
    E.SetValue(9);
    E.SetText(C.Text);
    EXPECT_EQ(E.Value(), C.Value) << double(E.Value());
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
  // The default mask does not depend on DecimalPlaces: the text stays, and it is still the
  // edit's own display, so leaving keeps the value it shows; typed text is cut by the new setting.
  E.SetDisplayFormat("0.00;(0.00)");
  E.SetValue(3.789L);
  ASSERT_EQ(E.Text(), "3.79");
  E.SetDecimalPlaces(1);
  EXPECT_EQ(E.Text(), "3.79");
  EXPECT_EQ(E.Value(), 3.79L);
  E.Perform(CM_EXIT);
  EXPECT_EQ(E.Value(), 3.79L);
  EXPECT_EQ(E.Text(), "3.79");
  E.SetText("3.789");
  EXPECT_EQ(E.Value(), 3.7L);
  E.Perform(CM_EXIT);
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
