// The accessibility status, asked over the session bus's socket with a few hand-made D-Bus
// messages (the four calls below need nothing more), and read from the X root window.
#include "platform/accessibility/A11yStatus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/backend/MonotonicClock.h"

namespace zc {

namespace {

// Works out whether to use an accessibility bus, and at which address. AccessibilityBusWanted
// weighs the environment first, then what the session bus says, then a property on the X server.
// AskSessionBus does the talking: it connects a TBusSocket, authenticates in text, sends four
// calls built by MethodCall in one go, and pairs the replies from ReadMessage with them by serial
// number. All waiting on the socket counts against one deadline, so a silent bus delays the caller
// by a bounded time. Trouble on the way shows up as a partly filled answer or an empty string.
bool IsSet(const char* V) { return V && *V; }

// A D-Bus method call in little-endian order, with the few types these calls use.
class TMessage {
 public:
  std::vector<uint8_t> B;
  // Alignment counts from the start of B, so a message must begin at offset 0 of its own buffer.
  // With 13 bytes in B, Pad(8) adds three zeros and the next value lands at 16.
  void Pad(size_t A) { while (B.size() % A) B.push_back(0); }
  void U8(uint8_t V) { B.push_back(V); }
  // Aligns first, then writes the least significant byte first: with 5 bytes in B, three zeros are
  // added and the number takes bytes 8 to 11.
  void U32(uint32_t V) {
    Pad(4);
    for (int I = 0; I < 4; ++I) B.push_back(uint8_t(V >> (8 * I)));
  }
  // The length leaves out the closing zero: "abc" becomes 3, 0, 0, 0, 'a', 'b', 'c', 0.
  void Str(std::string_view S) {
    U32(uint32_t(S.size()));
    B.insert(B.end(), S.begin(), S.end());
    B.push_back(0);
  }
  // Unlike Str, the length is a single byte and needs no alignment, so S must stay within 255
  // characters.
  void Sig(std::string_view S) {
    U8(uint8_t(S.size()));
    B.insert(B.end(), S.begin(), S.end());
    B.push_back(0);
  }
  // Overwrites four bytes that are already there and does not pad or grow, so At + 4 must lie
  // within B.
  void SetU32(size_t At, uint32_t V) {
    for (int I = 0; I < 4; ++I) B[At + size_t(I)] = uint8_t(V >> (8 * I));
  }
};

// A method call: the header's fields, then the body's strings (signature "s" repeated).
std::vector<uint8_t> MethodCall(uint32_t Serial, const char* Dest, const char* Path, const char* Iface,
                                const char* Member, const std::vector<std::string_view>& Args) {
  // The body is built first because the header states its length. The arguments "org.a11y.Status"
  // and "IsEnabled" take 20 and 14 bytes, 34 in all.
  TMessage Body;
  for (auto A : Args) Body.Str(A);
  TMessage M;
  // Declares little-endian order, which must match the way U32 writes its numbers.
  M.U8('l');
  M.U8(1);    // method call
  M.U8(0x2);  // NO_AUTO_START: asking must not launch the accessibility bus
  M.U8(1);
  M.U32(uint32_t(Body.B.size()));
  M.U32(Serial);
  M.U32(0);  // fields' length, set below
  // This is 16: four single bytes and three 32-bit numbers. The length set to zero just above
  // therefore sits at offset 12, where SetU32 fills it in.
  const size_t FieldsStart = M.B.size();
  // Appends one header field: its code, the type of its value as a one-letter signature, then the
  // value. Fields start on multiples of 8. Strings and object paths share one layout, while a
  // signature has the short form.
  auto Field = [&](uint8_t Code, char Type, std::string_view V) {
    M.Pad(8);
    M.U8(Code);
    M.Sig(std::string_view(&Type, 1));
    if (Type == 'g') M.Sig(V);
    else M.Str(V);
  };
  Field(1, 'o', Path);
  if (Iface) Field(2, 's', Iface);
  Field(3, 's', Member);
  Field(6, 's', Dest);
  // Two arguments give the signature "ss"; a call without a body goes without this field. The
  // temporary string lives until Field returns, which is long enough for the view of it.
  if (!Args.empty()) Field(8, 'g', std::string(Args.size(), 's'));
  // Must come before the padding below, as the length covers the gaps between fields but not the
  // one after the last.
  M.SetU32(12, uint32_t(M.B.size() - FieldsStart));
  // The body starts on a multiple of 8, so the alignment worked out in its separate buffer still
  // holds here.
  M.Pad(8);
  M.B.insert(M.B.end(), Body.B.begin(), Body.B.end());
  return M.B;
}

// Owns the connection and the bytes received but not yet consumed. FDeadline is a point on the
// monotonic clock, fixed at construction and shared by all sends and reads.
class TBusSocket {
 public:
  explicit TBusSocket(uint64_t Deadline) : FDeadline(Deadline) {}
  ~TBusSocket() {
    if (FFd >= 0) close(FFd);
  }
  // The destructor closes FFd, so a copy would close the same descriptor twice.
  TBusSocket(const TBusSocket&) = delete;
  TBusSocket& operator=(const TBusSocket&) = delete;

