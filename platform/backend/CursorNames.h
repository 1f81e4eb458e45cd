// The names under which cursor themes (freedesktop and X11 core names) keep the cursor each
// TCursor stands for, shared by the backends that load themed cursors.
#pragma once

#include "platform/backend/Backend.h"

namespace zc {

// A nullptr-terminated list of names to try in order, the preferred first; for crNone (a blank
// cursor, made by the caller) an empty list. Every other cursor ends with a core cursor font name,
// so a theme of any age has one of them.
const char* const* CursorThemeNames(TCursor C);

}  // namespace zc
