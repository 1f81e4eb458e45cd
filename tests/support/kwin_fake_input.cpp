// kwin_fake_input KEY...: types keys on a KWin compositor through its fake input protocol
// (org_kde_kwin_fake_input), which KWin gives to clients it trusts (KWIN_WAYLAND_NO_PERMISSION_
// CHECKS=1 in the tests, and the compositor's own user). Each KEY is pressed and released in turn,
// with a round trip after it so that KWin has taken it before the next: a key's name (F1..F12,
// Return, Tab, Escape, BackSpace, Home, End, Left, Right, Up, Down), a digit or letter, '*' (the
// keypad's), '.', or one of those after "shift+" or "ctrl+". Exits 1 when a key is unknown or
// the compositor offers no fake input.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The requests of org_kde_kwin_fake_input version 4 up to keyboard_key, written out by hand:
// only authenticate (0) and keyboard_key (10) are sent.
const wl_message kRequests[] = {
    {"authenticate", "ss", nullptr},  {"pointer_motion", "ff", nullptr},
    {"button", "uu", nullptr},        {"axis", "uf", nullptr},
    {"touch_down", "2uff", nullptr},  {"touch_motion", "2uff", nullptr},
    {"touch_up", "2u", nullptr},      {"touch_cancel", "2", nullptr},
    {"touch_frame", "2", nullptr},    {"pointer_motion_absolute", "3ff", nullptr},
    {"keyboard_key", "4uu", nullptr},
};
const wl_interface kFakeInput = {"org_kde_kwin_fake_input", 4, 11, kRequests, 0, nullptr};
constexpr uint32_t kAuthenticate = 0, kKeyboardKey = 10;

wl_proxy* GFake = nullptr;
void OnGlobal(void*, wl_registry* R, uint32_t Name, const char* Interface, uint32_t Version) {
  if (!std::strcmp(Interface, kFakeInput.name) && !GFake && Version >= 4)
    GFake = static_cast<wl_proxy*>(wl_registry_bind(R, Name, &kFakeInput, 4));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

// Linux input event codes (linux/input-event-codes.h) of the keys the tests type.
int KeyCode(std::string_view K) {
  struct {
    const char* Name;
    int Code;
  } static const Named[] = {
      {"Escape", 1},  {"BackSpace", 14}, {"Tab", 15},  {"Return", 28}, {"*", 55},    {"F11", 87},
      {"F12", 88},    {"Home", 102},     {"Up", 103},  {"Left", 105},  {"Right", 106}, {"End", 107},
      {"Down", 108},  {".", 52},
  };
  for (const auto& N : Named)
    if (K == N.Name) return N.Code;
  if (K.size() >= 2 && K.size() <= 3 && K[0] == 'F' && K[1] >= '1' && K[1] <= '9') {
    const int N = std::stoi(std::string(K.substr(1)));
    if (N >= 1 && N <= 10) return 58 + N;  // F1 is 59
    return -1;
  }
  if (K.size() != 1) return -1;
  const char C = K[0];
  if (C == '0') return 11;
  if (C >= '1' && C <= '9') return 2 + (C - '1');
  static const char* const Rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const int Starts[] = {16, 30, 44};
  for (int R = 0; R < 3; ++R)
    if (const char* P = std::strchr(Rows[R], C)) return Starts[R] + int(P - Rows[R]);
  return -1;
}

}  // namespace

int main(int Argc, char** Argv) {
  struct TKey {
    int Modifier, Code;
  };
  std::vector<TKey> Keys;
  for (int I = 1; I < Argc; ++I) {
    std::string_view K(Argv[I]);
    int Modifier = 0;
    if (K.rfind("shift+", 0) == 0) Modifier = 42, K.remove_prefix(6);
    else if (K.rfind("ctrl+", 0) == 0) Modifier = 29, K.remove_prefix(5);
    const int Code = KeyCode(K);
    if (Code < 0) {
      std::fprintf(stderr, "kwin_fake_input: unknown key \"%s\"\n", Argv[I]);
      return 1;
    }
    Keys.push_back({Modifier, Code});
  }
  wl_display* D = wl_display_connect(nullptr);
  if (!D) {
    std::fprintf(stderr, "kwin_fake_input: no Wayland display\n");
    return 1;
  }
  wl_registry_add_listener(wl_display_get_registry(D), &kRegistry, nullptr);
  wl_display_roundtrip(D);
  if (!GFake) {
    std::fprintf(stderr, "kwin_fake_input: the compositor offers no fake input to this client\n");
    return 1;
  }
  wl_proxy_marshal_flags(GFake, kAuthenticate, nullptr, 4, 0, "kwin_fake_input", "tests");
  auto Key = [&](int Code, uint32_t State) {
    wl_proxy_marshal_flags(GFake, kKeyboardKey, nullptr, 4, 0, uint32_t(Code), State);
  };
  for (const TKey& K : Keys) {
    if (K.Modifier) Key(K.Modifier, 1);
    Key(K.Code, 1);
    Key(K.Code, 0);
    if (K.Modifier) Key(K.Modifier, 0);
    if (wl_display_roundtrip(D) < 0) return 1;
  }
  wl_display_disconnect(D);
  return 0;
}
