// MessageBeep and Sleep, through the backend.
#include "platform/forms/Forms.h"

#include "platform/forms/FormList.h"

namespace zc {

void MessageBeep(uint32_t Type) { Backend().Beep(Type); }

void Sleep(uint32_t Ms) {
  for (TCustomForm* F : AllForms()) F->Present();
  Backend().Sleep(Ms);
}

}  // namespace zc
