// The accessibility bridge module (zc_a11y.so): AT-SPI over D-Bus with libdbus, loaded by the
// program only when a client wants it. It serves the program's nodes (A11yBridge.h) as AT-SPI
// objects on the accessibility bus and sends the program's events as AT-SPI signals.
//
// All D-Bus traffic happens on the GUI thread, in Pump and Emit. A watcher thread only polls the
// connection's socket: when a request arrives it wakes the GUI thread's loop (IA11yHost::Wake)
// and waits until Pump has read it.
#include <dbus/dbus.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/accessibility/A11yBridge.h"
#include "platform/controls/Accessible.h"

namespace zc {

namespace {

// Node paths are this prefix, a slash and the decimal id, as in /org/a11y/atspi/accessible/12.
// PathOf writes them and NodeOfPath parses them, so the two must change together.
constexpr const char* kPathPrefix = "/org/a11y/atspi/accessible";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr const char* kCachePath = "/org/a11y/atspi/cache";

// AT-SPI roles and their names, by TAccessibleRole.
struct TRoleName {
  uint32_t Role;
  const char* Name;
};
constexpr TRoleName kRoles[] = {
    {67, "unknown"}, {23, "frame"},      {2, "alert"},       {16, "dialog"},     {43, "push button"}, {29, "label"},
    {79, "entry"},   {61, "text"},       {41, "popup menu"}, {35, "menu item"},  {39, "panel"},
};
constexpr TRoleName kApplicationRole{75, "application"};

// AT-SPI states for each of the node's state bits (A11yBridge.h), with the name of its event.
struct TStateName {
  uint32_t State;
  const char* Name;
};
constexpr TStateName kStates[] = {
    {8, "enabled"},   {11, "focusable"}, {12, "focused"},  {30, "visible"},   {25, "showing"},
    {7, "editable"},  {43, "read-only"}, {17, "multi-line"}, {1, "active"},   {16, "modal"},
    {22, "selectable"}, {23, "selected"}, {39, "is-default"},
};
// The node has no bit of its own for these states. States derives them from the enabled and
// multi-line bits and from the editable-text interface.
constexpr uint32_t kSensitive = 24, kSingleLine = 26, kSelectableText = 38;

// The application's role value is tested first because it has no row in kRoles.
const TRoleName& RoleOf(const TA11yNode& N) {
  if (N.Role == kA11yRoleApplication) return kApplicationRole;
  return N.Role < std::size(kRoles) ? kRoles[N.Role] : kRoles[0];
}

// Character offsets of UTF-8 text to byte offsets, and back.
size_t ByteOf(std::string_view S, int32_t Char) {
  size_t B = 0;
  for (int32_t C = 0; B < S.size() && C < Char; ++C) {
    ++B;
    while (B < S.size() && (uint8_t(S[B]) & 0xC0) == 0x80) ++B;
  }
  return B;
}
// Counts the bytes that are not continuation bytes, one per character: "aéb" has 4 bytes and gives
// 3.
int32_t CharCount(std::string_view S) {
  int32_t N = 0;
  for (char Ch : S)
    if ((uint8_t(Ch) & 0xC0) != 0x80) ++N;
  return N;
}
// The text between two character offsets, To excluded: Slice("aéb", 1, 2) takes bytes 1 to 3 and
// gives "é". A reversed range gives an empty string instead of letting the length wrap round.
std::string Slice(std::string_view S, int32_t From, int32_t To) {
  const size_t A = ByteOf(S, From), B = ByteOf(S, To);
  return std::string(S.substr(A, B > A ? B - A : 0));
}

// Appending D-Bus values.
class TWriter {
 public:
  explicit TWriter(DBusMessage* M) { dbus_message_iter_init_append(M, &FIt); }
  // Sig is the signature of the contents for an array or variant. For a struct or dict entry
  // libdbus wants null, since it takes the types from what is appended.
  explicit TWriter(DBusMessageIter& Parent, int Type, const char* Sig) : FParent(&Parent) {
    dbus_message_iter_open_container(&Parent, Type, Sig, &FIt);
  }
  ~TWriter() {
    if (FParent) dbus_message_iter_close_container(FParent, &FIt);
  }
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;
  DBusMessageIter& It() { return FIt; }
  void Str(const char* S) { dbus_message_iter_append_basic(&FIt, DBUS_TYPE_STRING, &S); }
  void Str(const std::string& S) { Str(S.c_str()); }
  void Path(const char* S) { dbus_message_iter_append_basic(&FIt, DBUS_TYPE_OBJECT_PATH, &S); }
  void Int(int32_t V) { dbus_message_iter_append_basic(&FIt, DBUS_TYPE_INT32, &V); }
  void UInt(uint32_t V) { dbus_message_iter_append_basic(&FIt, DBUS_TYPE_UINT32, &V); }
  void Short(int16_t V) { dbus_message_iter_append_basic(&FIt, DBUS_TYPE_INT16, &V); }
  void Bool(bool V) {
    // libdbus reads a full dbus_bool_t through the pointer, which is wider than a C++ bool, hence
    // the copy.
    dbus_bool_t B = V;
    dbus_message_iter_append_basic(&FIt, DBUS_TYPE_BOOLEAN, &B);
  }
  void Double(double V) { dbus_message_iter_append_basic(&FIt, DBUS_TYPE_DOUBLE, &V); }

