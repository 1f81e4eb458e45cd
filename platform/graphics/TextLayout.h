// Line layout without a font: hard line breaks and greedy wrapping into rows, measured by a
// function the caller hands in. DrawText and the text editor lay out their text here, so both
// break lines the same way and the rules can be tested with fixed-width characters.
//
// A text is seen through Code(I) -> uint32_t for I in [0, N); Advance(Code, X) -> int32_t is the
// width of a character whose pen stands X pixels from the row's start (tab stops depend on it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zc {

// A line break is "\r\n", a lone '\n' or a lone '\r'.
constexpr bool IsLineBreak(uint32_t C) { return C == '\n' || C == '\r'; }
constexpr bool IsBlank(uint32_t C) { return C == ' ' || C == '\t'; }

// Length of the line break that starts at Pos: 2 for "\r\n", 1 for a lone '\n' or '\r', else 0.
template <class TCode>
size_t LineBreakLength(size_t N, const TCode& Code, size_t Pos) {
  if (Pos >= N || !IsLineBreak(Code(Pos))) return 0;
  return (Code(Pos) == '\r' && Pos + 1 < N && Code(Pos + 1) == '\n') ? 2 : 1;
}

// Whether Pos stands between the two characters of a "\r\n".
template <class TCode>
bool InsideLineBreak(size_t N, const TCode& Code, size_t Pos) {
  return Pos > 0 && Pos < N && Code(Pos - 1) == '\r' && Code(Pos) == '\n';
}

// How a row that runs past the width is broken.
enum class TWrap : uint8_t {
  wrNone,  // rows end at line breaks only
  // DrawText: words stay whole (the first word of a row goes in however long; blanks before it
  // at the start of a paragraph belong to it); blanks at a soft break, and at the end of a
  // paragraph that wraps, belong to no row.
  wrWords,
  // The editor: a word wider than a row breaks where it overflows; the first character of a
  // row always goes in; blanks at a soft break hang at the end of their row.
  wrAnywhere,
};

struct TLayoutRules {
  bool LineBreaks = true;  // false: the whole text is one line, breaks included
  TWrap Wrap = TWrap::wrNone;
  int32_t Width = 0;  // row width for wrapping
};

// Lays out [0, N) into rows and calls Row(Begin, End, Width) for each, top to bottom: the
// characters [Begin, End) shown on the row (never a line break) and their width. Every line
// gives at least one row, so an empty text and a text ending in a break end with an empty row.
//
// Start, when given, is where a row of the layout of the whole text begins: the rows from there
// on come out as they would in the whole layout (a row depends only on the text from its start).
// A Row that returns bool stops the layout by returning false.
template <class TCode, class TAdvance, class TRowSink>
void LayoutRows(size_t N, const TCode& Code, const TAdvance& Advance, const TLayoutRules& Rules, TRowSink&& Row,
                size_t Start = 0) {
  auto WidthOf = [&](size_t B, size_t E) {
    int32_t X = 0;
    for (size_t I = B; I < E; ++I) X += Advance(Code(I), X);
    return X;
  };
  bool Stopped = false;
  auto Emit = [&](size_t B, size_t E) {
    if constexpr (std::is_same_v<std::invoke_result_t<TRowSink&, size_t, size_t, int32_t>, bool>)
      Stopped = !Row(B, E, WidthOf(B, E));
    else
      Row(B, E, WidthOf(B, E));
  };
  auto SkipBlanks = [&](size_t I, size_t E) {
    while (I < E && IsBlank(Code(I))) ++I;
    return I;
  };
  // End of the last word in [B, E), or B when there is none.
  auto TrimBlanks = [&](size_t B, size_t E) {
    while (E > B && IsBlank(Code(E - 1))) --E;
    return E;
  };

  size_t P = Start;
  while (!Stopped) {
    size_t E = P;
    if (Rules.LineBreaks)
      while (E < N && !IsLineBreak(Code(E))) ++E;
    else
      E = N;
    if (Rules.Wrap == TWrap::wrNone) {
      Emit(P, E);
    } else {
      size_t L = P;
      do {
        // The first character past the width (the row's first one always goes in).
        int32_t X = 0;
        size_t I = L;
        while (I < E) {
          const int32_t W = Advance(Code(I), X);
          if (X + W > Rules.Width && I > L) break;
          X += W;
          ++I;
        }
        size_t End, Next;
        if (Rules.Wrap == TWrap::wrAnywhere) {
          if (I == E) {
            End = Next = E;
          } else if (IsBlank(Code(I))) {
            End = Next = SkipBlanks(I, E);  // the blanks hang
          } else {
            size_t AfterBlank = I;  // the start of the word that overflows, if a blank in the row precedes it
            while (AfterBlank > L && !IsBlank(Code(AfterBlank - 1))) --AfterBlank;
            End = Next = AfterBlank > L ? AfterBlank : I;
          }
        } else {
          // The word that does not fit (or the blanks that end the paragraph).
          size_t WordStart = I;
          if (I < E && IsBlank(Code(I))) WordStart = SkipBlanks(I, E);
          else
            while (WordStart > L && !IsBlank(Code(WordStart - 1))) --WordStart;
          if (I == E) WordStart = E;
          End = TrimBlanks(L, WordStart);
          if (End > L) {
            Next = WordStart;
          } else {
            // No word before it on this row: it goes in whole; a row of blanks alone keeps them.
            const size_t First = SkipBlanks(L, E);
            End = First;
            while (End < E && !IsBlank(Code(End))) ++End;
            if (First == E) End = E;
            Next = SkipBlanks(End, E);
          }
        }
        Emit(L, End);
        L = Next;
      } while (L < E && !Stopped);
    }
    if (E >= N || Stopped) break;
    P = E + LineBreakLength(N, Code, E);
  }
}

}  // namespace zc
