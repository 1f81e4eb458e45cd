// The text model of the editor without the control: caret positions, word movement and the
// lines of a memo over 8-bit text. In a memo "\r\n" is one line break and the caret never
// stands between its two bytes; in a one-line edit CR and LF are ordinary characters.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zc {

// A read-only view of an editor's text.
struct TEditText {
  const std::string& Text;
  bool MultiLine;

  int32_t Length() const { return int32_t(Text.size()); }
  // The byte at I as a character code, for the line layout.
  uint32_t operator()(size_t I) const { return uint8_t(Text[I]); }

  // Whether a line break starts at Pos, and how many bytes it takes (0 when none).
  bool IsBreakChar(int32_t Pos) const;
  int32_t BreakLength(int32_t Pos) const;
  // Pos moved off the middle of a "\r\n".
  int32_t Normalise(int32_t Pos) const;
  // One character (a whole line break) right or left of Pos.
  int32_t NextPos(int32_t Pos) const;
  int32_t PrevPos(int32_t Pos) const;
  // Ctrl+Left and Ctrl+Right: the start of the word before Pos, the start of the word after it.
  int32_t WordLeft(int32_t Pos) const;
  int32_t WordRight(int32_t Pos) const;
  // What a double click at Pos selects: the run of one character class around it (a word with its
  // trailing blanks); an empty span at Pos where there is none (an empty text, a line break).
  std::pair<int32_t, int32_t> WordAt(int32_t Pos) const;
};

// The lines of a memo text without their breaks: a break at the very end opens no further line,
// an empty text has none.
std::vector<std::string> SplitLines(const std::string& Text);

}  // namespace zc
