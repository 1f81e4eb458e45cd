// Event translation of the XCB backend: X events become the framework's neutral events, or are
// answered here (exposures from the server-side picture, the window manager's ping).
#include "platform/backend/xcb/XcbBackend.h"

// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

#include "platform/backend/xcb/XcbKeys.h"

namespace zc {

void TXcbBackend::Dispatch(xcb_generic_event_t* Ev) {
  const uint8_t Type = Ev->response_type & 0x7F;
  TBackendEvent E;
  TWindowId Id = 0;
  switch (Type) {
    case 0:
      HandleError(reinterpret_cast<xcb_generic_error_t*>(Ev));
      return;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      HandleKey(reinterpret_cast<xcb_key_press_event_t*>(Ev), Type == XCB_KEY_PRESS);
      return;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      auto* B = reinterpret_cast<xcb_button_press_event_t*>(Ev);
      if (!FindX(B->event, &Id)) return;
      FLastTime = B->time;
      uint8_t Bit;
      switch (B->detail) {
        case 1: E.Button = 0; Bit = kLeftBit; break;
        case 3: E.Button = 1; Bit = kRightBit; break;
        case 2: E.Button = 2; Bit = kMiddleBit; break;
        default: return;  // wheel and extra buttons
      }
      const bool Down = Type == XCB_BUTTON_PRESS;
      FButtons = Down ? uint8_t(FButtons | Bit) : uint8_t(FButtons & ~Bit);
      E.Type = Down ? TBackendEventType::etMouseDown : TBackendEventType::etMouseUp;
      E.Window = Id;
      E.X = B->event_x;
      E.Y = B->event_y;
      E.Shift = uint8_t(XcbStateToShift(B->state) | FButtons);
      Push(E);
      return;
    }
    case XCB_MOTION_NOTIFY: {
      auto* M = reinterpret_cast<xcb_motion_notify_event_t*>(Ev);
      if (!FindX(M->event, &Id)) return;
      E.Type = TBackendEventType::etMouseMove;
      E.Window = Id;
      E.X = M->event_x;
      E.Y = M->event_y;
      E.Shift = uint8_t(XcbStateToShift(M->state) | FButtons);
      Push(E);
      return;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      auto* C = reinterpret_cast<xcb_enter_notify_event_t*>(Ev);
      if (!FindX(C->event, &Id)) return;
      FLastTime = C->time;
      if (C->mode != XCB_NOTIFY_MODE_NORMAL || C->detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
      E.Window = Id;
      if (Type == XCB_ENTER_NOTIFY) {
        // The control under the pointer is known at once, before it moves.
        E.Type = TBackendEventType::etMouseMove;
        E.X = C->event_x;
        E.Y = C->event_y;
        E.Shift = uint8_t(XcbStateToShift(C->state) | FButtons);
      } else {
        E.Type = TBackendEventType::etMouseLeave;
      }
      Push(E);
      return;
    }
    case XCB_FOCUS_IN: {
      auto* F = reinterpret_cast<xcb_focus_in_event_t*>(Ev);
      if (F->mode == XCB_NOTIFY_MODE_GRAB || F->mode == XCB_NOTIFY_MODE_UNGRAB || F->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
          F->detail > XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL || !FindX(F->event, &Id))
        return;
      E.Type = TBackendEventType::etActivated;
      E.Window = Id;
      Push(E);
      return;
    }
    case XCB_EXPOSE: {
      // The server-side picture fills the exposed part; the core need not present again. A
      // picture not presented yet holds nothing worth showing: the first present draws all.
      auto* X = reinterpret_cast<xcb_expose_event_t*>(Ev);
      TWindow* W = FindX(X->window);
      if (!W || !W->Pixmap || W->Stale) return;
      xcb_copy_area(FConn, W->Pixmap, W->Xid, FGc, int16_t(X->x), int16_t(X->y), int16_t(X->x), int16_t(X->y),
                    X->width, X->height);
      xcb_flush(FConn);
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto* C = reinterpret_cast<xcb_configure_notify_event_t*>(Ev);
      TWindow* W = FindX(C->window, &Id);
      if (!W || C->event != C->window) return;
      TPoint Pos{C->x, C->y};
      if (!(Ev->response_type & 0x80) && W->Parent != FScreen->root) {
        // Inside a window manager's frame: the position relative to the root is asked for.
        auto Cookie = xcb_translate_coordinates(FConn, W->Xid, FScreen->root, 0, 0);
        if (auto* R = xcb_translate_coordinates_reply(FConn, Cookie, nullptr)) {
          Pos = {R->dst_x, R->dst_y};
          std::free(R);
        }
      }
      E.Window = Id;
      if (Pos.X != W->Pos.X || Pos.Y != W->Pos.Y) {
        W->Pos = Pos;
        // The outer position the form keeps follows the client area.
        const TPoint Frame = ClientPosFor(W->Params.Borderless, 0, 0);
        W->Params.Left = Pos.X - Frame.X;
        W->Params.Top = Pos.Y - Frame.Y;
        E.Type = TBackendEventType::etMoved;
        E.X = Pos.X;
        E.Y = Pos.Y;
        Push(E);
      }
      // One that another client sent (a window manager, or anyone) tells the position only
      // (ICCCM 4.1.5): the size comes from the server's own reports.
      const bool Synthetic = Ev->response_type & 0x80;
      if (!Synthetic && (C->width != W->ConfWidth || C->height != W->ConfHeight)) {
        W->ConfWidth = C->width;
        W->ConfHeight = C->height;
        E.Type = TBackendEventType::etResized;
        E.X = C->width;
        E.Y = C->height;
        Push(E);
      }
      return;
    }
    case XCB_MAP_NOTIFY: {
      auto* M = reinterpret_cast<xcb_map_notify_event_t*>(Ev);
      TWindow* W = FindX(M->window, &Id);
      if (!W || M->event != M->window) return;
      W->Mapped = true;
      if (FPendingFocus == Id) SetInputFocus(Id);
      return;
    }
    case XCB_UNMAP_NOTIFY: {
      auto* U = reinterpret_cast<xcb_unmap_notify_event_t*>(Ev);
      if (TWindow* W = FindX(U->window); W && U->event == U->window) W->Mapped = false;
      return;
    }
    case XCB_REPARENT_NOTIFY: {
      auto* P = reinterpret_cast<xcb_reparent_notify_event_t*>(Ev);
      if (TWindow* W = FindX(P->window); W && P->event == P->window) W->Parent = P->parent;
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      // Another client destroyed one of our windows (ours are forgotten before we destroy
      // them): its form closes whatever its state, as the other backends report it.
      auto* D = reinterpret_cast<xcb_destroy_notify_event_t*>(Ev);
      TWindow* W = FindX(D->window, &Id);
      // Only the server reports a destruction; one another client sent destroyed nothing.
      if (!W || D->event != D->window || (Ev->response_type & 0x80)) return;
      W->Gone = true;
      W->Mapped = false;
      if (FPendingFocus == Id) FPendingFocus = 0;
      E.Type = TBackendEventType::etDestroyed;
      E.Window = Id;
      Push(E);
      return;
    }
    case XCB_CLIENT_MESSAGE: {
      auto* M = reinterpret_cast<xcb_client_message_event_t*>(Ev);
      if (M->type != FWmProtocols || M->format != 32) return;
      if (M->data.data32[0] == FNetWmPing && M->window != FScreen->root) {
        // The window manager checks that we are alive: the message goes back through the root.
        xcb_client_message_event_t Reply = *M;
        Reply.response_type = XCB_CLIENT_MESSAGE;
        Reply.window = FScreen->root;
        xcb_send_event(FConn, 0, FScreen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&Reply));
        xcb_flush(FConn);
        return;
      }
      if (M->data.data32[0] != FWmDeleteWindow || !FindX(M->window, &Id)) return;
      E.Type = TBackendEventType::etClose;
      E.Window = Id;
      Push(E);
      return;
    }
    case XCB_SELECTION_REQUEST:
      HandleSelectionRequest(reinterpret_cast<xcb_selection_request_event_t*>(Ev));
      return;
    case XCB_SELECTION_CLEAR: {
      auto* C = reinterpret_cast<xcb_selection_clear_event_t*>(Ev);
      if (TOwnedSelection* S = Owned(C->selection); S && C->owner == FClipWindow) *S = {};
      return;
    }
    case XCB_PROPERTY_NOTIFY:
      HandleIncrProperty(reinterpret_cast<xcb_property_notify_event_t*>(Ev));
      return;
    case XCB_MAPPING_NOTIFY:
      FKeymapStale = true;
      return;
    default:
      if (FShm == TShm::Ready && Type == FShmEvent + XCB_SHM_COMPLETION) {
        FShmBusy = false;
        return;
      }
      if (Type == FXkbEvent) {
        const uint8_t XkbType = reinterpret_cast<const uint8_t*>(Ev)[1];
        if (XkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || XkbType == XCB_XKB_MAP_NOTIFY) FKeymapStale = true;
      }
      return;
  }
}

}  // namespace zc