  // The first unix transport of Address that accepts the connection.
  bool Connect(const std::string& Address) {
    size_t Start = 0;
    while (Start <= Address.size()) {
      // Without a further ';' find returns npos, which min cuts to the end.
      // "unix:path=/a;unix:path=/b" gives the pieces 0 to 12 and 13 to 25; then Start is 26 and
      // the loop ends.
      const size_t End = std::min(Address.find(';', Start), Address.size());
      if (ConnectOne(std::string_view(Address).substr(Start, End - Start))) return true;
      Start = End + 1;
    }
    return false;
  }
  bool Send(const void* Data, size_t N) {
    const uint8_t* P = static_cast<const uint8_t*>(Data);
    while (N) {
      if (!WaitFor(POLLOUT)) return false;
      // A send may take part of the data, so the loop moves on by W. MSG_NOSIGNAL makes a closed
      // peer an error here instead of a SIGPIPE that would end the program.
      const ssize_t W = send(FFd, P, N, MSG_NOSIGNAL);
      if (W <= 0) return false;
      P += W;
      N -= size_t(W);
    }
    return true;
  }
  // Reads until Have holds at least N bytes.
  bool Fill(size_t N) {
    // Bytes left from an earlier read count towards N. A read may also bring more than N; the
    // surplus stays in FIn for the next message.
    while (FIn.size() < N) {
      if (!WaitFor(POLLIN)) return false;
      uint8_t Buf[4096];
      const ssize_t R = recv(FFd, Buf, sizeof Buf, 0);
      if (R <= 0) return false;
      FIn.insert(FIn.end(), Buf, Buf + R);
    }
    return true;
  }
  // Callers remove what they have consumed from the front. The reference stays good across Fill,
  // but pointers into the data may not.
  std::vector<uint8_t>& In() { return FIn; }

 private:
  bool ConnectOne(std::string_view T) {
    if (T.substr(0, 5) != "unix:") return false;
    sockaddr_un A{};
    A.sun_family = AF_UNIX;
    size_t Len = 0;
    for (std::string_view Rest = T.substr(5); !Rest.empty();) {
      const size_t Comma = Rest.find(',');
      const std::string_view KV = Rest.substr(0, Comma);
      Rest = Comma == std::string_view::npos ? std::string_view() : Rest.substr(Comma + 1);
      const size_t Eq = KV.find('=');
      if (Eq == std::string_view::npos) continue;
      const std::string_view K = KV.substr(0, Eq), V = KV.substr(Eq + 1);
      // Skips other keys, names that leave no room for the extra zero byte, and values with '%'
      // escapes, which are not decoded here.
      if ((K != "path" && K != "abstract") || V.size() + 1 >= sizeof A.sun_path || V.find('%') != V.npos) continue;
      // An abstract name starts after a zero byte and its length has no closing zero; a path has
      // the closing zero instead. "/a" thus counts three bytes either way. The zeros come from A's
      // initialisation.
      const size_t Off = K == "abstract" ? 1 : 0;
      std::memcpy(A.sun_path + Off, V.data(), V.size());
      Len = offsetof(sockaddr_un, sun_path) + Off + V.size() + (Off ? 0 : 1);
    }
    if (!Len) return false;
    // Non-blocking, so that waiting happens in WaitFor, under the deadline; close-on-exec keeps
    // the descriptor out of programs started later.
    const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Fd < 0) return false;
    if (connect(Fd, reinterpret_cast<sockaddr*>(&A), socklen_t(Len)) != 0) {
      close(Fd);
      return false;
    }
    FFd = Fd;
    return true;
  }
  // Polls for what is left of the deadline: with FDeadline 1500 and the clock at 1200, at most 300
  // ms. Anything but the wanted event gives false, which ends the exchange.
  bool WaitFor(short Events) {
    const uint64_t Now = MonotonicMs();
    if (Now >= FDeadline) return false;
    pollfd P{FFd, Events, 0};
    return poll(&P, 1, int(FDeadline - Now)) == 1 && (P.revents & Events);
  }

