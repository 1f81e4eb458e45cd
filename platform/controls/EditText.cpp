/*
 * Computes caret steps, word bounds and lines from the text alone, without changing it. The view
 * passes itself to the layout's line break helpers as the reader of bytes, so caret movement and
 * row layout agree on what a break is. ClassOf sorts bytes into classes, and the word methods walk
 * over runs of one class. Each walk tests its bound before it reads a byte.
 */
#include "platform/controls/EditText.h"

#include <algorithm>

#include "platform/graphics/TextLayout.h"

namespace zc {

namespace {

// Character classes for word movement and double-click selection.
enum TCharClass { ccBlank, ccWord, ccPunct, ccBreak };
// Bytes from 128 up count as word characters, so an accented letter in 8-bit text does not split a
// word. CR and LF give ccBreak even for a one-line edit; callers that care must check MultiLine.
TCharClass ClassOf(char C) {
  const uint8_t U = uint8_t(C);
  if (IsLineBreak(U)) return ccBreak;
  if (IsBlank(U)) return ccBlank;
  if ((U >= '0' && U <= '9') || (U >= 'A' && U <= 'Z') || (U >= 'a' && U <= 'z') || U == '_' || U >= 128)
    return ccWord;
  return ccPunct;
}

}  // namespace

bool TEditText::IsBreakChar(int32_t Pos) const {
  return MultiLine && Pos >= 0 && Pos < Length() && IsLineBreak(uint8_t(Text[size_t(Pos)]));
}

int32_t TEditText::BreakLength(int32_t Pos) const {
  if (!MultiLine || Pos < 0) return 0;
  return int32_t(LineBreakLength(Text.size(), *this, size_t(Pos)));
}

int32_t TEditText::Normalise(int32_t Pos) const {
  // In "a\r\nb" position 2 lies inside the break and becomes 1, before the whole pair.
  if (MultiLine && Pos > 0 && InsideLineBreak(Text.size(), *this, size_t(Pos))) return Pos - 1;
  return Pos;
}

int32_t TEditText::NextPos(int32_t Pos) const {
  if (Pos >= Length()) return Length();
  const int32_t B = BreakLength(Pos);
  return Pos + (B ? B : 1);
}

int32_t TEditText::PrevPos(int32_t Pos) const {
  if (Pos <= 0) return 0;
  // The test looks at the byte position just left of Pos: in "a\r\nb" going back from 3 would land
  // on 2, inside the pair, so the step is two bytes to 1.
  if (MultiLine && Pos >= 2 && InsideLineBreak(Text.size(), *this, size_t(Pos) - 1)) return Pos - 2;
  return Pos - 1;
}

int32_t TEditText::WordLeft(int32_t Pos) const {
  Pos = std::min(Pos, Length());
  while (Pos > 0 && ClassOf(Text[size_t(Pos) - 1]) == ccBlank) --Pos;
  if (Pos == 0) return 0;
  // Blanks have been skipped by now, so a break here means the caret stood in the indent of a
  // line. It crosses that break only: "ab\r\n  cd" from 6 gives 2.
  if (IsBreakChar(Pos - 1)) return PrevPos(Pos);
  const TCharClass C = ClassOf(Text[size_t(Pos) - 1]);
  while (Pos > 0 && ClassOf(Text[size_t(Pos) - 1]) == C) --Pos;
  return Pos;
}

int32_t TEditText::WordRight(int32_t Pos) const {
  const int32_t Len = Length();
  if (Pos >= Len) return Len;
  if (IsBreakChar(Pos)) return NextPos(Pos);
  const TCharClass C = ClassOf(Text[size_t(Pos)]);
  // From inside a word the run and then its blanks are passed: "foo  bar" from 0 goes to 3, then
  // 5. From a blank only the blanks are skipped.
  if (C != ccBlank)
    while (Pos < Len && ClassOf(Text[size_t(Pos)]) == C && !IsBreakChar(Pos)) ++Pos;
  while (Pos < Len && ClassOf(Text[size_t(Pos)]) == ccBlank) ++Pos;
  return Pos;
}

std::pair<int32_t, int32_t> TEditText::WordAt(int32_t Pos) const {
  const int32_t Len = Length();
  int32_t I = std::clamp(Pos, 0, Len);
  // At the end of the text or of a line the character to the left decides, so a double click past
  // the last word still selects it.
  if ((I == Len || IsBreakChar(I)) && I > 0) I = I - 1;
  if (I >= Len || IsBreakChar(I)) return {Pos, Pos};
  // In a one-line edit CR and LF are ordinary characters.
  auto Cls = [&](int32_t K) {
    const TCharClass C = ClassOf(Text[size_t(K)]);
    return (C == ccBreak && !MultiLine) ? ccPunct : C;
  };
  const TCharClass C = Cls(I);
  int32_t A = I, B = I + 1;
  while (A > 0 && Cls(A - 1) == C) --A;
  while (B < Len && Cls(B) == C) ++B;
  if (C == ccWord)
    while (B < Len && Cls(B) == ccBlank) ++B;  // a word takes its trailing blanks along
  // For "foo  bar" a position of 1 gives 0 to 5, while 3, on a blank, gives just the blanks, 3 to
  // 5.
  return {A, B};
}

std::vector<std::string> SplitLines(const std::string& T) {
  std::vector<std::string> L;
  const TEditText View{T, true};
  size_t P = 0;
  while (P < T.size()) {
    size_t E = P;
    while (E < T.size() && !IsLineBreak(View(E))) ++E;
    L.push_back(T.substr(P, E - P));
    // Two breaks in a row give an empty line between them: "a\r\n\r\nb" becomes "a", "" and "b".
    P = E + LineBreakLength(T.size(), View, E);  // a final break opens no line
  }
  return L;
}

}  // namespace zc
