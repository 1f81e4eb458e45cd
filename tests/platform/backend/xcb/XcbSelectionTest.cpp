// The ICCCM conversions of the clipboard text and the pieces of a large transfer.
#include "platform/backend/xcb/XcbSelection.h"

#include <gtest/gtest.h>

using namespace zc;

namespace {

// Made-up atom numbers: only their identity matters here.
TClipAtoms Atoms() {
  // The numbers must all differ, or a mixed-up target or type could go unnoticed.
  TClipAtoms A;
  A.Targets = 100;
  A.Multiple = 101;
  A.Timestamp = 102;
  A.Utf8String = 103;
  A.String = 31;
  A.Text = 104;
  A.Incr = 105;
  A.Integer = 19;
  A.Atom = 4;
  A.AtomPair = 106;
  return A;
}

}  // namespace

// The framework's text is Windows-1252, where 0x80 is the euro sign: three bytes in UTF-8, but
// absent from Latin-1 and so sent as a question mark. TEXT lets the owner choose the type, so
// STRING is used only when nothing would be lost, and curly quotes bring UTF-8.
TEST(XcbSelection, TextTargetsCarryTheTextInTheirCharacterSet) {
  const TClipAtoms A = Atoms();
  struct Case {
    const char* Name;
    uint32_t Target;
    std::string Text;
    uint32_t Type;
    std::string Bytes;
  };
  const Case Cases[] = {
      {"UTF-8", A.Utf8String, "caf\xE9 \x80", A.Utf8String, "caf\xC3\xA9 \xE2\x82\xAC"},
      {"Latin-1 keeps e-acute, loses the euro sign", A.String, "caf\xE9 \x80", A.String, "caf\xE9 ?"},
      {"TEXT as STRING when it fits", A.Text, "caf\xE9", A.String, "caf\xE9"},
      {"TEXT as UTF-8 when it does not", A.Text, "\x93q\x94", A.Utf8String, "\xE2\x80\x9Cq\xE2\x80\x9D"},
      {"empty text", A.Utf8String, "", A.Utf8String, ""},
  };
  for (const Case& C : Cases) {
    TClipData D;
    ASSERT_TRUE(ClipConvert(A, C.Target, C.Text, 0, D)) << C.Name;
    EXPECT_EQ(D.Type, C.Type) << C.Name;
    EXPECT_EQ(D.Format, 8) << C.Name;
    EXPECT_EQ(D.Bytes, C.Bytes) << C.Name;
  }
}

TEST(XcbSelection, TargetsAndTimestampAreLists) {
  const TClipAtoms A = Atoms();
  TClipData D;
  ASSERT_TRUE(ClipConvert(A, A.Targets, "x", 0, D));
  EXPECT_EQ(D.Type, A.Atom);
  EXPECT_EQ(D.Format, 32);
  // Compared as an ordered list, so adding or moving an offered target means changing this line.
  EXPECT_EQ(ClipItems(D.Bytes), (std::vector<uint32_t>{A.Targets, A.Multiple, A.Timestamp, A.Utf8String, A.String, A.Text}));
  // The fourth argument is the time that the TIMESTAMP target answers with.
  ASSERT_TRUE(ClipConvert(A, A.Timestamp, "x", 123456, D));
  EXPECT_EQ(D.Type, A.Integer);
  EXPECT_EQ(ClipItems(D.Bytes), std::vector<uint32_t>{123456});
  // Targets not offered, and None.
  EXPECT_FALSE(ClipConvert(A, 999, "x", 0, D));
  EXPECT_FALSE(ClipConvert(A, 0, "x", 0, D));
  // INCR marks a way of transfer and is not a form of the text, so asking for it as a target is
  // refused.
  EXPECT_FALSE(ClipConvert(A, A.Incr, "x", 0, D));
}

TEST(XcbSelection, ReceivedTextIsReadByItsType) {
  const TClipAtoms A = Atoms();
  std::string T;
  // The last character is a square root sign, which Windows-1252 lacks, so it becomes a question
  // mark.
  ASSERT_TRUE(ClipDecode(A, A.Utf8String, "caf\xC3\xA9 \xE2\x88\x9A", T));
  EXPECT_EQ(T, "caf\xE9 ?");
  ASSERT_TRUE(ClipDecode(A, A.String, "na\xEFve\x85", T));
  EXPECT_EQ(T, "na\xEFve?");  // a Latin-1 C1 control, not 1252's ellipsis
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  ASSERT_TRUE(ClipDecode(A, A.Utf8String, std::string("12\0\0", 4), T));
  EXPECT_EQ(T, "12");
  // The literal is split so that the 3 is not read as part of the octal escape before it.
  ASSERT_TRUE(ClipDecode(A, A.String, std::string("12\0" "3.45", 7), T));
  EXPECT_EQ(T, "12");  // as a C string reads it (SDL's clipboard)
  EXPECT_FALSE(ClipDecode(A, 777, "x", T));  // COMPOUND_TEXT or anything else
  EXPECT_FALSE(ClipDecode(A, 0, "x", T));
}

TEST(XcbSelection, TargetsOfferTextWhenTheyListAFormOfIt) {
  const TClipAtoms A = Atoms();
  const struct {
    std::vector<uint32_t> Targets;
    bool Text;
  } Cases[] = {
      {{A.Targets, A.Utf8String}, true},
      {{A.Targets, A.Timestamp, A.String}, true},
      {{A.Text}, true},
      {{A.Targets, A.Timestamp, 777}, false},  // an image, say
      {{}, false},
      {{0, 0}, false},
  };
  for (const auto& C : Cases) EXPECT_EQ(ClipOffersText(A, ClipBytes(C.Targets)), C.Text);
  EXPECT_FALSE(ClipOffersText(A, std::string("\x01\x02", 2)));  // less than one atom
}

// The empty piece marks the end of the transfer, so it comes exactly once, even for empty data or
// when the size is a multiple of the chunk: 8 bytes by 4 give two full pieces and the empty one.
TEST(XcbSelection, PiecesCoverTheDataOnceAndEndWithOneEmptyPiece) {
  struct Case {
    std::string Data;
    size_t Chunk;
    std::vector<std::string> Pieces;
  };
  const Case Cases[] = {
      {"0123456789", 4, {"0123", "4567", "89", ""}},
      {"01234567", 4, {"0123", "4567", ""}},
      {"", 4, {""}},
      {"ab", 0, {"a", "b", ""}},  // a zero size still makes progress
  };
  for (const Case& C : Cases) {
    TIncrSend S(C.Data, C.Chunk);
    std::vector<std::string> Got;
    std::string P;
    while (S.Next(P) && Got.size() < 20) Got.push_back(P);
    EXPECT_EQ(Got, C.Pieces) << C.Data;
    // Once the empty piece is out, Next keeps returning false.
    EXPECT_FALSE(S.Next(P));
  }
}
