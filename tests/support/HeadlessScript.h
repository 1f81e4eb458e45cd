// The headless script aimed at the program's controls and forms: THeadless takes screen points
// and windows; these tell it where a control is and which window a form has, both looked up when
// the step is consumed, so a control freed meanwhile drops its events.
//
//   THeadless& H = THeadless::Install();
//   H.Click(F->Button1);            // move, press, release at its centre
//   H.CloseRequest(F);              // the window's close button
//   H.FormPixel(F, 10, 10);         // what was presented of the form
#pragma once

#include <functional>

#include "platform/backend/headless/Headless.h"
#include "platform/forms/Forms.h"

namespace zc {

// Screen point of C at Offset from its outer top-left (the centre when Offset is negative).
THeadless::TPointSource ScriptPoint(TControl* C, TPoint Offset);
// F's window, 0 once F is freed or has none.
std::function<TWindowId()> ScriptWindow(TCustomForm* F);

}  // namespace zc
