// The pure half of the clipboard through X selections: which targets the clipboard text is
// offered as and how it is written for each (the ICCCM conversions), how received property
// data is read back, and the chunking of large transfers (INCR). The backend does the
// requests; nothing here needs a display, so the atoms are passed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zc {

struct TClipAtoms {
  uint32_t Targets = 0, Multiple = 0, Timestamp = 0, Utf8String = 0, String = 0, Text = 0;
  uint32_t Incr = 0, Integer = 0, Atom = 0, AtomPair = 0;
};

// Property data: its type, format (8, 16 or 32 bits per item) and bytes.
struct TClipData {
  uint32_t Type = 0;
  uint8_t Format = 8;
  std::string Bytes;
};

// What the owner of the clipboard answers for Target, holding Text (Windows-1252) taken at
// time Time: TARGETS, TIMESTAMP, UTF8_STRING, STRING (ISO 8859-1), TEXT (STRING when the text
// fits it, else UTF8_STRING). False for any other target (MULTIPLE is the caller's: it is a
// list of these). Characters that a target cannot carry become '?'.
bool ClipConvert(const TClipAtoms& A, uint32_t Target, const std::string& Text, uint32_t Time, TClipData& Out);

// The text (Windows-1252) in a received property of Type; false for a type that is not text
// this side reads (anything but UTF8_STRING and STRING, for example COMPOUND_TEXT).
// The text ends at its first NUL, as where it is read as a C string: the trailing NULs some
// owners send, and whatever a NUL would hide.
bool ClipDecode(const TClipAtoms& A, uint32_t Type, const std::string& Bytes, std::string& Text);

// Whether an owner's TARGETS answer (format-32 atoms) lists a form of text this side reads.
bool ClipOffersText(const TClipAtoms& A, const std::string& TargetsBytes);

// 32-bit items of format-32 property data, and back.
std::vector<uint32_t> ClipItems(const std::string& Bytes);
std::string ClipBytes(const std::vector<uint32_t>& Items);

// One outgoing transfer in pieces (INCR): the requestor deletes the property each time it has
// read a piece, and the owner writes the next; an empty piece ends it.
class TIncrSend {
 public:
  TIncrSend(std::string Bytes, size_t ChunkBytes) : FBytes(std::move(Bytes)), FChunk(ChunkBytes ? ChunkBytes : 1) {}
  // The next piece to write; false once the closing empty piece has been given.
  bool Next(std::string& Piece);
  size_t Size() const { return FBytes.size(); }

 private:
  std::string FBytes;
  size_t FChunk;
  size_t FOffset = 0;
  bool FDone = false;
};

}  // namespace zc
