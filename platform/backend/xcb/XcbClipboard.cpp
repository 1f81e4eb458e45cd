// Clipboard of the XCB backend: the CLIPBOARD and PRIMARY selections, owned by a hidden window of
// ours. The
// conversions and the pieces of large transfers are XcbSelection's; the requests are here.
#include "platform/backend/xcb/XcbBackend.h"

#include <algorithm>
#include <cstdlib>

namespace zc {

namespace {

// Outgoing transfers in pieces that no peer has asked to go on with are dropped after this.
constexpr uint64_t kIncrIdleMs = 10000;
// A read of another client's selection ends within this time and this size, pieces and all:
// an owner that trickles its text or sends pieces without end cannot hold the program or fill
// its memory. The list of forms a context menu asks for has a shorter time.
constexpr int32_t kSelectionReadMs = 3000;
constexpr size_t kSelectionMaxBytes = size_t(32) << 20;
constexpr int32_t kTargetsReadMs = 500;

}  // namespace

void TXcbBackend::EnsureClipWindow() {
  if (FClipWindow) return;
  FClipWindow = xcb_generate_id(FConn);
  const uint32_t Values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(FConn, XCB_COPY_FROM_PARENT, FClipWindow, FScreen->root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                    Values);
}

uint32_t TXcbBackend::ServerTime() {
  // A zero-length append to a property of our own makes the server tell its time.
  EnsureClipWindow();
  xcb_change_property(FConn, XCB_PROP_MODE_APPEND, FClipWindow, FTimeProperty, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_generic_event_t* Ev = WaitRaw(
      [&](const xcb_generic_event_t* E) {
        auto* P = reinterpret_cast<const xcb_property_notify_event_t*>(E);
        return (E->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && P->window == FClipWindow && P->atom == FTimeProperty;
      },
      kSelectionWaitMs);
  uint32_t Time = XCB_CURRENT_TIME;
  if (Ev) Time = reinterpret_cast<xcb_property_notify_event_t*>(Ev)->time;
  std::free(Ev);
  return Time;
}

TXcbBackend::TOwnedSelection* TXcbBackend::Owned(xcb_atom_t Selection) {
  if (Selection == FClipboard) return &FClip;
  if (Selection == XCB_ATOM_PRIMARY) return &FPrimary;
  return nullptr;
}

void TXcbBackend::TakeSelection(xcb_atom_t Selection, const std::string& Text) {
  TOwnedSelection& S = *Owned(Selection);
  EnsureClipWindow();
  S.Text = Text;
  S.Time = FLastTime ? FLastTime : ServerTime();
  xcb_set_selection_owner(FConn, FClipWindow, Selection, S.Time);
  auto Cookie = xcb_get_selection_owner(FConn, Selection);
  xcb_get_selection_owner_reply_t* R = xcb_get_selection_owner_reply(FConn, Cookie, nullptr);
  CheckConnection();
  S.Owned = R && R->owner == FClipWindow;
  std::free(R);
  if (!S.Owned) S.Text.clear();
}

void TXcbBackend::SetClipboardText(const std::string& Text) { TakeSelection(FClipboard, Text); }

void TXcbBackend::SetPrimaryText(const std::string& Text) {
  // Each new selection of the user's: already ours, only the text changes (no round trip).
  if (FPrimary.Owned) FPrimary.Text = Text;
  else TakeSelection(XCB_ATOM_PRIMARY, Text);
}

bool TXcbBackend::ServeTarget(const TOwnedSelection& S, xcb_window_t Requestor, xcb_atom_t Property,
                              xcb_atom_t Target) {
  TClipData D;
  if (!ClipConvert(FClipAtoms, Target, S.Text, S.Time, D)) return false;
  const size_t Unit = D.Format / 8;
  // Large texts go in pieces (INCR), each well inside the largest request the server takes.
  const size_t Chunk = std::min<size_t>(256 * 1024, FMaxRequestBytes - 1024);
  if (D.Bytes.size() > Chunk) {
    const uint32_t EventMask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(FConn, Requestor, XCB_CW_EVENT_MASK, EventMask);
    const uint32_t Size = uint32_t(D.Bytes.size());
    xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, Requestor, Property, FClipAtoms.Incr, 32, 1, &Size);
    FIncrOut.push_back({Requestor, Property, D.Type, D.Format, TIncrSend(std::move(D.Bytes), Chunk / Unit * Unit),
                        TickCount()});
    return true;
  }
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, Requestor, Property, D.Type, D.Format,
                      uint32_t(D.Bytes.size() / Unit), D.Bytes.data());
  return true;
}

void TXcbBackend::HandleSelectionRequest(const xcb_selection_request_event_t* Ev) {
  xcb_selection_notify_event_t N{};
  N.response_type = XCB_SELECTION_NOTIFY;
  N.time = Ev->time;
  N.requestor = Ev->requestor;
  N.selection = Ev->selection;
  N.target = Ev->target;
  N.property = XCB_NONE;
  const TOwnedSelection* S = Owned(Ev->selection);
  const bool Ours = S && S->Owned && Ev->owner == FClipWindow && (Ev->time == XCB_CURRENT_TIME || Ev->time >= S->Time);
  // A requestor of the old kind names no property: the target's name serves.
  const xcb_atom_t Property = Ev->property ? Ev->property : Ev->target;
  if (Ours && Ev->target == FClipAtoms.Multiple) {
    // A list of (target, property) pairs in the requestor's property; a pair that cannot be
    // converted gets None for its property.
    if (Ev->property) {
      auto Cookie = xcb_get_property(FConn, 0, Ev->requestor, Ev->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x10000);
      if (auto* R = xcb_get_property_reply(FConn, Cookie, nullptr)) {
        if (R->format == 32) {
          std::vector<uint32_t> Pairs = ClipItems(std::string(static_cast<const char*>(xcb_get_property_value(R)),
                                                              size_t(xcb_get_property_value_length(R))));
          for (size_t I = 0; I + 1 < Pairs.size(); I += 2)
            if (!Pairs[I + 1] || Pairs[I] == FClipAtoms.Multiple || !ServeTarget(*S, Ev->requestor, Pairs[I + 1], Pairs[I]))
              Pairs[I + 1] = XCB_NONE;
          xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, Ev->requestor, Ev->property, FClipAtoms.AtomPair, 32,
                              uint32_t(Pairs.size()), Pairs.data());
          N.property = Ev->property;
        }
        std::free(R);
      }
    }
  } else if (Ours && ServeTarget(*S, Ev->requestor, Property, Ev->target)) {
    N.property = Property;
  }
  xcb_send_event(FConn, 0, Ev->requestor, 0, reinterpret_cast<const char*>(&N));
  xcb_flush(FConn);
}

