// The editor's text model without a control or a font: where the caret goes from a position,
// what a double click selects, and the lines of a memo text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/controls/EditText.h"

using namespace zc;

// In a memo "\r\n" is one step and a lone '\r' or '\n' is a break of its own; in a one-line edit
// they are ordinary characters. A word takes its trailing blanks; bytes from 128 up are letters.
TEST(EditText, PositionsFromEachPlace) {
  struct {
    const char* Text;
    bool Memo;
    int32_t Pos;
    int32_t Next, Prev, WordLeft, WordRight;
    std::pair<int32_t, int32_t> Word;  // what a double click selects
  } const kCases[] = {
      {"ab cd\r\nef", true, 5, 7, 4, 3, 7, {3, 5}},   // before the break
      {"ab cd\r\nef", true, 7, 8, 5, 5, 9, {7, 9}},   // after it
      {"ab\r\ncd", false, 2, 3, 1, 0, 4, {2, 4}},     // one line: CR LF is a run of punctuation
      {"ab\r\ncd", false, 4, 5, 3, 2, 6, {4, 6}},
      {"ab  cd", true, 0, 1, 0, 0, 4, {0, 4}},
      {"ab  cd", true, 3, 4, 2, 0, 4, {2, 4}},        // inside blanks
      {"ab  cd", true, 4, 5, 3, 0, 6, {4, 6}},
      {"a.b", true, 1, 2, 0, 0, 2, {1, 2}},
      {"", true, 0, 0, 0, 0, 0, {0, 0}},
      {"x\r\n", true, 1, 3, 0, 0, 3, {0, 1}},        // a click at a line's end takes the word before
      {"x\r\n", true, 3, 3, 1, 1, 3, {3, 3}},        // on the empty last line nothing
      {"a\rb", true, 2, 3, 1, 1, 3, {2, 3}},          // a lone CR
      {"\xe9t\xe9 x", true, 0, 1, 0, 0, 4, {0, 4}},
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << C.Text << "\" at " << C.Pos << (C.Memo ? " (memo)" : ""));
    const std::string Text = C.Text;
    const TEditText T{Text, C.Memo};
    EXPECT_EQ(T.NextPos(C.Pos), C.Next);
    EXPECT_EQ(T.PrevPos(C.Pos), C.Prev);
    EXPECT_EQ(T.WordLeft(C.Pos), C.WordLeft);
    EXPECT_EQ(T.WordRight(C.Pos), C.WordRight);
    EXPECT_EQ(T.WordAt(C.Pos), C.Word);
  }
  // Between the two bytes of a break is no place for the caret, in a memo only.
  const std::string Text = "ab\r\ncd";
  EXPECT_EQ((TEditText{Text, true}.Normalise(3)), 2);
  EXPECT_EQ((TEditText{Text, false}.Normalise(3)), 3);
  EXPECT_EQ((TEditText{Text, true}.BreakLength(2)), 2);
  EXPECT_EQ((TEditText{Text, false}.BreakLength(2)), 0);
}

// A break at the very end opens no further line; an empty text has none.
TEST(EditText, MemoLines) {
  using L = std::vector<std::string>;
  const std::pair<const char*, L> kCases[] = {
      {"", {}},          {"a", {"a"}},           {"a\r\n", {"a"}},          {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},    {"a\n\rb", {"a", "", "b"}}, {"a\rb\n", {"a", "b"}},
  };
  for (const auto& [Text, Lines] : kCases) EXPECT_EQ(SplitLines(Text), Lines) << '"' << Text << '"';
}
