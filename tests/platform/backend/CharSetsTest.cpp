// Text between the framework's Windows-1252 strings and UTF-8 / ISO 8859-1.
#include "platform/backend/CharSets.h"

#include <gtest/gtest.h>

using namespace zc;

TEST(CharSets, TextConvertsBetweenUtf8And1252) {
  struct Case {
    const char* Utf8;
    const char* Cp1252;
  };
  const Case Cases[] = {
      {"12.5+x", "12.5+x"},
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},         // é, Latin-1 range
      {"\xE2\x82\xAC 5", "\x80 5"},               // euro sign
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},  // curly quotes
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},           // both ends of the upper half
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(Utf8ToCp1252(C.Utf8), C.Cp1252) << C.Utf8;
    EXPECT_EQ(Cp1252ToUtf8(C.Cp1252), C.Utf8) << C.Utf8;
  }
}

TEST(CharSets, UnrepresentableAndMalformedUtf8BecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1252("a\xE2\x88\x9A" "b"), "a?b");          // square root sign: no 1252 code
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80!"), "?!");           // outside the BMP
  EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x?");                       // truncated at the end
  EXPECT_EQ(Utf8ToCp1252("\xC3(z"), "?(z");                     // lead byte without continuation
  EXPECT_EQ(Utf8ToCp1252("\x80\xFF"), "??");                    // stray bytes
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");                    // overlong '/'
  EXPECT_EQ(Utf8ToCp1252("\xE0\x80\xAF" "a"), "?a");            // overlong, three bytes
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "?");                 // surrogate
}

TEST(CharSets, Every1252ByteSurvivesARoundTrip) {
  std::string All;
  for (int B = 1; B < 256; ++B) All += char(B);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(All)), All);
}

TEST(CharSets, Latin1KeepsWhatBothShareAndMarksTheRest) {
  // Latin-1 and 1252 agree outside 0x80-0x9F; there 1252 has printable characters and Latin-1
  // control codes, so neither direction can carry them (the five unassigned bytes excepted).
  EXPECT_EQ(Latin1ToCp1252("a\xE9\xFF\xA0"), "a\xE9\xFF\xA0");
  EXPECT_EQ(Latin1ToCp1252("\x80\x85\x9F"), "???");
  EXPECT_EQ(Latin1ToCp1252("\x81\x9D"), "\x81\x9D");
  EXPECT_EQ(Cp1252ToLatin1("\x80 5\x93q\x94\xE9"), "? 5?q?\xE9");
  EXPECT_EQ(Cp1252ToLatin1("\x81\x8D"), "\x81\x8D");
}

TEST(CharSets, CodePointsOutside1252BecomeQuestionMarks) {
  EXPECT_EQ(UnicodeToCp1252('7'), '7');
  EXPECT_EQ(UnicodeToCp1252(0x20AC), '\x80');
  EXPECT_EQ(UnicodeToCp1252(0x0178), '\x9F');
  EXPECT_EQ(UnicodeToCp1252(0x0085), '?');   // a C1 control that 1252 uses for the ellipsis
  EXPECT_EQ(UnicodeToCp1252(0x221A), '?');
}