 private:
  DBusMessageIter* FParent = nullptr;
  DBusMessageIter FIt;
};

// Reading the arguments of a request in order; a missing or mistyped one reads as zero.
class TReader {
 public:
  explicit TReader(DBusMessage* M) { FValid = dbus_message_iter_init(M, &FIt); }
  int32_t Int() { return Basic<int32_t>(DBUS_TYPE_INT32); }
  uint32_t UInt() { return Basic<uint32_t>(DBUS_TYPE_UINT32); }
  std::string Str() {
    // The pointer belongs to the message, so the text is copied into a string. A failed read
    // leaves the pointer null and becomes an empty string.
    const char* S = Basic<const char*>(DBUS_TYPE_STRING);
    return S ? S : "";
  }
  bool Bool() { return Basic<dbus_bool_t>(DBUS_TYPE_BOOLEAN) != 0; }
  // A variant holding a double (Properties.Set).
  double VariantDouble() {
    if (!FValid || dbus_message_iter_get_arg_type(&FIt) != DBUS_TYPE_VARIANT) return 0;
    // The variant's content has its own iterator, while FIt stays on the variant and then moves
    // past it as a whole. A variant holding another type than double reads as 0.
    DBusMessageIter V;
    dbus_message_iter_recurse(&FIt, &V);
    double D = 0;
    if (dbus_message_iter_get_arg_type(&V) == DBUS_TYPE_DOUBLE) dbus_message_iter_get_basic(&V, &D);
    FValid = dbus_message_iter_next(&FIt);
    return D;
  }

 private:
  template <typename T>
  T Basic(int Type) {
    T V{};
    if (FValid && dbus_message_iter_get_arg_type(&FIt) == Type) {
      dbus_message_iter_get_basic(&FIt, &V);
      // The result of next is false after the last argument, which makes any further read return
      // zero instead of touching the iterator past its end.
      FValid = dbus_message_iter_next(&FIt);
    } else {
      FValid = false;
    }
    return V;
  }
  DBusMessageIter FIt;
  bool FValid = false;
};

// The bridge owns the D-Bus connection and the watcher thread. Clients' calls come in through
// Pump, OnMessage and Handle, which describes the node and hands the call to the method for its
// interface. The program's events go out through Emit and Signal. Both directions run on the GUI
// thread, so only the two flags shared with the watcher need the lock.
class TBridge final : public IA11yBridge {
 public:
  TBridge(IA11yHost* Host, DBusConnection* Conn) : FHost(Host), FConn(Conn) {}
  ~TBridge() override {
    {
      // FStop is set under the lock so that the watcher cannot test its wait condition, miss the
      // change and then sleep through the notification.
      std::lock_guard<std::mutex> L(FLock);
      FStop = true;
    }
    FReadCv.notify_all();
    // The notification reaches a watcher waiting for Pump and the byte in the pipe reaches one
    // sitting in poll. Both are needed because it may be in either place.
    if (FStopPipe[1] >= 0) {
      const char C = 0;
      ssize_t W = write(FStopPipe[1], &C, 1);
      (void)W;
    }
    // The join comes before the descriptors and the connection are closed, because the watcher
    // polls them until it returns. After a failed Start there may be no thread and no pipe, which
    // the checks here allow for.
    if (FWatcher.joinable()) FWatcher.join();
    for (int Fd : FStopPipe)
      if (Fd >= 0) close(Fd);
    // A private connection has to be closed explicitly before its last reference is dropped.
    dbus_connection_close(FConn);
    dbus_connection_unref(FConn);
  }

  // Registers the objects, embeds the application in the registry's desktop, starts the watcher.
  bool Start(const char* AppName, std::string& Error) {
    FAppName = AppName;
    FUnique = dbus_bus_get_unique_name(FConn);
    static const DBusObjectPathVTable kVTable = {nullptr, &TBridge::OnMessage, nullptr, nullptr, nullptr, nullptr};
    // The fallback covers the whole subtree, so nodes need no registration of their own as they
    // come and go. The cache path lies beside that subtree, not below it, and is registered
    // separately.
    if (!dbus_connection_register_fallback(FConn, kPathPrefix, &kVTable, this) ||
        !dbus_connection_register_object_path(FConn, kCachePath, &kVTable, this)) {
      Error = "cannot register the accessible objects";
      return false;
    }
    DBusMessage* M = dbus_message_new_method_call("org.a11y.atspi.Registry", kRootPath, "org.a11y.atspi.Socket", "Embed");
    {
      TWriter W(M);
      TWriter S(W.It(), DBUS_TYPE_STRUCT, nullptr);
      S.Str(FUnique);
      S.Path(kRootPath);
    }
    DBusError Err;
    dbus_error_init(&Err);
    // Blocks the GUI thread for at most 3000 ms while the registry answers.
    DBusMessage* R = dbus_connection_send_with_reply_and_block(FConn, M, 3000, &Err);
    dbus_message_unref(M);
    if (!R) {
      Error = std::string("the registry did not take the application: ") + (Err.message ? Err.message : "no answer");
      dbus_error_free(&Err);
      return false;
    }
    // The answer is the bus name and path of the desktop, which ParentRef later gives as the
    // application's parent. Each field is checked for its type, and one that is absent stays empty
    // and gets a fallback there. The strings point into R, so they are copied before R is
    // released.
    DBusMessageIter It, S;
    if (dbus_message_iter_init(R, &It) && dbus_message_iter_get_arg_type(&It) == DBUS_TYPE_STRUCT) {
      dbus_message_iter_recurse(&It, &S);
      const char* V = nullptr;
      if (dbus_message_iter_get_arg_type(&S) == DBUS_TYPE_STRING) {
        dbus_message_iter_get_basic(&S, &V);
        FDesktopName = V;
        dbus_message_iter_next(&S);
      }
      if (dbus_message_iter_get_arg_type(&S) == DBUS_TYPE_OBJECT_PATH) {
        dbus_message_iter_get_basic(&S, &V);
        FDesktopPath = V;
      }
    }
    dbus_message_unref(R);
    int Fd = -1;
    if (!dbus_connection_get_unix_fd(FConn, &Fd) || pipe(FStopPipe) != 0) {
      Error = "no socket to watch";
      return false;
    }
    // The watcher takes no signals: the termination signals must reach the main thread, whose
    // wait they interrupt (the SDL backend's wait returns only then).
    sigset_t All, Old;
    sigfillset(&All);
    // A new thread inherits the mask of its creator, so the signals are blocked just around the
    // creation and this thread's own mask is put back afterwards.
    pthread_sigmask(SIG_BLOCK, &All, &Old);
    FWatcher = std::thread([this, Fd] { Watch(Fd); });
    pthread_sigmask(SIG_SETMASK, &Old, nullptr);
    return true;
  }

