// The screen: its size and the forms on it.
#include "platform/forms/Forms.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/forms/DevicePixels.h"
#include "platform/forms/FormList.h"

namespace zc {

int32_t TScreen::Width() const { return LogicalScreen().Width(); }

int32_t TScreen::Height() const { return LogicalScreen().Height(); }

namespace {

// Asks the backend anew on each call, so an index is good only as long as the monitors stay the
// same.
std::vector<TMonitor> LogicalMonitors() {
  std::vector<TMonitorInfo> Infos = Backend().Monitors();
  // Keeps the list from being empty, which MonitorFromRect relies on when it takes front().
  if (Infos.empty()) Infos.push_back({Backend().ScreenBounds(), true});
  // The primary one first, the others in the backend's order.
  std::stable_partition(Infos.begin(), Infos.end(), [](const TMonitorInfo& M) { return M.Primary; });
  std::vector<TMonitor> L;
  const int32_t S = DeviceScale();
  // Index and primary flag come from the position in the list, so exactly one monitor is primary
  // even if the backend marks none or several.
  for (const TMonitorInfo& M : Infos) L.push_back({int32_t(L.size()), ToLogical(M.Bounds, S), L.empty()});
  return L;
}

// Distance between two rectangles along one axis (0 where they overlap).
int32_t Gap(int32_t A0, int32_t A1, int32_t B0, int32_t B1) { return std::max({0, B0 - A1, A0 - B1}); }

}  // namespace

int32_t TScreen::MonitorCount() const { return int32_t(LogicalMonitors().size()); }

// A bad index throws std::out_of_range; a negative one turns into a huge size_t and is caught too.
TMonitor TScreen::Monitors(int32_t Index) const { return LogicalMonitors().at(size_t(Index)); }

// Picks the monitor that R overlaps most, or the nearest when it touches none. Equal candidates go
// to the earlier one, so the primary wins a tie.
TMonitor TScreen::MonitorFromRect(const TRect& R) const {
  const std::vector<TMonitor> L = LogicalMonitors();
  const TMonitor* Best = &L.front();
  int64_t BestArea = -1, BestGap = INT64_MAX;
  for (const TMonitor& M : L) {
    const TRect& B = M.BoundsRect;
    const int64_t W = std::min(R.Right, B.Right) - std::max(R.Left, B.Left);
    const int64_t H = std::min(R.Bottom, B.Bottom) - std::max(R.Top, B.Top);
    // An empty R (a point) counts as the 1 x 1 area at its corner.
    const bool Inside = R.Left >= B.Left && R.Left < B.Right && R.Top >= B.Top && R.Top < B.Bottom;
    // Any real overlap beats 0 (an empty R whose corner lies inside), and 0 beats -1 (no contact).
    const int64_t Area = W > 0 && H > 0 ? W * H : Inside ? 0 : -1;
    if (Area > BestArea) {
      Best = &M;
      BestArea = Area;
    }
    // Distance counts only until a monitor with contact is found; from then on BestArea is at
    // least 0 and Best changes by area alone.
    if (BestArea < 0) {
      const int64_t Dx = Gap(R.Left, R.Right, B.Left, B.Right), Dy = Gap(R.Top, R.Bottom, B.Top, B.Bottom);
      if (Dx * Dx + Dy * Dy < BestGap) {
        Best = &M;
        BestGap = Dx * Dx + Dy * Dy;
      }
    }
  }
  return *Best;
}

int32_t TScreen::PixelsPerInch() const { return 96 * zc::DeviceScale(); }

int32_t TScreen::DeviceScale() const { return zc::DeviceScale(); }

int32_t TScreen::FormCount() const { return int32_t(AllForms().size()); }

TCustomForm* TScreen::Forms(int32_t Index) const { return AllForms().at(size_t(Index)); }

// Null while there is no Application, and ActiveControl then returns null as well.
TCustomForm* TScreen::ActiveForm() const { return Application ? Application->ActiveForm() : nullptr; }

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* F = ActiveForm();
  return F ? F->ActiveControl() : nullptr;
}

}  // namespace zc
