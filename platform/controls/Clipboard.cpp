// Clipboard text, through the backend.
#include "platform/controls/Controls.h"

namespace zc {

// Forwards clipboard and primary-selection text calls straight to the current backend; nothing is
// cached here, so each call asks the backend again.
std::optional<std::string> ClipboardText() { return Backend().ClipboardText(); }

void SetClipboardText(const std::string& S) { Backend().SetClipboardText(S); }

bool ClipboardHasText() { return Backend().ClipboardHasText(); }

std::optional<std::string> PrimaryText() { return Backend().PrimaryText(); }

void SetPrimaryText(const std::string& S) { Backend().SetPrimaryText(S); }

}  // namespace zc
