// The popup menu entry point; the forms layer installs the menu itself.
#include "platform/controls/Controls.h"

#include <utility>

namespace zc {

namespace {

TPopupMenuHandler& PopupHandler() {
  static TPopupMenuHandler H;
  return H;
}

}  // namespace

void SetPopupMenuHandler(TPopupMenuHandler H) { PopupHandler() = std::move(H); }

int32_t ShowPopupMenu(const std::vector<TPopupItem>& Items, TPoint ScreenPos) {
  if (!PopupHandler() || Items.empty()) return -1;
  return PopupHandler()(Items, ScreenPos);
}

}  // namespace zc