void TXcbBackend::HandleIncrProperty(const xcb_property_notify_event_t* Ev) {
  const uint64_t Now = TickCount();
  // Transfers whose requestor went quiet (or away) are given up.
  std::erase_if(FIncrOut, [&](const TIncrOut& T) { return Now - T.LastMs > kIncrIdleMs; });
  if (Ev->state != XCB_PROPERTY_DELETE) return;
  for (auto It = FIncrOut.begin(); It != FIncrOut.end(); ++It) {
    if (It->Requestor != Ev->window || It->Property != Ev->atom) continue;
    // The requestor has read the last piece: the next one, or the empty piece that ends it.
    std::string Piece;
    const size_t Unit = It->Format / 8;
    if (It->Data.Next(Piece)) {
      xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, It->Requestor, It->Property, It->Type, It->Format,
                          uint32_t(Piece.size() / Unit), Piece.data());
      It->LastMs = Now;
    }
    if (Piece.empty()) {
      const xcb_window_t Requestor = It->Requestor;
      FIncrOut.erase(It);
      if (std::none_of(FIncrOut.begin(), FIncrOut.end(), [&](const TIncrOut& T) { return T.Requestor == Requestor; })) {
        const uint32_t NoEvents[] = {0};
        xcb_change_window_attributes(FConn, Requestor, XCB_CW_EVENT_MASK, NoEvents);
      }
    }
    xcb_flush(FConn);
    return;
  }
}

