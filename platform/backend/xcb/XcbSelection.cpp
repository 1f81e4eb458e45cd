/*
 * Converts clipboard text between Windows-1252 and the property data of X selections. ClipConvert
 * fills the reply for one requested target, while ClipOffersText and ClipDecode serve the
 * receiving side. TIncrSend hands out a long reply piece by piece, keeping its offset between
 * calls.
 */
#include "platform/backend/xcb/XcbSelection.h"

#include <algorithm>
#include <cstring>

#include "platform/backend/CharSets.h"

namespace zc {

namespace {

// Whether every character of Text has the same code in ISO 8859-1.
bool FitsLatin1(const std::string& Text) {
  for (char Ch : Text) {
    const auto B = static_cast<unsigned char>(Ch);
    // Windows-1252 and ISO 8859-1 differ only from 0x80 to 0x9F; the euro sign at 0x80, for one,
    // has no Latin-1 code.
    if (B >= 0x80 && B < 0xA0) return false;
  }
  return true;
}

}  // namespace

std::vector<uint32_t> ClipItems(const std::string& Bytes) {
  // An incomplete last item is dropped: 10 bytes give 2 items.
  std::vector<uint32_t> Items(Bytes.size() / 4);
  if (!Items.empty()) std::memcpy(Items.data(), Bytes.data(), Items.size() * 4);
  return Items;
}

std::string ClipBytes(const std::vector<uint32_t>& Items) {
  return std::string(reinterpret_cast<const char*>(Items.data()), Items.size() * 4);
}

bool ClipConvert(const TClipAtoms& A, uint32_t Target, const std::string& Text, uint32_t Time, TClipData& Out) {
  Out = {};
  if (!Target) return false;
  if (Target == A.Targets) {
    Out.Type = A.Atom;
    Out.Format = 32;
    Out.Bytes = ClipBytes({A.Targets, A.Multiple, A.Timestamp, A.Utf8String, A.String, A.Text});
  } else if (Target == A.Timestamp) {
    Out.Type = A.Integer;
    Out.Format = 32;
    Out.Bytes = ClipBytes({Time});
  } else if (Target == A.Utf8String || (Target == A.Text && !FitsLatin1(Text))) {
    Out.Type = A.Utf8String;
    Out.Bytes = Cp1252ToUtf8(Text);
  } else if (Target == A.String || Target == A.Text) {
    Out.Type = A.String;
    Out.Bytes = Cp1252ToLatin1(Text);
  } else {
    return false;
  }
  return true;
}

bool ClipDecode(const TClipAtoms& A, uint32_t Type, const std::string& Bytes, std::string& Text) {
  const std::string Data = Bytes.substr(0, Bytes.find('\0'));
  // An atom left at 0 must not match a property of type 0, hence the test of Type itself.
  if (Type && Type == A.Utf8String) Text = Utf8ToCp1252(Data);
  else if (Type && Type == A.String) Text = Latin1ToCp1252(Data);
  else return false;
  return true;
}

bool ClipOffersText(const TClipAtoms& A, const std::string& TargetsBytes) {
  for (uint32_t T : ClipItems(TargetsBytes))
    if (T && (T == A.Utf8String || T == A.String || T == A.Text)) return true;
  return false;
}

bool TIncrSend::Next(std::string& Piece) {
  if (FDone) return false;
  const size_t N = std::min(FChunk, FBytes.size() - FOffset);
  Piece.assign(FBytes, FOffset, N);
  FOffset += N;
  // The empty piece is still returned with true: 10 bytes in chunks of 4 give pieces of 4, 4, 2
  // and 0, then false.
  FDone = N == 0;
  return true;
}

}  // namespace zc
