// Inside the forms layer: every form that exists (in creation order), and the popup menu the
// application installs.
#pragma once

#include <vector>

#include "platform/forms/Forms.h"

namespace zc {

std::vector<TCustomForm*>& AllForms();
// The form whose backend window is W, nullptr when none.
TCustomForm* FindFormByWindow(TWindowId W);
// Runs the popup menu as a modal form at screen point P; the chosen index or -1.
int32_t RunPopupMenu(const std::vector<TPopupItem>& Items, TPoint P);

}  // namespace zc