std::optional<TClipData> TXcbBackend::ReadSelection(xcb_atom_t Selection, xcb_atom_t Target, uint64_t Deadline,
                                                     size_t MaxBytes, bool& Refused) {
  Refused = false;
  auto Left = [&] { return int32_t(Deadline - std::min(Deadline, TickCount())); };
  xcb_delete_property(FConn, FClipWindow, FSelProperty);
  xcb_convert_selection(FConn, FClipWindow, Selection, Target, FSelProperty, FLastTime ? FLastTime : XCB_CURRENT_TIME);
  // While it waits, the loop of WaitRaw keeps the windows' pictures up and answers the window
  // manager's pings; other input waits its turn.
  xcb_generic_event_t* Ev = WaitRaw(
      [&](const xcb_generic_event_t* E) {
        auto* N = reinterpret_cast<const xcb_selection_notify_event_t*>(E);
        return (E->response_type & 0x7F) == XCB_SELECTION_NOTIFY && N->requestor == FClipWindow &&
               N->selection == Selection;
      },
      Left(), true);
  if (!Ev) return std::nullopt;  // the owner did not answer in time (or the program is ending)
  const xcb_atom_t Property = reinterpret_cast<xcb_selection_notify_event_t*>(Ev)->property;
  std::free(Ev);
  if (Property == XCB_NONE) {
    Refused = true;
    return std::nullopt;
  }
  // Reads (and deletes, which asks a piecewise sender for the next piece) the whole property,
  // unless it holds more than the bytes still allowed.
  size_t Room = MaxBytes;
  auto Read = [&](TClipData& D) {
    auto Cookie = xcb_get_property(FConn, 1, FClipWindow, FSelProperty, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                   uint32_t(Room / 4 + 1));
    xcb_get_property_reply_t* R = xcb_get_property_reply(FConn, Cookie, nullptr);
    CheckConnection();
    if (!R) return false;
    // The value's length is in bytes, whatever the format.
    const size_t N = size_t(xcb_get_property_value_length(R));
    const bool Fits = R->bytes_after == 0 && N <= Room;
    D.Type = R->type;
    D.Format = R->format;
    if (Fits) D.Bytes.assign(static_cast<const char*>(xcb_get_property_value(R)), N);
    std::free(R);
    return Fits;
  };
  TClipData D;
  if (!Read(D)) return std::nullopt;
  if (D.Type != FClipAtoms.Incr) return D;
  TClipData Whole;
  for (;;) {
    xcb_generic_event_t* P = WaitRaw(
        [&](const xcb_generic_event_t* E) {
          auto* N = reinterpret_cast<const xcb_property_notify_event_t*>(E);
          return (E->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && N->window == FClipWindow &&
                 N->atom == FSelProperty && N->state == XCB_PROPERTY_NEW_VALUE;
        },
        Left(), true);
    if (!P) return std::nullopt;  // the sender stopped halfway, or took too long in all
    std::free(P);
    TClipData Piece;
    if (!Read(Piece)) return std::nullopt;  // beyond the size allowed
    if (Piece.Bytes.empty()) return Whole;
    Room -= Piece.Bytes.size();
    Whole.Type = Piece.Type;
    Whole.Format = Piece.Format;
    Whole.Bytes += Piece.Bytes;
  }
}

std::optional<std::string> TXcbBackend::ReadText(xcb_atom_t Selection) {
  if (const TOwnedSelection* S = Owned(Selection); S && S->Owned) return S->Text;
  auto Cookie = xcb_get_selection_owner(FConn, Selection);
  xcb_get_selection_owner_reply_t* R = xcb_get_selection_owner_reply(FConn, Cookie, nullptr);
  CheckConnection();
  const xcb_window_t Owner = R ? R->owner : XCB_NONE;
  std::free(R);
  if (Owner == XCB_NONE) return std::string();  // nobody holds it: it is empty
  EnsureClipWindow();
  // UTF-8 first; owners of the old kind only know STRING. An owner with neither, or one that
  // does not answer, stops halfway, takes too long or sends too much, leaves the text unread:
  // nullopt, not an empty text.
  const uint64_t Deadline = TickCount() + kSelectionReadMs;
  const xcb_atom_t Targets[] = {FClipAtoms.Utf8String, XCB_ATOM_STRING};
  for (xcb_atom_t Target : Targets) {
    bool Refused = false;
    std::optional<TClipData> D = ReadSelection(Selection, Target, Deadline, kSelectionMaxBytes, Refused);
    std::string Text;
    if (D && ClipDecode(FClipAtoms, D->Type, D->Bytes, Text)) return Text;
    if (!Refused && !D) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> TXcbBackend::ClipboardText() { return ReadText(FClipboard); }

std::optional<std::string> TXcbBackend::PrimaryText() { return ReadText(XCB_ATOM_PRIMARY); }

bool TXcbBackend::ClipboardHasText() {
  if (FClip.Owned) return !FClip.Text.empty();
  auto Cookie = xcb_get_selection_owner(FConn, FClipboard);
  xcb_get_selection_owner_reply_t* R = xcb_get_selection_owner_reply(FConn, Cookie, nullptr);
  CheckConnection();
  const xcb_window_t Owner = R ? R->owner : XCB_NONE;
  std::free(R);
  if (Owner == XCB_NONE) return false;
  EnsureClipWindow();
  // The owner's list of the forms it holds, never the text itself. An owner that cannot say in
  // time may still have text: a paste then finds out.
  bool Refused = false;
  const std::optional<TClipData> D =
      ReadSelection(FClipboard, FClipAtoms.Targets, TickCount() + kTargetsReadMs, 64 * 1024, Refused);
  return !D || D->Format != 32 || ClipOffersText(FClipAtoms, D->Bytes);
}

}  // namespace zc