  int FFd = -1;
  uint64_t FDeadline;
  std::vector<uint8_t> FIn;
};

// The caller must have made sure that At + 4 is within B.
uint32_t ReadU32(const std::vector<uint8_t>& B, size_t At) {
  return uint32_t(B[At]) | uint32_t(B[At + 1]) << 8 | uint32_t(B[At + 2]) << 16 | uint32_t(B[At + 3]) << 24;
}

// Rounds N up to a multiple of A: Align(21, 8) is 28 / 8 * 8 = 24.
size_t Align(size_t N, size_t A) { return (N + A - 1) / A * A; }

// One reply: its serial (0 for other messages), whether it is an error, and its body.
struct TReply {
  uint32_t ReplySerial = 0;
  bool Error = false;
  std::vector<uint8_t> Body;
};

// Takes one whole message off the front of the socket's buffer: the fixed 16 bytes tell the
// lengths, then the rest is awaited. After false the caller has to give up, since the place of the
// next message is unknown.
bool ReadMessage(TBusSocket& S, TReply& R) {
  if (!S.Fill(16)) return false;
  std::vector<uint8_t>& In = S.In();
  if (In[0] != 'l') return false;  // the daemon answers in its own order; this machine's is little-endian
  const uint32_t BodyLen = ReadU32(In, 4), FieldsLen = ReadU32(In, 12);
  // Caps the lengths, a megabyte for the body and 64 KB for the fields, before they are added up
  // or waited for.
  if (BodyLen > (1u << 20) || FieldsLen > (1u << 16)) return false;
  const size_t BodyStart = Align(16 + FieldsLen, 8);
  if (!S.Fill(BodyStart + BodyLen)) return false;
  R = TReply{};
  R.Error = In[1] == 3;
  if (In[1] == 2 || In[1] == 3) {
    // Find REPLY_SERIAL (5, "u") among the fields.
    size_t P = 16;
    while (P + 4 < 16 + FieldsLen) {
      P = Align(P, 8);
      const uint8_t Code = In[P], SigLen = In[P + 1];
      const char Type = char(In[P + 2]);
      P += 3 + SigLen;
      if (Type == 'u') {
        P = Align(P, 4);
        if (Code == 5) R.ReplySerial = ReadU32(In, P);
        P += 4;
      } else if (Type == 's' || Type == 'o') {
        P = Align(P, 4);
        P += 4 + ReadU32(In, P) + 1;
      } else if (Type == 'g') {
        P += 1 + In[P] + 1;
      } else {
        break;
      }
    }
  }
  R.Body.assign(In.begin() + long(BodyStart), In.begin() + long(BodyStart + BodyLen));
  In.erase(In.begin(), In.begin() + long(BodyStart + BodyLen));
  return true;
}

// The boolean in a Properties.Get reply (a variant "b").
bool VariantBool(const std::vector<uint8_t>& B) {
  // The bytes 1, 'b', 0 are the variant's signature and one zero pads to offset 4, where the
  // boolean is a 32-bit number. A body of another shape counts as false.
  return B.size() >= 8 && B[0] == 1 && B[1] == 'b' && ReadU32(B, 4) != 0;
}

std::string BodyString(const std::vector<uint8_t>& B) {
  if (B.size() < 5) return {};
  const uint32_t N = ReadU32(B, 0);
  return N + 5 <= B.size() ? std::string(reinterpret_cast<const char*>(B.data()) + 4, N) : std::string();
}

// The root window's AT_SPI_BUS property on the display DISPLAY names.
std::string RootWindowBus() {
  if (!IsSet(std::getenv("DISPLAY"))) return {};
  // xcb_connect returns an object even when it fails, hence the separate error check, and the
  // disconnect below on both paths.
  xcb_connection_t* C = xcb_connect(nullptr, nullptr);
  std::string Address;
  if (!xcb_connection_has_error(C)) {
    const char* Name = "AT_SPI_BUS";
    // The 1 asks for the atom only if it exists; the atom comes back as 0 when nobody has ever
    // used the name on this server.
    xcb_intern_atom_reply_t* A = xcb_intern_atom_reply(C, xcb_intern_atom(C, 1, uint16_t(strlen(Name)), Name), nullptr);
    if (A && A->atom) {
      xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
      // The length is in units of four bytes, so 1024 reads up to 4096 bytes.
      xcb_get_property_reply_t* P =
          xcb_get_property_reply(C, xcb_get_property(C, 0, Root, A->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
      if (P && P->format == 8)
        Address.assign(static_cast<const char*>(xcb_get_property_value(P)), size_t(xcb_get_property_value_length(P)));
      free(P);
    }
    free(A);
  }
  xcb_disconnect(C);
  return Address;
}

}  // namespace

std::string SessionBusAddress() {
  const char* Env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // A variable that is set decides alone: "disabled:" gives no address, and the runtime directory
  // is not tried.
  if (IsSet(Env)) return std::string_view(Env).substr(0, 9) == "disabled:" ? std::string() : std::string(Env);
  const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!IsSet(Runtime)) return {};
  const std::string Path = std::string(Runtime) + "/bus";
  return access(Path.c_str(), F_OK) == 0 ? "unix:path=" + Path : std::string();
}

// On failure returns what has arrived so far, so Reached can be true while Enabled or Address is
// still missing its reply.
TA11yBusAnswer AskSessionBus(const std::string& Address, int TimeoutMs) {
  TA11yBusAnswer Answer;
  TBusSocket S(MonotonicMs() + uint64_t(TimeoutMs));
  if (!S.Connect(Address)) return Answer;
  // EXTERNAL authentication with the uid, then the binary protocol.
  std::string Uid = std::to_string(getuid()), Hex;
  for (char Ch : Uid) {
    static const char* kDigits = "0123456789abcdef";
    // The uid goes as the hex codes of its decimal digits: 1000 becomes "31303030".
    Hex += kDigits[uint8_t(Ch) >> 4];
    Hex += kDigits[uint8_t(Ch) & 15];
  }
  // The protocol wants a single zero byte before the first command.
  const std::string Auth = std::string(1, '\0') + "AUTH EXTERNAL " + Hex + "\r\n";
  if (!S.Send(Auth.data(), Auth.size())) return Answer;
  // Need grows by one until the buffer ends in a line break; Fill returns at once while it already
  // holds more. This relies on the server sending nothing after its line until BEGIN.
  for (size_t Need = 1;; ++Need) {
    if (!S.Fill(Need)) return Answer;
    if (S.In().size() >= 2 && S.In()[S.In().size() - 2] == '\r' && S.In().back() == '\n') break;
  }
  if (std::string_view(reinterpret_cast<const char*>(S.In().data()), 3) != "OK ") return Answer;
  // Drops the text reply so that ReadMessage finds its first message at offset 0.
  S.In().clear();
  static const char kBegin[] = "BEGIN\r\n";
  if (!S.Send(kBegin, sizeof kBegin - 1)) return Answer;
  std::vector<uint8_t> Out;
  auto Add = [&](const std::vector<uint8_t>& M) { Out.insert(Out.end(), M.begin(), M.end()); };
  // Hello has to come first, as a bus expects it before other calls. Its reply is not awaited,
  // which saves a round trip.
  Add(MethodCall(1, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", {}));
  Add(MethodCall(2, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                 {"org.a11y.Status", "IsEnabled"}));
  Add(MethodCall(3, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                 {"org.a11y.Status", "ScreenReaderEnabled"}));
  Add(MethodCall(4, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", {}));
  if (!S.Send(Out.data(), Out.size())) return Answer;
  bool Have[5] = {};
  while (!(Have[1] && Have[2] && Have[3] && Have[4])) {
    TReply R;
    if (!ReadMessage(S, R)) return Answer;
    // Signals and other messages have reply serial 0 and are passed over, as is a second reply to
    // the same call.
    if (R.ReplySerial < 1 || R.ReplySerial > 4 || Have[R.ReplySerial]) continue;
    Have[R.ReplySerial] = true;
    // An error reply counts too. If nothing owns org.a11y.Bus, calls 2 to 4 fail, and the answer
    // is reached, not enabled and without an address.
    Answer.Reached = true;
    if (R.Error) continue;
    if (R.ReplySerial == 2 || R.ReplySerial == 3) Answer.Enabled = Answer.Enabled || VariantBool(R.Body);
    if (R.ReplySerial == 4) Answer.Address = BodyString(R.Body);
  }
  return Answer;
}

std::string AccessibilityBusWanted() {
  const char* Force = std::getenv("ZC_ACCESSIBILITY");
  const bool On = IsSet(Force) && std::string_view(Force) == "1";
  // "0" beats everything. NO_AT_BRIDGE counts with whatever non-empty value it has, but gives way
  // to ZC_ACCESSIBILITY=1.
  if ((IsSet(Force) && std::string_view(Force) == "0") || (IsSet(std::getenv("NO_AT_BRIDGE")) && !On)) return {};
  const std::string Session = SessionBusAddress();
  if (!Session.empty()) {
    const TA11yBusAnswer A = AskSessionBus(Session, 500);
    if (A.Reached) {
      // A bus that answered "not enabled" settles the matter, without a look at the root window.
      // The window is asked when the bus was not reached or gave no address.
      if (!A.Enabled && !On) return {};
      if (!A.Address.empty()) return A.Address;
    }
  }
  return RootWindowBus();
}

}  // namespace zc
