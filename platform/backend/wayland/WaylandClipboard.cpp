// Clipboard of the Wayland backend, through wl_data_device, and the primary selection, through
// the primary-selection protocol where the compositor offers it: the compositor's current
// selection offer is read whole through a pipe in the best text type it has; our own text is
// offered as every text type and written to whoever asks. A peer that stops sending or reading for the
// transfer's wait is given up, as on X11.
#include "platform/backend/wayland/WaylandBackend.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

#include "platform/backend/CharSets.h"
#include "platform/backend/wayland/WaylandListeners.h"
#include "primary-selection-unstable-v1-client.h"

namespace zc {

namespace {

// How long a peer may take to send or read the next piece of a transfer.
constexpr int32_t kTransferWaitMs = 2000;

// The text types, best first: UTF-8 ones, then ISO 8859-1 ones.
constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING", "TEXT"};
bool IsUtf8Type(std::string_view T) { return T == "text/plain;charset=utf-8" || T == "UTF8_STRING"; }

TWaylandBackend* Self(void* Data) { return static_cast<TWaylandBackend*>(Data); }

void OnDataOffer(void* Data, wl_data_device*, wl_data_offer* Offer) { Self(Data)->DataOffer(Offer); }
// Drag and drop: nothing here takes drops; the offer is refused by not accepting it.
void OnDragEnter(void*, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) {}
void OnDragLeave(void*, wl_data_device*) {}
void OnDragMotion(void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void OnDrop(void*, wl_data_device*) {}
void OnSelection(void* Data, wl_data_device*, wl_data_offer* Offer) { Self(Data)->Selection(Offer); }

void OnOffer(void* Data, wl_data_offer* Offer, const char* Mime) { Self(Data)->OfferType(Offer, Mime); }
void OnSourceActions(void*, wl_data_offer*, uint32_t) {}
void OnAction(void*, wl_data_offer*, uint32_t) {}

void OnTarget(void*, wl_data_source*, const char*) {}
void OnSend(void* Data, wl_data_source* Source, const char* Mime, int32_t Fd) { Self(Data)->SourceSend(Source, Mime, Fd); }
void OnCancelled(void* Data, wl_data_source* Source) { Self(Data)->SourceCancelled(Source); }
void OnDndDropPerformed(void*, wl_data_source*) {}
void OnDndFinished(void*, wl_data_source*) {}
void OnSourceAction(void*, wl_data_source*, uint32_t) {}

void OnPrimaryDataOffer(void* Data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* Offer) {
  Self(Data)->PrimaryOffer(Offer);
}
void OnPrimarySelection(void* Data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* Offer) {
  Self(Data)->PrimarySelection(Offer);
}
void OnPrimaryOfferType(void* Data, zwp_primary_selection_offer_v1* Offer, const char* Mime) {
  Self(Data)->PrimaryOfferType(Offer, Mime);
}
void OnPrimarySend(void* Data, zwp_primary_selection_source_v1* Source, const char* Mime, int32_t Fd) {
  Self(Data)->PrimarySourceSend(Source, Mime, Fd);
}
void OnPrimaryCancelled(void* Data, zwp_primary_selection_source_v1* Source) {
  Self(Data)->PrimarySourceCancelled(Source);
}
const zwp_primary_selection_device_v1_listener kPrimaryDeviceListener = {OnPrimaryDataOffer, OnPrimarySelection};
const zwp_primary_selection_offer_v1_listener kPrimaryOfferListener = {OnPrimaryOfferType};
const zwp_primary_selection_source_v1_listener kPrimarySourceListener = {OnPrimarySend, OnPrimaryCancelled};

// Destroys every offer of Offers but Keep: once a new selection is announced, the older ones
// are over.
template <class TOffer, class TDestroy>
void KeepOnly(std::map<TOffer*, std::vector<std::string>>& Offers, TOffer* Keep, TDestroy Destroy) {
  for (auto It = Offers.begin(); It != Offers.end();) {
    if (It->first != Keep) {
      Destroy(It->first);
      It = Offers.erase(It);
    } else {
      ++It;
    }
  }
}

// Our text, in the encoding Mime names, written without blocking the program for longer than a
// reader may take for each piece.
void WriteText(const std::string& Text, const char* Mime, int Fd) {
  const std::string Bytes = IsUtf8Type(Mime) ? Cp1252ToUtf8(Text) : Cp1252ToLatin1(Text);
  fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);
  size_t Off = 0;
  while (Off < Bytes.size()) {
    const ssize_t N = write(Fd, Bytes.data() + Off, Bytes.size() - Off);
    if (N > 0) {
      Off += size_t(N);
      continue;
    }
    if (N < 0 && errno == EINTR) continue;
    if (N < 0 && errno != EAGAIN) break;
    pollfd P{Fd, POLLOUT, 0};
    if (poll(&P, 1, kTransferWaitMs) <= 0 || (P.revents & (POLLERR | POLLHUP))) break;
  }
}

}  // namespace

const wl_data_device_listener kDataDeviceListener = {OnDataOffer, OnDragEnter, OnDragLeave,
                                                     OnDragMotion, OnDrop, OnSelection};
const wl_data_offer_listener kDataOfferListener = {OnOffer, OnSourceActions, OnAction};
const wl_data_source_listener kDataSourceListener = {OnTarget, OnSend, OnCancelled,
                                                     OnDndDropPerformed, OnDndFinished, OnSourceAction};

void TWaylandBackend::DataOffer(wl_data_offer* Offer) {
  FOfferTypes[Offer];
  wl_data_offer_add_listener(Offer, &kDataOfferListener, this);
}

void TWaylandBackend::OfferType(wl_data_offer* Offer, const char* Mime) {
  if (auto It = FOfferTypes.find(Offer); It != FOfferTypes.end()) It->second.emplace_back(Mime);
}

void TWaylandBackend::Selection(wl_data_offer* Offer) {
  // The previous selection's offer is over; offers of drags that never became the selection
  // are dropped with it.
  KeepOnly(FOfferTypes, Offer, wl_data_offer_destroy);
  FSelectionOffer = Offer;
}

template <class TReceive>
std::optional<std::string> TWaylandBackend::ReceiveText(const std::vector<std::string>& Types, TReceive Receive) {
  const char* Type = nullptr;
  for (const char* T : kTextTypes)
    if (std::find(Types.begin(), Types.end(), T) != Types.end()) {
      Type = T;
      break;
    }
  if (!Type) return std::nullopt;  // no text in it
  int Pipe[2];
  if (pipe2(Pipe, O_CLOEXEC) != 0) return std::nullopt;
  Receive(Type, Pipe[1]);
  close(Pipe[1]);
  wl_display_flush(FDisplay);
  // Read whole, however many pieces it comes in; a sender that goes quiet is given up, and so is
  // the transfer when the program is ending.
  std::string Bytes;
  bool Done = false;
  while (!Done && !FWake.Terminating()) {
    pollfd Fds[2] = {{Pipe[0], POLLIN, 0}, {FWake.Fd(), POLLIN, 0}};
    const int R = poll(Fds, 2, kTransferWaitMs);
    if (R < 0 && errno == EINTR) continue;
    if (R <= 0) break;
    if (!(Fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char Buf[65536];
    const ssize_t N = read(Pipe[0], Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      Done = N == 0;
      break;
    }
    Bytes.append(Buf, size_t(N));
  }
  close(Pipe[0]);
  if (!Done) return std::nullopt;
  while (!Bytes.empty() && Bytes.back() == '\0') Bytes.pop_back();
  return IsUtf8Type(Type) ? Utf8ToCp1252(Bytes) : Latin1ToCp1252(Bytes);
}

std::optional<std::string> TWaylandBackend::ClipboardText() {
  // Events the compositor has already sent (a new selection) count first.
  ReadAndDispatch(0);
  if (FSource) return FClipText;
  if (!FSelectionOffer) return std::string();  // nobody holds a clipboard: it is empty
  return ReceiveText(FOfferTypes[FSelectionOffer],
                     [&](const char* Type, int Fd) { wl_data_offer_receive(FSelectionOffer, Type, Fd); });
}

void TWaylandBackend::SetClipboardText(const std::string& Text) {
  if (!FDataManager || !FDataDevice) return;
  wl_data_source* Source = wl_data_device_manager_create_data_source(FDataManager);
  wl_data_source_add_listener(Source, &kDataSourceListener, this);
  for (const char* T : kTextTypes) wl_data_source_offer(Source, T);
  wl_data_device_set_selection(FDataDevice, Source, FInputSerial);
  if (FSource) wl_data_source_destroy(FSource);
  FSource = Source;
  FClipText = Text;
  wl_display_flush(FDisplay);
}

void TWaylandBackend::SourceSend(wl_data_source* Source, const char* Mime, int Fd) {
  if (Source == FSource) WriteText(FClipText, Mime, Fd);
  close(Fd);
}

void TWaylandBackend::SourceCancelled(wl_data_source* Source) {
  // Another client took the clipboard.
  if (Source == FSource) {
    FSource = nullptr;
    FClipText.clear();
  }
  wl_data_source_destroy(Source);
}

// ---------------------------------------------------------------------------------------------
// The primary selection.

void TWaylandBackend::BindPrimaryDevice() {
  if (!FPrimaryManager || !FSeat || FPrimaryDevice) return;
  FPrimaryDevice = zwp_primary_selection_device_manager_v1_get_device(FPrimaryManager, FSeat);
  zwp_primary_selection_device_v1_add_listener(FPrimaryDevice, &kPrimaryDeviceListener, this);
}

void TWaylandBackend::PrimaryOffer(zwp_primary_selection_offer_v1* Offer) {
  FPrimaryOfferTypes[Offer];
  zwp_primary_selection_offer_v1_add_listener(Offer, &kPrimaryOfferListener, this);
}

void TWaylandBackend::PrimaryOfferType(zwp_primary_selection_offer_v1* Offer, const char* Mime) {
  if (auto It = FPrimaryOfferTypes.find(Offer); It != FPrimaryOfferTypes.end()) It->second.emplace_back(Mime);
}

void TWaylandBackend::PrimarySelection(zwp_primary_selection_offer_v1* Offer) {
  KeepOnly(FPrimaryOfferTypes, Offer, zwp_primary_selection_offer_v1_destroy);
  FPrimaryOffer = Offer;
}

std::optional<std::string> TWaylandBackend::PrimaryText() {
  ReadAndDispatch(0);
  if (FPrimarySource) return FPrimaryText;
  if (!FPrimaryOffer) return std::string();  // no primary selection (or no protocol for it)
  return ReceiveText(FPrimaryOfferTypes[FPrimaryOffer], [&](const char* Type, int Fd) {
    zwp_primary_selection_offer_v1_receive(FPrimaryOffer, Type, Fd);
  });
}

void TWaylandBackend::SetPrimaryText(const std::string& Text) {
  if (!FPrimaryManager || !FPrimaryDevice) return;
  // Already ours: only the text changes, as a selection that grows does not ask the compositor
  // again.
  if (FPrimarySource) {
    FPrimaryText = Text;
    return;
  }
  zwp_primary_selection_source_v1* Source = zwp_primary_selection_device_manager_v1_create_source(FPrimaryManager);
  zwp_primary_selection_source_v1_add_listener(Source, &kPrimarySourceListener, this);
  for (const char* T : kTextTypes) zwp_primary_selection_source_v1_offer(Source, T);
  zwp_primary_selection_device_v1_set_selection(FPrimaryDevice, Source, FInputSerial);
  FPrimarySource = Source;
  FPrimaryText = Text;
  wl_display_flush(FDisplay);
}

void TWaylandBackend::PrimarySourceSend(zwp_primary_selection_source_v1* Source, const char* Mime, int Fd) {
  if (Source == FPrimarySource) WriteText(FPrimaryText, Mime, Fd);
  close(Fd);
}

void TWaylandBackend::PrimarySourceCancelled(zwp_primary_selection_source_v1* Source) {
  // Another client selected something.
  if (Source == FPrimarySource) {
    FPrimarySource = nullptr;
    FPrimaryText.clear();
  }
  zwp_primary_selection_source_v1_destroy(Source);
}

}  // namespace zc
