// Line layout with fixed-width characters: every character one pixel wide, a tab up to the next
// multiple of four. Rows are written "row|row", a row's width after it in brackets where it counts.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/TextLayout.h"

using namespace zc;

namespace {
std::string Rows(const std::string& Text, TWrap Wrap, int32_t Width, bool LineBreaks = true, bool Widths = false) {
  TLayoutRules Rules;
  Rules.LineBreaks = LineBreaks;
  Rules.Wrap = Wrap;
  Rules.Width = Width;
  std::string R;
  bool First = true;
  LayoutRows(
      Text.size(), [&](size_t I) { return uint32_t(uint8_t(Text[I])); },
      [](uint32_t C, int32_t X) { return C == '\t' ? (X / 4 + 1) * 4 - X : 1; }, Rules,
      [&](size_t B, size_t E, int32_t W) {
        if (!First) R += '|';
        First = false;
        R += Text.substr(B, E - B);
        if (Widths) R += "(" + std::to_string(W) + ")";
      });
  return R;
}

}  // namespace

// Hard breaks: "\r\n", a lone '\n' and a lone '\r' each end a line; every line gives a row, so a
// text ending in a break ends with an empty row, and an empty text is one empty row.
TEST(TextLayout, LineBreaks) {
  struct {
    const char* Text;
    const char* Rows;
  } const kCases[] = {
      {"", ""},           {"abc", "abc"},      {"a\r\nb", "a|b"},  {"a\nb", "a|b"},
      {"a\rb", "a|b"},    {"a\n\rb", "a||b"},  {"a\r\rb", "a||b"}, {"a\r\n\r\nb", "a||b"},
      {"a\r\n", "a|"},    {"\r\n", "|"},       {"\n\r\n", "||"},
  };
  for (const auto& C : kCases) EXPECT_EQ(Rows(C.Text, TWrap::wrNone, 100), C.Rows) << C.Text;
  // A one-line layout keeps the breaks as characters of its only row.
  EXPECT_EQ(Rows("a\r\nb\n", TWrap::wrNone, 100, false), "a\r\nb\n");
  EXPECT_EQ(Rows("a b c", TWrap::wrWords, 1, false), "a|b|c");
}

// The two wrap rules side by side on the same texts, five characters to a row.
TEST(TextLayout, WrapRules) {
  struct {
    const char* Text;
    const char* Words;     // DrawText
    const char* Anywhere;  // the editor
  } const kCases[] = {
      {"ab cd", "ab cd", "ab cd"},
      {"ab cd ef", "ab cd|ef", "ab cd |ef"},
      {"ab   cd", "ab|cd", "ab   |cd"},
      // A word wider than a row: whole on its own row, or broken where it overflows.
      {"abcdefgh ij", "abcdefgh|ij", "abcde|fgh |ij"},
      {"x abcdefgh", "x|abcdefgh", "x |abcde|fgh"},
      // Blanks before the first word of a paragraph belong to it, or end a row of their own.
      {"  abcdefg x", "  abcdefg|x", "  |abcde|fg x"},
      // Blanks at the end: dropped, or hanging however many there are.
      {"ab ", "ab", "ab "},
      {"ab      ", "ab", "ab      "},
      {"ab cd    ef", "ab cd|ef", "ab cd    |ef"},
      // A paragraph of blanks alone keeps them.
      {"   ", "   ", "   "},
      {"        ", "        ", "        "},
      // Each line wraps on its own.
      {"ab cd ef\r\nab cd ef", "ab cd|ef|ab cd|ef", "ab cd |ef|ab cd |ef"},
  };
  for (const auto& C : kCases) {
    EXPECT_EQ(Rows(C.Text, TWrap::wrWords, 5), C.Words) << '"' << C.Text << '"';
    EXPECT_EQ(Rows(C.Text, TWrap::wrAnywhere, 5), C.Anywhere) << '"' << C.Text << '"';
  }
}

// No room at all: the first character of a row always goes in, so layout ends.
TEST(TextLayout, RowsNarrowerThanACharacter) {
  EXPECT_EQ(Rows("abc", TWrap::wrAnywhere, 0), "a|b|c");
  EXPECT_EQ(Rows("ab c", TWrap::wrWords, -3), "ab|c");
  EXPECT_EQ(Rows("ab c", TWrap::wrAnywhere, -3), "a|b |c");
}

// Widths are measured from each row's own start, so a tab's step depends on where its row begins.
TEST(TextLayout, WidthsFromTheRowStart) {
  EXPECT_EQ(Rows("a\tb\n\tb", TWrap::wrNone, 0, true, true), "a\tb(5)|\tb(5)");
  EXPECT_EQ(Rows("a\tb\tc", TWrap::wrWords, 8, true, true), "a\tb(5)|c(1)");
  EXPECT_EQ(Rows("abcdef\tab", TWrap::wrAnywhere, 6, true, true), "abcdef\t(8)|ab(2)");
  EXPECT_EQ(Rows("ab cd ef", TWrap::wrWords, 5, true, true), "ab cd(5)|ef(2)");
}
