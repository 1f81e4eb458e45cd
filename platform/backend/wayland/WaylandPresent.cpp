// Presents of the Wayland backend: the back buffer's changed rectangles into one of a window's
// wl_shm buffers that the compositor has released, attached with damage of those rectangles
// only. Each buffer remembers what changed since it was last filled, so a buffer coming back
// from the compositor gets those parts too and never shows an older picture.
#include "platform/backend/wayland/WaylandBackend.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "platform/backend/wayland/WaylandListeners.h"

namespace zc {

namespace {

void OnBufferRelease(void* Data, wl_buffer* B) { static_cast<TWaylandBackend*>(Data)->BufferReleased(B); }

// Buffers a window may hold: two alternate, a third only while the compositor keeps both.
constexpr size_t kMaxBuffers = 3;

// The smallest rectangle holding both (an empty one adds nothing).
TRect Cover(const TRect& A, const TRect& B) {
  if (A.IsEmpty()) return B;
  if (B.IsEmpty()) return A;
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

}  // namespace

const wl_buffer_listener kBufferListener = {OnBufferRelease};

void TWaylandBackend::BufferReleased(wl_buffer* B) {
  for (auto& [Id, W] : FWindows)
    for (TBuffer& Buf : W.Buffers)
      if (Buf.Buffer == B) {
        Buf.Busy = false;
        return;
      }
}

void TWaylandBackend::ReleaseBuffers(TWindow& W) {
  // Also those the compositor still holds: their window is going, or is about to get a buffer of
  // its new size at once, which replaces whatever the old one showed.
  for (TBuffer& B : W.Buffers) {
    wl_buffer_destroy(B.Buffer);
    munmap(B.Pixels, B.Bytes);
  }
  W.Buffers.clear();
}

TWaylandBackend::TBuffer* TWaylandBackend::FreeBuffer(TWindow& W, int32_t Width, int32_t Height) {
  if (!W.Buffers.empty() && (W.Buffers[0].Width != Width || W.Buffers[0].Height != Height)) ReleaseBuffers(W);
  for (int Round = 0;; ++Round) {
    for (TBuffer& B : W.Buffers)
      if (!B.Busy) return &B;
    if (W.Buffers.size() < kMaxBuffers) break;
    // Every buffer is on the compositor: wait for one to come back.
    if (Round > 0 && !ReadAndDispatch(1000)) return nullptr;
    if (Round == 0) DispatchPending();
  }
  const size_t Stride = size_t(Width) * 4, Bytes = Stride * size_t(Height);
  const int Fd = memfd_create("zc-wayland-buffer", MFD_CLOEXEC);
  if (Fd < 0) return nullptr;
  void* Map = ftruncate(Fd, off_t(Bytes)) == 0 ? mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0)
                                                 : MAP_FAILED;
  if (Map == MAP_FAILED) {
    close(Fd);
    return nullptr;
  }
  wl_shm_pool* Pool = wl_shm_create_pool(FShm, Fd, int32_t(Bytes));
  wl_buffer* Buffer = wl_shm_pool_create_buffer(Pool, 0, Width, Height, int32_t(Stride), WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(Pool);
  close(Fd);
  wl_buffer_add_listener(Buffer, &kBufferListener, this);
  TBuffer B;
  B.Buffer = Buffer;
  B.Pixels = static_cast<uint32_t*>(Map);
  B.Bytes = Bytes;
  B.Width = Width;
  B.Height = Height;
  B.Dirty = Rect(0, 0, Width, Height);  // holds nothing yet
  W.Buffers.push_back(B);
  return &W.Buffers.back();
}

void TWaylandBackend::Present(TWindowId Id, const TSurface& BackBuffer, const TRect& R) {
  TWindow* W = Find(Id);
  if (!W || !BackBuffer.Pixels || !W->Visible) return;
  if (W->Mapping) MapPending();
  // Until the compositor has configured the role nothing may be attached; its configure asks
  // the core for the whole picture (an Expose).
  if (!W->Configured) return;
  const TRect Whole = Rect(0, 0, BackBuffer.Width, BackBuffer.Height);
  TRect A = W->Stale ? Whole : R;
  A.Left = std::max(A.Left, 0);
  A.Top = std::max(A.Top, 0);
  A.Right = std::min(A.Right, BackBuffer.Width);
  A.Bottom = std::min(A.Bottom, BackBuffer.Height);
  if (A.IsEmpty()) return;
  for (TBuffer& B : W->Buffers) B.Dirty = Cover(B.Dirty, A);
  TBuffer* B = FreeBuffer(*W, BackBuffer.Width, BackBuffer.Height);
  if (!B) return;
  const TRect D = Cover(B->Dirty, A);
  for (int32_t Y = D.Top; Y < D.Bottom; ++Y)
    std::memcpy(B->Pixels + size_t(Y) * size_t(B->Width) + size_t(D.Left),
                BackBuffer.Pixels + size_t(Y) * size_t(BackBuffer.Stride) + size_t(D.Left), size_t(D.Width()) * 4);
  B->Dirty = TRect{};
  FitViewport(*W, B->Width, B->Height);
  wl_surface_attach(W->Surface, B->Buffer, 0, 0);
  wl_surface_damage_buffer(W->Surface, A.Left, A.Top, A.Width(), A.Height());
  wl_surface_commit(W->Surface);
  B->Busy = true;
  W->Stale = false;
  wl_display_flush(FDisplay);
}

}  // namespace zc
