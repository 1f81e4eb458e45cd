#include "tests/support/HeadlessScript.h"

#include <memory>

namespace zc {

THeadless::TPointSource ScriptPoint(TControl* C, TPoint Offset) {
  auto G = std::make_shared<TObjectGuard>(C);
  return [G, Offset](TPoint& P) {
    if (!G->Alive()) return false;
    auto* Ctl = static_cast<TControl*>(G->Get());
    TPoint O = Offset;
    if (O.X < 0 || O.Y < 0) O = {Ctl->Width() / 2, Ctl->Height() / 2};
    // Offsets are from the outer top-left; the client origin sits inside a border.
    TRect A = Ctl->ClientArea();
    P = Ctl->ClientToScreen({O.X - A.Left, O.Y - A.Top});
    // The script speaks device pixels: the logical pixel's top-left one.
    const int32_t S = Backend().DeviceScale();
    P = {P.X * S, P.Y * S};
    return true;
  };
}

std::function<TWindowId()> ScriptWindow(TCustomForm* F) {
  auto G = std::make_shared<TObjectGuard>(F);
  return [G]() -> TWindowId {
    return G->Alive() ? static_cast<TCustomForm*>(G->Get())->WindowId() : 0;
  };
}

}  // namespace zc