  void Pump() override {
    // With a timeout of 0 this takes what the socket has and returns without waiting. The dispatch
    // loop then runs OnMessage for the queued calls, and the flush sends their replies out.
    dbus_connection_read_write(FConn, 0);
    while (dbus_connection_dispatch(FConn) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    dbus_connection_flush(FConn);
    {
      // The flag is cleared only after the reading. Cleared earlier, the watcher would poll again,
      // find the same bytes still in the socket and wake the loop for nothing. Bytes that arrive
      // after the read keep the socket readable, so the next poll reports them.
      std::lock_guard<std::mutex> L(FLock);
      FReadPending = false;
    }
    FReadCv.notify_all();
  }

  void Emit(const TA11yEvent& E) override {
    switch (E.Kind) {
      case TA11yEventKind::Focus:
        Signal(E.Id, "org.a11y.atspi.Event.Focus", "Focus", "", 0, 0, [](TWriter& V) { V.Int(0); });
        break;
      case TA11yEventKind::StateChanged: {
        // Detail1 is the number of the state bit and Detail2 its new value. The range is checked
        // because Detail1 indexes kStates.
        if (E.Detail1 < 0 || size_t(E.Detail1) >= std::size(kStates)) break;
        const char* Name = kStates[E.Detail1].Name;
        ObjectSignal(E.Id, "StateChanged", Name, E.Detail2, 0, [](TWriter& V) { V.Int(0); });
        // States reports sensitive along with enabled, so a change of one must be announced for
        // both, or a client's cached state would go stale.
        if (std::string_view(Name) == "enabled")
          ObjectSignal(E.Id, "StateChanged", "sensitive", E.Detail2, 0, [](TWriter& V) { V.Int(0); });
        break;
      }
      case TA11yEventKind::NameChanged:
        ObjectSignal(E.Id, "PropertyChange", "accessible-name", 0, 0, [&](TWriter& V) { V.Str(E.Text); });
        break;
      case TA11yEventKind::TextInserted:
      case TA11yEventKind::TextRemoved:
        // The count goes out in characters, like the position: inserting "é" reports 1, although
        // the text has two bytes.
        ObjectSignal(E.Id, "TextChanged", E.Kind == TA11yEventKind::TextInserted ? "insert" : "delete", E.Detail1,
                     CharCount(E.Text), [&](TWriter& V) { V.Str(E.Text); });
        break;
      case TA11yEventKind::CaretMoved:
        ObjectSignal(E.Id, "TextCaretMoved", "", E.Detail1, 0, [](TWriter& V) { V.Int(0); });
        break;
      case TA11yEventKind::ChildrenChanged: {
        // For this kind Detail1 is the index among the children, Detail2 the child's node id
        // carried in a signed field, and Text the detail string of the signal.
        const std::string Child = PathOf(uint32_t(E.Detail2));
        ObjectSignal(E.Id, "ChildrenChanged", E.Text, E.Detail1, 0, [&](TWriter& V) {
          TWriter S(V.It(), DBUS_TYPE_STRUCT, nullptr);
          S.Str(FUnique);
          S.Path(Child.c_str());
        });
        break;
      }
      case TA11yEventKind::WindowShown:
      case TA11yEventKind::WindowHidden:
      case TA11yEventKind::WindowActivated:
      case TA11yEventKind::WindowDeactivated: {
        // The names are picked by distance from WindowShown, so the four window kinds must stay
        // consecutive in the enum and in this order.
        static const char* kMembers[] = {"Create", "Destroy", "Activate", "Deactivate"};
        const char* Member = kMembers[int(E.Kind) - int(TA11yEventKind::WindowShown)];
        Signal(E.Id, "org.a11y.atspi.Event.Window", Member, "", 0, 0, [&](TWriter& V) { V.Str(E.Text); });
        break;
      }
    }
    // Sends the signal now instead of leaving it queued until the next Pump.
    dbus_connection_flush(FConn);
  }

 private:
  // Polls the socket; wakes the GUI thread when something came in and waits until it was read.
  void Watch(int Fd) {
    for (;;) {
      pollfd P[2] = {{Fd, POLLIN, 0}, {FStopPipe[0], POLLIN, 0}};
      // A failed poll, for instance an interrupted one, is simply repeated.
      if (poll(P, 2, -1) < 0) continue;
      std::unique_lock<std::mutex> L(FLock);
      if (FStop || (P[1].revents & POLLIN)) return;
      if (P[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;  // the bus went away
      // Set before Wake: if it were set afterwards, Pump could already have cleared it, and the
      // wait below would have nobody left to end it.
      FReadPending = true;
      // The lock is released while calling out to the host, so a Pump that starts meanwhile is not
      // held up at its end.
      L.unlock();
      FHost->Wake();
      L.lock();
      // The condition also covers a Pump that finished before the wait began, and wakeups without
      // a cause.
      FReadCv.wait(L, [&] { return FStop || !FReadPending; });
      if (FStop) return;
    }
  }

  std::string PathOf(uint32_t Id) const {
    return Id == kA11yApp ? std::string(kRootPath) : std::string(kPathPrefix) + "/" + std::to_string(Id);
  }
  // The node of Path, or kA11yNoNode.
  static uint32_t NodeOfPath(const char* Path) {
    const std::string_view P(Path ? Path : "");
    if (P == kRootPath) return kA11yApp;
    const std::string_view Prefix = std::string_view(kPathPrefix);
    // The length is tested first, so the character behind the prefix may be read.
    if (P.size() <= Prefix.size() + 1 || P.substr(0, Prefix.size()) != Prefix || P[Prefix.size()] != '/') return kA11yNoNode;
    uint32_t N = 0;
    for (char Ch : P.substr(Prefix.size() + 1)) {
      // The bound keeps the next step within 32 bits: 0x0FFFFFFF is 268435455, and ten times that
      // plus 9 is 2684354559, still below 4294967295.
      if (Ch < '0' || Ch > '9' || N > 0x0FFFFFFF) return kA11yNoNode;
      N = N * 10 + uint32_t(Ch - '0');
    }
    return N;
  }
  // A reference is a pair of bus name and object path. Nodes are served on this connection, so the
  // name is its own unique name, and a node that does not exist is told by the null path.
  void Ref(TWriter& W, uint32_t Id) {
    TWriter S(W.It(), DBUS_TYPE_STRUCT, nullptr);
    if (Id == kA11yNoNode) {
      S.Str(FUnique);
      S.Path(kNullPath);
      return;
    }
    const std::string P = PathOf(Id);
    S.Str(FUnique);
    S.Path(P.c_str());
  }
  // The application's parent lives in another process, the registry's desktop, so its reference
  // uses the name and path that Embed returned. Other nodes have a parent here.
  void ParentRef(TWriter& W, const TA11yNode& N) {
    if (N.Role != kA11yRoleApplication) return Ref(W, N.Parent);
    TWriter S(W.It(), DBUS_TYPE_STRUCT, nullptr);
    S.Str(FDesktopName.empty() ? std::string("org.a11y.atspi.Registry") : FDesktopName);
    S.Path(FDesktopPath.empty() ? kRootPath : FDesktopPath.c_str());
  }

  template <typename F>
  void Signal(uint32_t Id, const char* Iface, const char* Member, const char* Detail, int32_t D1, int32_t D2, F&& Any) {
    const std::string P = PathOf(Id);
    DBusMessage* M = dbus_message_new_signal(P.c_str(), Iface, Member);
    {
      TWriter W(M);
      W.Str(Detail);
      W.Int(D1);
      W.Int(D2);
      {
        TWriter V(W.It(), DBUS_TYPE_VARIANT, VariantSignature(Any));
        Any(V);
      }
      TWriter Props(W.It(), DBUS_TYPE_ARRAY, "{sv}");
    }
    dbus_connection_send(FConn, M, nullptr);
    dbus_message_unref(M);
  }
  template <typename F>
  void ObjectSignal(uint32_t Id, const char* Member, const char* Detail, int32_t D1, int32_t D2, F&& Any) {
    Signal(Id, "org.a11y.atspi.Event.Object", Member, Detail, D1, D2, std::forward<F>(Any));
  }
  // The signature of what Any writes, found by writing it into a scratch message.
  template <typename F>
  static const char* VariantSignature(F& Any) {
    // The signature is copied because the scratch message is released. The pointer returned is
    // good until the next call on the same thread, long enough for the container it opens. A
    // lambda writing an integer gives "i", and the child reference gives "(so)".
    static thread_local std::string Sig;
    DBusMessage* M = dbus_message_new_signal("/", "a.b", "c");
    {
      TWriter W(M);
      Any(W);
    }
    Sig = dbus_message_get_signature(M);
    dbus_message_unref(M);
    return Sig.c_str();
  }

  static DBusHandlerResult OnMessage(DBusConnection*, DBusMessage* M, void* Self) {
    // Replies and signals are left to libdbus, and only method calls are served here.
    if (dbus_message_get_type(M) != DBUS_MESSAGE_TYPE_METHOD_CALL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    try {
      return static_cast<TBridge*>(Self)->Handle(M);
    } catch (...) {
      return DBUS_HANDLER_RESULT_NEED_MEMORY;
    }
  }

  // Sending takes its own reference to the message, so the caller's is dropped here and R must not
  // be used afterwards.
  void Reply(DBusMessage* R) {
    dbus_connection_send(FConn, R, nullptr);
    dbus_message_unref(R);
  }
  void ReplyError(DBusMessage* M, const char* Name, const char* Text) {
    Reply(dbus_message_new_error(M, Name, Text));
  }

  DBusHandlerResult Handle(DBusMessage* M) {
    const std::string_view Path(dbus_message_get_path(M) ? dbus_message_get_path(M) : "");
    const std::string_view Iface(dbus_message_get_interface(M) ? dbus_message_get_interface(M) : "");
    const std::string_view Member(dbus_message_get_member(M) ? dbus_message_get_member(M) : "");
    if (Path == kCachePath) {
      if (Member != "GetItems") return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
      DBusMessage* R = dbus_message_new_method_return(M);
      {
        TWriter W(R);
        // The cache answers with an empty list, so clients learn about nodes by asking for them.
        // The element type is still announced in full, since an array carries its signature even
        // when empty.
        TWriter A(W.It(), DBUS_TYPE_ARRAY, "((so)(so)(so)iiassusau)");
      }
      Reply(R);
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    const uint32_t Id = NodeOfPath(dbus_message_get_path(M));
    TA11yNode N;
    // The node is described anew for each call, so the handlers below work on its present state,
    // and an id whose control is gone gets an error reply.
    if (Id == kA11yNoNode || !FHost->Describe(Id, N)) {
      ReplyError(M, DBUS_ERROR_UNKNOWN_OBJECT, "no such accessible object");
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    // Describe's texts live until the next call to the host: keep copies.
    const std::string Name = N.Name, Description = N.Description, Text = N.Text;
    N.Name = Name.c_str();
    N.Description = Description.c_str();
    N.Text = Text.c_str();
    DBusMessage* R = dbus_message_new_method_return(M);
    TReader In(M);
    bool Handled = true;
    {
      TWriter W(R);
      if (Iface == "org.freedesktop.DBus.Properties") {
        // The two names are read in order, as separate declarators are. GetAll carries only the
        // interface, so Prop is then empty.
        const std::string PIface = In.Str(), Prop = In.Str();
        if (Member == "Get") {
          TWriter V(W.It(), DBUS_TYPE_VARIANT, PropertySignature(PIface, Prop, N));
          if (!Property(V, PIface, Prop, N)) Handled = false;
        } else if (Member == "GetAll") {
          TWriter A(W.It(), DBUS_TYPE_ARRAY, "{sv}");
          for (const char* P : PropertyNames(PIface)) {
            TWriter E(A.It(), DBUS_TYPE_DICT_ENTRY, nullptr);
            E.Str(P);
            TWriter V(E.It(), DBUS_TYPE_VARIANT, PropertySignature(PIface, P, N));
            // The result is not needed here: for the Value interface on a node without a value,
            // Property returns false but has still written the neutral value that the open variant
            // needs.
            Property(V, PIface, P, N);
          }
        } else if (Member == "Set") {
          // The host's answer is not passed on, since Set has no return value. A write to the
          // application's Id is acknowledged without being kept, and reading it goes on giving 0.
          if (PIface == "org.a11y.atspi.Value" && Prop == "CurrentValue") FHost->SetValue(Id, In.VariantDouble());
          else if (!(PIface == "org.a11y.atspi.Application" && Prop == "Id")) Handled = false;
        } else {
          Handled = false;
        }
      } else if (Iface == "org.freedesktop.DBus.Introspectable" && Member == "Introspect") {
        W.Str("<node/>");
      } else if (Iface == "org.a11y.atspi.Accessible") {
        Handled = Accessible(W, In, Member, Id, N);
      } else if (Iface == "org.a11y.atspi.Application" && N.Role == kA11yRoleApplication) {
        if (Member == "GetLocale") W.Str("C");
        else if (Member == "GetApplicationBusAddress") W.Str("");
        else Handled = false;
      } else if (Iface == "org.a11y.atspi.Component" && (N.Interfaces & kA11yHasComponent)) {
        Handled = Component(W, In, Member, Id, N);
      } else if (Iface == "org.a11y.atspi.Action" && (N.Interfaces & kA11yHasAction)) {
        Handled = Action(W, In, Member, Id, N);
      } else if (Iface == "org.a11y.atspi.Text" && (N.Interfaces & kA11yHasText)) {
        Handled = TextCall(W, In, Member, Id, N);
      } else if (Iface == "org.a11y.atspi.EditableText" && (N.Interfaces & kA11yHasEditableText)) {
        Handled = EditableText(W, In, Member, Id);
      } else {
        Handled = false;
      }
    }
    // A handler may report false after it has written something, because the half-filled reply is
    // dropped and an error sent in its place.
    if (!Handled) {
      dbus_message_unref(R);
      ReplyError(M, DBUS_ERROR_UNKNOWN_METHOD, "no such method or property");
    } else {
      Reply(R);
    }
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  static std::vector<const char*> PropertyNames(const std::string& Iface) {
    if (Iface == "org.a11y.atspi.Accessible")
      return {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId", "HelpText"};
    if (Iface == "org.a11y.atspi.Application") return {"ToolkitName", "Version", "AtspiVersion", "Id"};
    if (Iface == "org.a11y.atspi.Action") return {"NActions"};
    if (Iface == "org.a11y.atspi.Text") return {"CharacterCount", "CaretOffset"};
    if (Iface == "org.a11y.atspi.Value") return {"MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text"};
    return {};
  }
  // The type is needed before the value, as the variant is opened with it. A property added to
  // Property with a type other than string must be added here as well.
  static const char* PropertySignature(const std::string& Iface, const std::string& Prop, const TA11yNode&) {
    if (Prop == "Parent") return "(so)";
    if (Prop == "ChildCount" || Prop == "Id" || Prop == "NActions" || Prop == "CharacterCount" || Prop == "CaretOffset")
      return "i";
    if (Iface == "org.a11y.atspi.Value" && Prop != "Text") return "d";
    return "s";
  }
  bool Property(TWriter& V, const std::string& Iface, const std::string& Prop, const TA11yNode& N) {
    if (Iface == "org.a11y.atspi.Accessible") {
      if (Prop == "Name") V.Str(N.Name);
      else if (Prop == "Description") V.Str(N.Description);
      else if (Prop == "Parent") ParentRef(V, N);
      else if (Prop == "ChildCount") V.Int(N.ChildCount);
      else if (Prop == "Locale") V.Str("C");
      else if (Prop == "AccessibleId" || Prop == "HelpText") V.Str("");
      else return false;
      return true;
    }
    if (Iface == "org.a11y.atspi.Application") {
      if (Prop == "ToolkitName") V.Str(FAppName);
      else if (Prop == "Version") V.Str("1.0");
      else if (Prop == "AtspiVersion") V.Str("2.1");
      else if (Prop == "Id") V.Int(0);
      else return false;
      return true;
    }
    // The comma operator writes the value and then makes the return value true.
    if (Iface == "org.a11y.atspi.Action" && Prop == "NActions") return V.Int(N.ActionCount), true;
    if (Iface == "org.a11y.atspi.Text" && Prop == "CharacterCount") return V.Int(CharCount(N.Text)), true;
    if (Iface == "org.a11y.atspi.Text" && Prop == "CaretOffset") return V.Int(N.Caret), true;
    if (Iface == "org.a11y.atspi.Value" && (N.Interfaces & kA11yHasValue)) {
      if (Prop == "MinimumValue") V.Double(N.MinValue);
      else if (Prop == "MaximumValue") V.Double(N.MaxValue);
      else if (Prop == "MinimumIncrement") V.Double(0);
      else if (Prop == "CurrentValue") V.Double(N.Value);
      else if (Prop == "Text") V.Str(N.Text);
      else return false;
      return true;
    }
    // A property of an interface the node lacks: write a neutral value of the announced type.
    const char* Sig = PropertySignature(Iface, Prop, N);
    if (Sig[0] == 'i') V.Int(0);
    else if (Sig[0] == 'd') V.Double(0);
    else V.Str("");
    return false;
  }

  void States(TWriter& W, const TA11yNode& N) {
    uint32_t Bits[2] = {0, 0};
    // The state set is sent as two 32-bit words with state S at bit S % 32 of word S / 32. Node
    // bits 1 and 6, focusable (11) and read-only (43), give bit 11 in both words.
    auto Set = [&](uint32_t S) { Bits[S / 32] |= 1u << (S % 32); };
    for (size_t I = 0; I < std::size(kStates); ++I)
      if (N.States & (1u << I)) Set(kStates[I].State);
    if (N.States & kA11yEnabled) Set(kSensitive);
    if ((N.Interfaces & kA11yHasEditableText) && !(N.States & kA11yMultiLine)) Set(kSingleLine);
    if (N.Interfaces & kA11yHasEditableText) Set(kSelectableText);
    TWriter A(W.It(), DBUS_TYPE_ARRAY, "u");
    A.UInt(Bits[0]);
    A.UInt(Bits[1]);
  }

  bool Accessible(TWriter& W, TReader& In, std::string_view Member, uint32_t Id, const TA11yNode& N) {
    if (Member == "GetChildAtIndex") {
      Ref(W, FHost->ChildAt(Id, In.Int()));
    } else if (Member == "GetChildren") {
      TWriter A(W.It(), DBUS_TYPE_ARRAY, "(so)");
      // The count comes from the Describe made for this call. An index for which the host finds no
      // child comes out as a null reference.
      for (int32_t I = 0; I < N.ChildCount; ++I) Ref(A, FHost->ChildAt(Id, I));
    } else if (Member == "GetIndexInParent") {
      W.Int(N.IndexInParent);
    } else if (Member == "GetRelationSet") {
      TWriter A(W.It(), DBUS_TYPE_ARRAY, "(ua(so))");
    } else if (Member == "GetRole") {
      W.UInt(RoleOf(N).Role);
    } else if (Member == "GetRoleName" || Member == "GetLocalizedRoleName") {
      W.Str(RoleOf(N).Name);
    } else if (Member == "GetState") {
      States(W, N);
    } else if (Member == "GetAttributes") {
      TWriter A(W.It(), DBUS_TYPE_ARRAY, "{ss}");
      auto Pair = [&](const char* K, const char* V) {
        TWriter E(A.It(), DBUS_TYPE_DICT_ENTRY, nullptr);
        E.Str(K);
        E.Str(V);
      };
      // These attributes mark a live region: a screen reader announces changes of it without its
      // having the focus, and reads it as a whole.
      if (N.Live) {
        Pair("live", "polite");
        Pair("container-live", "polite");
        Pair("atomic", "true");
        Pair("container-atomic", "true");
      }
    } else if (Member == "GetApplication") {
      Ref(W, kA11yApp);
    } else if (Member == "GetInterfaces") {
      // The flags tested here are the same ones Handle tests before it passes on a call, so a
      // client is not offered an interface whose methods are then refused.
      TWriter A(W.It(), DBUS_TYPE_ARRAY, "s");
      A.Str("org.a11y.atspi.Accessible");
      if (N.Role == kA11yRoleApplication) A.Str("org.a11y.atspi.Application");
      if (N.Interfaces & kA11yHasComponent) A.Str("org.a11y.atspi.Component");
      if (N.Interfaces & kA11yHasAction) A.Str("org.a11y.atspi.Action");
      if (N.Interfaces & kA11yHasText) A.Str("org.a11y.atspi.Text");
      if (N.Interfaces & kA11yHasEditableText) A.Str("org.a11y.atspi.EditableText");
      if (N.Interfaces & kA11yHasValue) A.Str("org.a11y.atspi.Value");
    } else {
      return false;
    }
    return true;
  }

  // The node's rectangle in the coordinates asked for: the screen (0) or its window (1, 2), whose
  // origin is the top-left of the form's client area, the window the window system shows (as a
  // toolkit's toplevel surface; on Wayland the only place known for sure).
  void Extents(const TA11yNode& N, uint32_t Coords, int32_t& X, int32_t& Y) {
    X = N.X;
    Y = N.Y;
    if (Coords == 0) return;
    // The climb starts at the node itself, so a form, whose parent is the application, is its own
    // window and takes no step. The limit of 64 ends the loop should the parents ever form a
    // cycle. Describe overwrites the host's text buffers, which does no harm because Handle has
    // copied N's texts.
    TA11yNode Top = N;
    for (int Guard = 0; Guard < 64 && Top.Parent != kA11yApp && Top.Parent != kA11yNoNode; ++Guard)
      if (!FHost->Describe(Top.Parent, Top)) break;
    X -= Top.ClientX;
    Y -= Top.ClientY;
  }

  bool Component(TWriter& W, TReader& In, std::string_view Member, uint32_t Id, const TA11yNode& N) {
    if (Member == "GetExtents" || Member == "GetPosition") {
      int32_t X, Y;
      Extents(N, In.UInt(), X, Y);
      if (Member == "GetPosition") {
        W.Int(X);
        W.Int(Y);
        return true;
      }
      TWriter S(W.It(), DBUS_TYPE_STRUCT, nullptr);
      S.Int(X);
      S.Int(Y);
      S.Int(N.Width);
      S.Int(N.Height);
    } else if (Member == "GetSize") {
      W.Int(N.Width);
      W.Int(N.Height);
    } else if (Member == "Contains" || Member == "GetAccessibleAtPoint") {
      int32_t PX = In.Int(), PY = In.Int();
      const uint32_t Coords = In.UInt();
      int32_t X, Y;
      Extents(N, Coords, X, Y);
      // Points in screen coordinates from here on.
      PX += N.X - X;
      PY += N.Y - Y;
      // The right and bottom edges are outside, so adjoining controls do not both contain a point,
      // and one without size contains none.
      const bool Inside = PX >= N.X && PY >= N.Y && PX < N.X + N.Width && PY < N.Y + N.Height;
      if (Member == "Contains") W.Bool(Inside);
      else Ref(W, Inside ? FHost->NodeAt(Id, PX, PY) : kA11yNoNode);
    } else if (Member == "GetLayer") {
      W.UInt(N.Role == kA11yRoleApplication || N.Role == uint8_t(TAccessibleRole::arFrame) ? 7 : 3);  // window, widget
    } else if (Member == "GetMDIZOrder") {
      W.Short(0);
    } else if (Member == "GrabFocus") {
      W.Bool(FHost->GrabFocus(Id));
    } else if (Member == "GetAlpha") {
      W.Double(1.0);
    } else if (Member == "SetExtents" || Member == "SetPosition" || Member == "SetSize" || Member == "ScrollTo" ||
               Member == "ScrollToPoint") {
      // The methods are known but refused: the client gets false, not an unknown-method error.
      W.Bool(false);
    } else {
      return false;
    }
    return true;
  }

  bool Action(TWriter& W, TReader& In, std::string_view Member, uint32_t Id, const TA11yNode& N) {
    if (Member == "GetName" || Member == "GetLocalizedName" || Member == "GetDescription") {
      // The name is copied out of the host's buffer before the host is called again.
      const std::string A = FHost->ActionName(Id, In.Int());
      W.Str(Member == "GetDescription" ? std::string() : A);
    } else if (Member == "GetKeyBinding") {
      W.Str("");
    } else if (Member == "GetActions") {
      TWriter A(W.It(), DBUS_TYPE_ARRAY, "(sss)");
      for (int32_t I = 0; I < N.ActionCount; ++I) {
        const std::string Name = FHost->ActionName(Id, I);
        TWriter S(A.It(), DBUS_TYPE_STRUCT, nullptr);
        // The three fields are name, description and key binding, and only the first has a value
        // here.
        S.Str(Name);
        S.Str("");
        S.Str("");
      }
    } else if (Member == "DoAction") {
      W.Bool(FHost->DoAction(Id, In.Int()));
    } else {
      return false;
    }
    return true;
  }

  // The range of the unit of text (character, word, line) at Offset.
  static void UnitAt(std::string_view T, int32_t Offset, uint32_t Unit, int32_t& From, int32_t& To) {
    const int32_t Len = CharCount(T);
    Offset = std::clamp(Offset, 0, Len);
    auto CharAt = [&](int32_t I) { return T[ByteOf(T, I)]; };
    if (Unit == 0) {
      From = Offset;
      To = std::min(Offset + 1, Len);
    } else if (Unit == 1) {
      // A word takes its trailing spaces along: in "ab cd" offsets 0 to 2 give 0 to 3, "ab " with
      // its space, and offsets 3 to 5 give 3 to 5.
      From = Offset;
      To = Offset;
      while (From > 0 && CharAt(From - 1) != ' ') --From;
      while (To < Len && CharAt(To) != ' ') ++To;
      while (To < Len && CharAt(To) == ' ') ++To;
    } else {
      From = Offset;
      To = Offset;
      while (From > 0 && CharAt(From - 1) != '\n') --From;
      while (To < Len && CharAt(To) != '\n') ++To;
      // The newline belongs to the line it ends, and a last line without one stops at the end of
      // the text.
      if (To < Len) ++To;
    }
  }

  bool TextCall(TWriter& W, TReader& In, std::string_view Member, uint32_t Id, const TA11yNode& N) {
    const std::string_view T = N.Text;
    const int32_t Len = CharCount(T);
    if (Member == "GetText") {
      // Separate declarators are evaluated left to right. Two reads inside one argument list would
      // have no fixed order and could swap the offsets.
      const int32_t A = In.Int(), B = In.Int();
      // A negative end means the end of the text, and other offsets are clamped into it.
      W.Str(Slice(T, std::clamp(A, 0, Len), B < 0 ? Len : std::clamp(B, 0, Len)));
    } else if (Member == "SetCaretOffset") {
      W.Bool(FHost->EditText(Id, TA11yEdit::SetCaret, In.Int(), 0, ""));
    } else if (Member == "GetCharacterAtOffset") {
      const int32_t O = In.Int();
      const std::string C = Slice(T, O, O + 1);
      uint32_t Code = 0;
      if (!C.empty()) {
        const uint8_t B0 = uint8_t(C[0]);
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For "€"
        // (E2 82 AC) Extra is 2 and the mask 0x0F, giving 2, then 0x82, then 0x20AC. An offset
        // outside the text gives an empty slice and code 0.
        const int Extra = B0 < 0x80 ? 0 : B0 < 0xE0 ? 1 : B0 < 0xF0 ? 2 : 3;
        Code = Extra ? B0 & (0x3F >> Extra) : B0;
        for (int I = 1; I <= Extra && size_t(I) < C.size(); ++I) Code = Code << 6 | (uint8_t(C[size_t(I)]) & 0x3F);
      }
      W.Int(int32_t(Code));
    } else if (Member == "GetTextAtOffset" || Member == "GetTextBeforeOffset" || Member == "GetTextAfterOffset" ||
               Member == "GetStringAtOffset") {
      int32_t O = In.Int();
      const uint32_t Kind = In.UInt();
      // Boundaries (char, word start/end, sentence start/end, line start/end) or granularities
      // (char, word, sentence, line, paragraph) to the three units kept here.
      const uint32_t Unit = Member == "GetStringAtOffset" ? std::min(Kind, 2u) : Kind == 0 ? 0 : Kind <= 2 ? 1 : 2;
      int32_t From, To;
      UnitAt(T, O, Unit, From, To);
      if (Member == "GetTextBeforeOffset") {
        // The unit before is the one holding the character just in front of this unit. In "ab cd"
        // at offset 4 the word is 3 to 5, so offset 2 is looked up and gives 0 to 3. With nothing
        // before it the result is empty at 0, and the case after it likewise is empty at the end.
        if (From == 0) To = 0;
        else UnitAt(T, From - 1, Unit, From, To);
      } else if (Member == "GetTextAfterOffset") {
        if (To >= Len) From = To = Len;
        else UnitAt(T, To, Unit, From, To);
      }
      W.Str(Slice(T, From, To));
      W.Int(From);
      W.Int(To);
    } else if (Member == "GetAttributeValue") {
      W.Str("");
    } else if (Member == "GetAttributes" || Member == "GetAttributeRun") {
      { TWriter A(W.It(), DBUS_TYPE_ARRAY, "{ss}"); }
      W.Int(0);
      W.Int(Len);
    } else if (Member == "GetDefaultAttributes" || Member == "GetDefaultAttributeSet") {
      TWriter A(W.It(), DBUS_TYPE_ARRAY, "{ss}");
    } else if (Member == "GetCharacterExtents" || Member == "GetRangeExtents") {
      // Without the font's metrics here: the whole control.
      int32_t X, Y;
      // The character offsets are not used but must be read to reach the coordinate type behind
      // them.
      In.Int();
      if (Member == "GetRangeExtents") In.Int();
      Extents(N, In.UInt(), X, Y);
      W.Int(X);
      W.Int(Y);
      W.Int(N.Width);
      W.Int(N.Height);
    } else if (Member == "GetOffsetAtPoint") {
      W.Int(-1);
    } else if (Member == "GetNSelections") {
      W.Int(N.SelEnd > N.SelStart ? 1 : 0);
    } else if (Member == "GetSelection") {
      // There is at most one selection, number 0. Another number, or an empty selection, gives 0
      // and 0.
      const bool Has = In.Int() == 0 && N.SelEnd > N.SelStart;
      W.Int(Has ? N.SelStart : 0);
      W.Int(Has ? N.SelEnd : 0);
    } else if (Member == "AddSelection" || Member == "SetSelection") {
      // Only SetSelection starts with a selection number. For AddSelection the first argument is
      // already the start offset.
      if (Member == "SetSelection" && In.Int() != 0) return W.Bool(false), true;
      const int32_t A = In.Int(), B = In.Int();
      W.Bool(FHost->EditText(Id, TA11yEdit::SetSelection, A, B, ""));
    } else if (Member == "RemoveSelection") {
      // Removing the selection is asked of the host as placing the caret where it already is. For
      // a number other than 0 the host is not called.
      W.Bool(In.Int() == 0 && FHost->EditText(Id, TA11yEdit::SetCaret, N.Caret, 0, ""));
    } else if (Member == "GetBoundedRanges") {
      TWriter A(W.It(), DBUS_TYPE_ARRAY, "(iisv)");
    } else if (Member == "ScrollSubstringTo" || Member == "ScrollSubstringToPoint") {
      W.Bool(false);
    } else {
      return false;
    }
    return true;
  }

  bool EditableText(TWriter& W, TReader& In, std::string_view Member, uint32_t Id) {
    if (Member == "SetTextContents") {
      const std::string S = In.Str();
      W.Bool(FHost->EditText(Id, TA11yEdit::SetText, 0, 0, S.c_str()));
    } else if (Member == "InsertText") {
      // Read into variables first, since the position must be taken from the request before the
      // text.
      const int32_t At = In.Int();
      const std::string S = In.Str();
      W.Bool(FHost->EditText(Id, TA11yEdit::Insert, At, 0, S.c_str()));
    } else if (Member == "CopyText") {
      const int32_t A = In.Int(), B = In.Int();
      // CopyText has no return value, so nothing is written, unlike the other edits.
      FHost->EditText(Id, TA11yEdit::Copy, A, B, "");
    } else if (Member == "CutText" || Member == "DeleteText") {
      const int32_t A = In.Int(), B = In.Int();
      W.Bool(FHost->EditText(Id, Member == "CutText" ? TA11yEdit::Cut : TA11yEdit::Delete, A, B, ""));
    } else if (Member == "PasteText") {
      W.Bool(FHost->EditText(Id, TA11yEdit::Paste, In.Int(), 0, ""));
    } else {
      return false;
    }
    return true;
  }

  // Not owned, and it must outlive the bridge. The watcher calls only its Wake, and the other
  // calls come from the GUI thread.
  IA11yHost* FHost;
  DBusConnection* FConn;
  std::string FAppName, FUnique, FDesktopName, FDesktopPath;
  std::thread FWatcher;
  // The destructor writes to end 1 and the watcher polls end 0. The value -1 marks a pipe that was
  // not made.
  int FStopPipe[2] = {-1, -1};
  // Guards FReadPending and FStop, which the watcher and the GUI thread share.
  std::mutex FLock;
  std::condition_variable FReadCv;
  bool FReadPending = false;
  bool FStop = false;
};

}  // namespace

// The entry point the program looks up, with C linkage so that its name is not mangled. The caller
// owns the bridge returned. On failure it returns null and puts the reason into Error.
extern "C" __attribute__((visibility("default"))) IA11yBridge* ZcCreateA11yBridge(IA11yHost* Host, const char* Address,
                                                                                 const char* Name, char* Error,
                                                                                 size_t ErrorSize) {
  std::string Why;
  try {
    DBusError Err;
    dbus_error_init(&Err);
    // A private connection is not shared with other users of libdbus in the process, so the bridge
    // may close it by itself.
    DBusConnection* Conn = dbus_connection_open_private(Address, &Err);
    if (Conn && !dbus_bus_register(Conn, &Err)) {
      dbus_connection_close(Conn);
      dbus_connection_unref(Conn);
      Conn = nullptr;
    }
    if (!Conn) {
      Why = std::string("cannot connect to the accessibility bus: ") + (Err.message ? Err.message : Address);
      dbus_error_free(&Err);
    } else {
      // Keeps libdbus from ending the whole program when the accessibility bus goes away.
      dbus_connection_set_exit_on_disconnect(Conn, false);
      auto* B = new TBridge(Host, Conn);
      if (B->Start(Name, Why)) return B;
      // From its construction on the bridge owns the connection, so deleting it also closes Conn.
      delete B;
    }
  } catch (const std::exception& Ex) {
    Why = Ex.what();
  } catch (...) {
    Why = "the accessibility bridge failed to start";
  }
  // The text is cut to the buffer's size and always terminated. Without a buffer the reason is
  // dropped.
  if (Error && ErrorSize) std::snprintf(Error, ErrorSize, "%s", Why.c_str());
  return nullptr;
}

}  // namespace zc
