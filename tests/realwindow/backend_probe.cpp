// Drives the backend ZC_BACKEND chooses without the framework and logs every event it gets, one
// line each, so a script can check what real X11 input becomes; every backend must log the same.
// Windows: "ZC Probe" (framed, client 200 x 100 at outer 100,50) and "ZC Popup" (borderless,
// 80 x 40 at 400,300, transient for the probe). The ready line gives both windows' client
// origins, the screen and the device scale.
// Keys: P draws a black 10 x 10 square at 20,20 and presents only that rectangle; R resizes the
// probe to 240 x 120, paints it green and presents only 10 x 10 of it (the lost window surface
// must be presented whole); L resizes it to 640 x 480 and presents a gradient over all of it;
// B rings the bell; S puts the contents of the file $ZC_PROBE_CLIP on
// the clipboard and G writes the clipboard's text to $ZC_PROBE_CLIP.got (both logged with their
// size; a text that could not be read is logged as such). A close request ends the program. Expose is
// only logged: the backend itself must keep the windows' pictures on screen.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/Signals.h"
#include "platform/backend/select/SelectBackend.h"
#include "tests/realwindow/Threads.h"

using namespace zc;

namespace {

std::string ClipPath() {
  const char* P = std::getenv("ZC_PROBE_CLIP");
  return P ? P : "";
}

struct TBuffer {
  std::vector<uint32_t> Pixels;
  int32_t W = 0, H = 0;
  void Fill(int32_t NewW, int32_t NewH, uint32_t Pixel) {
    W = NewW;
    H = NewH;
    Pixels.assign(size_t(W) * H, Pixel);
  }
  TSurface Surface() { return {Pixels.data(), W, H, W}; }
};

const char* TypeName(TBackendEventType T) {
  switch (T) {
    case TBackendEventType::etMouseMove: return "MouseMove";
    case TBackendEventType::etMouseDown: return "MouseDown";
    case TBackendEventType::etMouseUp: return "MouseUp";
    case TBackendEventType::etMouseLeave: return "MouseLeave";
    case TBackendEventType::etKeyDown: return "KeyDown";
    case TBackendEventType::etKeyUp: return "KeyUp";
    case TBackendEventType::etChar: return "Char";
    case TBackendEventType::etClose: return "Close";
    case TBackendEventType::etDestroyed: return "Destroyed";
    case TBackendEventType::etMoved: return "Moved";
    case TBackendEventType::etResized: return "Resized";
    case TBackendEventType::etExpose: return "Expose";
    case TBackendEventType::etActivated: return "Activated";
    case TBackendEventType::etWake: return "Wake";
    default: return "None";
  }
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  HoldTerminationSignals();  // SIGTERM ends the probe as a close of its window
  std::unique_ptr<IBackend> B;
  try {
    B = CreateBackend();
  } catch (const std::exception& Ex) {
    std::fprintf(stderr, "%s\n", Ex.what());
    return 2;
  }
  TWindowParams P;
  P.Left = 100;
  P.Top = 50;
  P.ClientWidth = 200;
  P.ClientHeight = 100;
  P.Title = "ZC Probe";
  const TWindowId Main = B->CreateWindow(P);
  TWindowParams Q;
  Q.Left = 400;
  Q.Top = 300;
  Q.ClientWidth = 80;
  Q.ClientHeight = 40;
  Q.Borderless = true;
  Q.Title = "ZC Popup";
  Q.Owner = Main;
  const TWindowId Popup = B->CreateWindow(Q);

  TBuffer MainBuf, PopupBuf;
  MainBuf.Fill(200, 100, 0xC0C0C0);
  PopupBuf.Fill(80, 40, 0xFF0000);
  B->Present(Main, MainBuf.Surface(), Rect(0, 0, 200, 100));  // while hidden: kept for the map
  B->ShowWindow(Main, true);
  B->ShowWindow(Popup, true);
  B->Present(Popup, PopupBuf.Surface(), Rect(0, 0, 80, 40));
  B->SetInputFocus(Main);
  const TPoint MO = B->ClientOrigin(Main), PO = B->ClientOrigin(Popup);
  const TRect S = B->ScreenBounds();
  std::printf("ready main=%d,%d popup=%d,%d screen=%dx%d scale=%d threads=%d\n", MO.X, MO.Y, PO.X, PO.Y,
              S.Width(), S.Height(), B->DeviceScale(), ThreadCount());

  TBackendEvent E;
  for (;;) {
    if (PendingTerminationSignal()) break;
    if (!B->WaitEvent(E, 500)) continue;  // the caret-blink timeout of the real program
    // Moves, and the focus arriving as the window is mapped (whose moment depends on the server).
    if (E.Type == TBackendEventType::etMouseMove || E.Type == TBackendEventType::etActivated) continue;
    const char* Who = E.Window == Main ? "main" : E.Window == Popup ? "popup" : "other";
    std::printf("%s %s x=%d y=%d button=%d shift=%d key=%d char=%d\n", TypeName(E.Type), Who, E.X, E.Y,
                E.Button, E.Shift, E.Key, int(static_cast<unsigned char>(E.Char)));
    if (E.Type == TBackendEventType::etClose) break;
    if (E.Type != TBackendEventType::etKeyDown) continue;
    if (E.Key == 'P') {
      for (int32_t Y = 20; Y < 30; ++Y)
        for (int32_t X = 20; X < 30; ++X) MainBuf.Pixels[size_t(Y) * MainBuf.W + X] = 0;
      B->Present(Main, MainBuf.Surface(), Rect(20, 20, 30, 30));
      std::printf("presented square\n");
    } else if (E.Key == 'R') {
      B->SetWindowBounds(Main, 100, 50, 240, 120);
      MainBuf.Fill(240, 120, 0x00FF00);
      B->Present(Main, MainBuf.Surface(), Rect(0, 0, 10, 10));
      std::printf("resized\n");
    } else if (E.Key == 'L') {
      // A frame too large for one ordinary request's worth: 640 x 480, red rising to the right,
      // green downwards, blue 0x40.
      B->SetWindowBounds(Main, 100, 50, 640, 480);
      MainBuf.Fill(640, 480, 0);
      for (int32_t Y = 0; Y < 480; ++Y)
        for (int32_t X = 0; X < 640; ++X)
          MainBuf.Pixels[size_t(Y) * 640 + X] = uint32_t(X * 255 / 639) << 16 | uint32_t(Y * 255 / 479) << 8 | 0x40;
      B->Present(Main, MainBuf.Surface(), Rect(0, 0, 640, 480));
      std::printf("presented large\n");
    } else if (E.Key == 'B') {
      B->Beep(0);
    } else if (E.Key == 'S') {
      std::ifstream In(ClipPath(), std::ios::binary);
      std::stringstream Text;
      Text << In.rdbuf();
      B->SetClipboardText(Text.str());
      std::printf("clipboard set size=%zu\n", Text.str().size());
    } else if (E.Key == 'G') {
      const std::optional<std::string> Text = B->ClipboardText();
      std::ofstream(ClipPath() + ".got", std::ios::binary) << Text.value_or("");
      if (Text)
        std::printf("clipboard got size=%zu\n", Text->size());
      else
        std::printf("clipboard unread\n");
    }
  }
  std::printf("threads=%d\n", ThreadCount());
  B.reset();
  return 0;
}
