// Presents of the XCB backend: the back buffer into the window's server-side picture, through
// shared memory for large rectangles and put-image requests otherwise, then onto the window.
#include "platform/backend/xcb/XcbBackend.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace zc {

namespace {

// Presents of at least this many bytes go through shared memory. Measured under Xvfb from the
// copy until the server has drawn (bench/startup/zc_present): a segment is the cheaper way at
// every size from 8 KiB (88 KiB, the calculator: 56 against 73 us; 158 KiB, the main form: 76-94
// against 98-225 us; 3 MiB: 0.7-0.8 against 1.2-4.1 ms). Below this bound the gain is a few us
// and a present right after another would wait for the server to have read the segment.
constexpr size_t kShmMinBytes = 64 * 1024;

}  // namespace

void TXcbBackend::ShmRelease() {
  if (FShmSeg) xcb_shm_detach(FConn, FShmSeg);
  if (FShmData) munmap(FShmData, FShmSize);
  FShmSeg = 0;
  FShmData = nullptr;
  FShmSize = 0;
  FShmBusy = false;
}

bool TXcbBackend::ShmReserve(size_t Bytes) {
  if (FShm == TShm::Unavailable) return false;
  if (FShm == TShm::Unknown) {
    FShm = TShm::Unavailable;
    const xcb_query_extension_reply_t* Ext = xcb_get_extension_data(FConn, &xcb_shm_id);
    xcb_shm_query_version_reply_t* V = xcb_shm_query_version_reply(FConn, FShmVersion, nullptr);
    // Segments passed as file descriptors (1.2) need no System V memory and vanish with us.
    const bool Fd = V && (V->major_version > 1 || (V->major_version == 1 && V->minor_version >= 2));
    std::free(V);
    if (!Fd) return false;
    FShmEvent = Ext->first_event;
    FShm = TShm::Ready;
  }
  if (FShmData && FShmSize >= Bytes) return true;
  if (FShmBusy) {
    std::free(WaitRaw([&](const xcb_generic_event_t* E) { return (E->response_type & 0x7F) == FShmEvent + XCB_SHM_COMPLETION; },
                      kSelectionWaitMs));
  }
  ShmRelease();
  const size_t Size = (Bytes + 0xFFFF) & ~size_t(0xFFFF);
  const int Fd = memfd_create("zc-present", MFD_CLOEXEC);
  if (Fd < 0) {
    FShm = TShm::Unavailable;
    return false;
  }
  void* Map = ftruncate(Fd, off_t(Size)) == 0 ? mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0) : MAP_FAILED;
  if (Map == MAP_FAILED) {
    close(Fd);
    FShm = TShm::Unavailable;
    return false;
  }
  const uint32_t Seg = xcb_generate_id(FConn);
  // The server refuses a segment from a client on another machine: checked once, at attach.
  xcb_generic_error_t* Err = xcb_request_check(FConn, xcb_shm_attach_fd_checked(FConn, Seg, Fd, 0));  // closes Fd
  CheckConnection();
  if (Err) {
    std::free(Err);
    munmap(Map, Size);
    FShm = TShm::Unavailable;
    return false;
  }
  FShmSeg = Seg;
  FShmData = static_cast<uint8_t*>(Map);
  FShmSize = Size;
  return true;
}

bool TXcbBackend::ShmPutImage(xcb_drawable_t D, const TSurface& S, const TRect& A) {
  const int32_t Width = A.Width(), Height = A.Height();
  const size_t RowBytes = FFormat->RowBytes(Width), Bytes = RowBytes * size_t(Height);
  if (Bytes < kShmMinBytes || Width > 0xFFFF || Height > 0xFFFF) return false;
  // The first frame goes out without: attaching a segment costs a round trip before it, and the
  // segment's memory, when start-up needs neither.
  if (!FShmData && !FFramePut) {
    FFramePut = true;
    return false;
  }
  if (!ShmReserve(Bytes)) return false;
  if (FShmBusy)
    std::free(WaitRaw([&](const xcb_generic_event_t* E) { return (E->response_type & 0x7F) == FShmEvent + XCB_SHM_COMPLETION; },
                      kSelectionWaitMs));
  for (int32_t R = 0; R < Height; ++R)
    FFormat->ConvertRow(S.Pixels + size_t(A.Top + R) * S.Stride + A.Left, Width, FShmData + RowBytes * size_t(R));
  // The server says when it has read the segment, before the next present may write it.
  xcb_shm_put_image(FConn, D, FGc, uint16_t(Width), uint16_t(Height), 0, 0, uint16_t(Width), uint16_t(Height),
                    int16_t(A.Left), int16_t(A.Top), FDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, FShmSeg, 0);
  FShmBusy = true;
  return true;
}

void TXcbBackend::PutImage(xcb_drawable_t D, const TSurface& S, const TRect& A) {
  if (ShmPutImage(D, S, A)) return;
  const int32_t Width = A.Width();
  const size_t RowBytes = FFormat->RowBytes(Width);
  const int32_t RowsPerRequest = int32_t(std::max<size_t>(1, (FMaxRequestBytes - 64) / RowBytes));
  for (int32_t Y = A.Top; Y < A.Bottom; Y += RowsPerRequest) {
    const int32_t Rows = std::min(RowsPerRequest, A.Bottom - Y);
    const uint32_t* Src = S.Pixels + size_t(Y) * S.Stride + A.Left;
    const uint8_t* Data;
    // Whole rows of a matching format go out as they are; anything else through the scratch rows.
    if (FFormat->Identity() && RowBytes == size_t(Width) * 4 && (Width == S.Stride || Rows == 1)) {
      Data = reinterpret_cast<const uint8_t*>(Src);
    } else {
      FScratch.resize(RowBytes * size_t(Rows));
      for (int32_t R = 0; R < Rows; ++R)
        FFormat->ConvertRow(Src + size_t(R) * S.Stride, Width, FScratch.data() + RowBytes * size_t(R));
      Data = FScratch.data();
    }
    xcb_put_image(FConn, XCB_IMAGE_FORMAT_Z_PIXMAP, D, FGc, uint16_t(Width), uint16_t(Rows), int16_t(A.Left),
                  int16_t(Y), 0, FDepth, uint32_t(RowBytes * size_t(Rows)), Data);
  }
}

void TXcbBackend::Present(TWindowId Id, const TSurface& BackBuffer, const TRect& R) {
  TWindow* W = Find(Id);
  if (!W || !BackBuffer.Pixels) return;
  // A window another client destroyed whose form is still shown once the core has had the news
  // (its close did not hide it) comes back rather than leaving a visible form without a window.
  if (W->Gone) {
    if (!W->GoneReported || !W->Visible) return;
    Recreate(*W);
  }
  TRect A = W->Stale ? Rect(0, 0, BackBuffer.Width, BackBuffer.Height) : R;
  A.Left = std::max(A.Left, 0);
  A.Top = std::max(A.Top, 0);
  A.Right = std::min({A.Right, BackBuffer.Width, W->PixWidth});
  A.Bottom = std::min({A.Bottom, BackBuffer.Height, W->PixHeight});
  if (A.IsEmpty()) return;
  PutImage(W->Pixmap, BackBuffer, A);
  xcb_copy_area(FConn, W->Pixmap, W->Xid, FGc, int16_t(A.Left), int16_t(A.Top), int16_t(A.Left), int16_t(A.Top),
                uint16_t(A.Width()), uint16_t(A.Height()));
  W->Stale = false;
  xcb_flush(FConn);
}

}  // namespace zc
