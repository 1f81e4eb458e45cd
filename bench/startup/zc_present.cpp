// zc_present: what a present of W x H pixels costs on this X server, through a put-image request
// and through a shared-memory segment (file-descriptor passing, as the XCB backend uses it): the
// time from the client's copy of the pixels until the server has drawn them into a pixmap and
// onto a window (a round trip after each present waits for it). Prints one line per size:
//
//   zc_present [ROUNDS]      (default 200 presents per size and method; medians in us)
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

double Now() {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int Rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  xcb_connection_t* C = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(C)) {
    std::fprintf(stderr, "zc_present: no display\n");
    return 1;
  }
  xcb_screen_t* S = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
  if (S->root_depth != 24) {
    std::fprintf(stderr, "zc_present: needs a 24-bit screen\n");
    return 1;
  }
  const uint32_t MaxRequest = xcb_get_maximum_request_length(C) * 4;
  const int MaxW = 1024, MaxH = 768;
  xcb_window_t W = xcb_generate_id(C);
  xcb_create_window(C, XCB_COPY_FROM_PARENT, W, S->root, 0, 0, MaxW, MaxH, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    S->root_visual, 0, nullptr);
  xcb_map_window(C, W);
  xcb_pixmap_t P = xcb_generate_id(C);
  xcb_create_pixmap(C, 24, P, W, MaxW, MaxH);
  xcb_gcontext_t G = xcb_generate_id(C);
  xcb_create_gc(C, G, P, 0, nullptr);
  std::vector<uint32_t> Pixels(size_t(MaxW) * MaxH);
  for (size_t I = 0; I < Pixels.size(); ++I) Pixels[I] = uint32_t(I * 2654435761u) & 0xFFFFFF;

  // The segment, as large as the largest frame.
  const size_t SegBytes = Pixels.size() * 4;
  const int Fd = memfd_create("zc-present", MFD_CLOEXEC);
  if (Fd < 0 || ftruncate(Fd, off_t(SegBytes)) != 0) return 1;
  auto* Seg = static_cast<uint8_t*>(mmap(nullptr, SegBytes, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0));
  const uint32_t ShmSeg = xcb_generate_id(C);
  if (xcb_generic_error_t* E = xcb_request_check(C, xcb_shm_attach_fd_checked(C, ShmSeg, Fd, 0))) {
    std::fprintf(stderr, "zc_present: the server takes no shared memory\n");
    std::free(E);
    return 1;
  }
  auto Sync = [&] { std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr)); };
  Sync();

  struct TSize {
    int W, H;
  } const Sizes[] = {{100, 21}, {134, 169}, {272, 149}, {268, 338}, {402, 507}, {544, 298}, {1024, 768}};
  std::printf("%-10s %9s %12s %12s\n", "size", "KiB", "put us", "shm us");
  for (const TSize& Z : Sizes) {
    std::vector<double> Put, Shm;
    const size_t Row = size_t(Z.W) * 4;
    for (int R = 0; R < Rounds; ++R) {
      double T0 = Now();
      const int Rows = int(std::max<size_t>(1, (MaxRequest - 64) / Row));
      for (int Y = 0; Y < Z.H; Y += Rows) {
        const int N = std::min(Rows, Z.H - Y);
        // Rows of a frame narrower than the buffer: copied together, as the backend's scratch does.
        std::vector<uint8_t> Data(Row * size_t(N));
        for (int K = 0; K < N; ++K) std::memcpy(Data.data() + Row * K, Pixels.data() + size_t(Y + K) * MaxW, Row);
        xcb_put_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, P, G, uint16_t(Z.W), uint16_t(N), 0, int16_t(Y), 0, 24,
                      uint32_t(Data.size()), Data.data());
      }
      xcb_copy_area(C, P, W, G, 0, 0, 0, 0, uint16_t(Z.W), uint16_t(Z.H));
      Sync();
      Put.push_back(Now() - T0);

      T0 = Now();
      for (int Y = 0; Y < Z.H; ++Y) std::memcpy(Seg + Row * size_t(Y), Pixels.data() + size_t(Y) * MaxW, Row);
      xcb_shm_put_image(C, P, G, uint16_t(Z.W), uint16_t(Z.H), 0, 0, uint16_t(Z.W), uint16_t(Z.H), 0, 0, 24,
                        XCB_IMAGE_FORMAT_Z_PIXMAP, 0, ShmSeg, 0);
      xcb_copy_area(C, P, W, G, 0, 0, 0, 0, uint16_t(Z.W), uint16_t(Z.H));
      Sync();
      Shm.push_back(Now() - T0);
    }
    std::printf("%4dx%-5d %9.1f %12.1f %12.1f\n", Z.W, Z.H, double(Z.W) * Z.H * 4 / 1024, Median(Put), Median(Shm));
  }
  xcb_shm_detach(C, ShmSeg);
  xcb_disconnect(C);
  return 0;
}
