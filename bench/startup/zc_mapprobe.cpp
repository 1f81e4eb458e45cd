// zc_mapprobe: launches one X11 program and measures, from outside, how fast its main window
// appears and what it costs afterwards.
//
//   zc_mapprobe [--settle S] [--idle S] [--action CMD] [--timeout S] -- PROGRAM [ARGS...]
//
// The probe selects SubstructureNotify on the root window before it forks, so the first MapNotify
// of a top-level window (override-redirect ones excluded) is seen the moment the server reports
// it; the map time is CLOCK_MONOTONIC from just before fork() to that event. Every top-level
// window gets an XDamage object as soon as it is created, so that the settled time is the last
// damage report on the mapped window (its contents, children included) before 250 ms of quiet,
// from the same start. `--settle` seconds after the map (default 0.5, and never before the window
// settled) it reads VmRSS, VmHWM and Threads from /proc/PID/status.
//
// With `--idle S` it then optionally runs `--action CMD` through /bin/sh (with ZC_WID set to the
// decimal id of the mapped window), lets the program settle again, and samples CPU time
// (utime+stime of all threads) and context switches (voluntary+involuntary, summed over all
// threads) across S seconds. It also reports whether another top-level window, override-redirect
// or not, was mapped after the action (e.g. a popup that the action opened).
//
// One line of key=value pairs goes to stdout; on failure it has error=REASON. The program is run
// in its own process group with stdout/stderr on /dev/null, and is always terminated (TERM, then
// KILL) before the probe exits, also on SIGINT/SIGTERM/SIGHUP and on the hard timeout.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t gChild = 0;   // process group id of the program, 0 when none
volatile sig_atomic_t gReaped = 0;

void KillChildGroup()
{
  if (gChild > 0 && !gReaped) {
    kill(-gChild, SIGTERM);
    for (int i = 0; i < 100; ++i) {   // up to 1 s for a clean exit
      if (waitpid(gChild, nullptr, WNOHANG) == gChild) { gReaped = 1; break; }
      usleep(10000);
    }
    if (!gReaped) {
      kill(-gChild, SIGKILL);
      waitpid(gChild, nullptr, 0);
      gReaped = 1;
    }
  }
}

void OnFatalSignal(int sig)
{
  // Async-signal-safe subset only: kill, waitpid, usleep, write, _exit.
  KillChildGroup();
  const char* msg = sig == SIGALRM ? "error=timeout\n" : "error=signal\n";
  ssize_t ignored = write(STDOUT_FILENO, msg, strlen(msg));
  (void)ignored;
  _exit(3);
}

// X errors are expected: XDamageCreate fails on input-only windows, and windows may be gone
// before their damage object is made. None of them matters to the measurement.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

double Now()
{
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::string ReadFile(const std::string& path)
{
  std::string out;
  FILE* f = fopen(path.c_str(), "r");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return out;
}

// Value of a "Key:   123 kB" line of a /proc status file, or -1.
long StatusField(const std::string& status, const char* key)
{
  std::string k = std::string("\n") + key + ":";
  size_t p = ("\n" + status).find(k);
  if (p == std::string::npos) return -1;
  return strtol(status.c_str() + p + k.size() - 1, nullptr, 10);
}

struct Usage {
  double cpuMs = -1;
  long voluntary = 0;
  long involuntary = 0;
};

// utime+stime of the whole process (the process stat line already sums its threads); context
// switches per thread, since /proc/PID/status counts only the main thread's.
Usage ReadUsage(pid_t pid)
{
  Usage u;
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return u;
  // Fields after the command: state(3) ... utime(14) stime(15).
  const char* s = stat.c_str() + close + 2;
  long long utime = 0, stime = 0;
  for (int field = 3; field <= 15 && *s; ++field) {
    if (field == 14) utime = atoll(s);
    if (field == 15) stime = atoll(s);
    const char* sp = strchr(s, ' ');
    if (!sp) break;
    s = sp + 1;
  }
  u.cpuMs = double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));

  std::string dir = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::string st = ReadFile(dir + "/" + e->d_name + "/status");
      long v = StatusField(st, "voluntary_ctxt_switches");
      long n = StatusField(st, "nonvoluntary_ctxt_switches");
      if (v > 0) u.voluntary += v;
      if (n > 0) u.involuntary += n;
    }
    closedir(d);
  }
  return u;
}

struct Watch {
  Display* dpy = nullptr;
  int damageEvent = -1;   // XDamage's first event code, -1 without the extension
  Window first = 0;       // first top-level window mapped
  double firstAt = 0;
  double lastDamageAt = 0;  // last damage report on `first`
  int laterMaps = 0;      // top-level maps seen after `countFrom`
  double countFrom = 1e300;
};

// Drains pending X events, noting top-level maps.
void Drain(Watch& w)
{
  while (XPending(w.dpy) > 0) {
    XEvent ev;
    XNextEvent(w.dpy, &ev);
    double t = Now();
    if (w.damageEvent >= 0 && ev.type == w.damageEvent + XDamageNotify) {
      const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(ev);
      if (w.first && d.drawable == w.first) w.lastDamageAt = t;
      continue;
    }
    if (ev.type == CreateNotify && w.damageEvent >= 0 && !ev.xcreatewindow.override_redirect) {
      // Raw rectangles: one report per drawing, never folded into an earlier one.
      XDamageCreate(w.dpy, ev.xcreatewindow.window, XDamageReportRawRectangles);
      XFlush(w.dpy);
      continue;
    }
    if (ev.type != MapNotify) continue;
    if (!w.first) {
      if (ev.xmap.override_redirect) continue;
      w.first = ev.xmap.window;
      w.firstAt = t;
    } else if (t >= w.countFrom) {
      ++w.laterMaps;
    }
  }
}

bool ChildGone(pid_t pid)
{
  if (gReaped) return true;
  int st;
  if (waitpid(pid, &st, WNOHANG) == pid) { gReaped = 1; return true; }
  return false;
}

// Waits up to `seconds` while reading X events; stops early when `untilMapped` and a window is
// mapped. False if the program exited.
bool Pump(Watch& w, pid_t pid, double seconds, bool untilMapped)
{
  double end = Now() + seconds;
  pollfd pfd{ConnectionNumber(w.dpy), POLLIN, 0};
  for (;;) {
    Drain(w);
    if (untilMapped && w.first) return true;
    if (ChildGone(pid)) return false;
    double left = end - Now();
    if (left <= 0) return true;
    int ms = int(left * 1000) + 1;
    poll(&pfd, 1, ms < 20 ? ms : 20);   // 20 ms tick so an exiting program is noticed
  }
}

// Waits until the mapped window has had no damage for `quiet` seconds (at most `limit` seconds).
// False if the program exited.
bool PumpUntilQuiet(Watch& w, pid_t pid, double quiet, double limit)
{
  double end = Now() + limit;
  pollfd pfd{ConnectionNumber(w.dpy), POLLIN, 0};
  for (;;) {
    Drain(w);
    if (ChildGone(pid)) return false;
    double now = Now();
    double since = now - (w.lastDamageAt > 0 ? w.lastDamageAt : w.firstAt);
    if (since >= quiet || now >= end) return true;
    poll(&pfd, 1, 5);
  }
}

void Usage_()
{
  fprintf(stderr, "usage: zc_mapprobe [--settle S] [--idle S] [--action CMD] [--timeout S] "
                  "-- PROGRAM [ARGS...]\n");
  exit(2);
}

} // namespace

int main(int argc, char** argv)
{
  double settle = 0.5, idle = 0, timeout = 10;
  const char* action = nullptr;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") { ++i; break; }
    if (i + 1 >= argc) Usage_();
    if (a == "--settle") settle = atof(argv[++i]);
    else if (a == "--idle") idle = atof(argv[++i]);
    else if (a == "--action") action = argv[++i];
    else if (a == "--timeout") timeout = atof(argv[++i]);
    else Usage_();
  }
  if (i >= argc) Usage_();
  char** prog = argv + i;

  Watch w;
  w.dpy = XOpenDisplay(nullptr);
  if (!w.dpy) { printf("error=no-display\n"); return 1; }
  fcntl(ConnectionNumber(w.dpy), F_SETFD, FD_CLOEXEC);
  XSetErrorHandler(IgnoreXError);
  int damageError = 0;
  if (!XDamageQueryExtension(w.dpy, &w.damageEvent, &damageError)) w.damageEvent = -1;
  XSelectInput(w.dpy, DefaultRootWindow(w.dpy), SubstructureNotifyMask);
  XSync(w.dpy, False);

  struct sigaction sa{};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) sigaction(sig, &sa, nullptr);
  // Hard ceiling for the whole probe, whatever the program does.
  alarm(unsigned(timeout + settle + 2 * idle + 5));

  double t0 = Now();
  pid_t pid = fork();
  if (pid < 0) { printf("error=fork\n"); return 1; }
  if (pid == 0) {
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) { dup2(null, 0); dup2(null, 1); dup2(null, 2); }
    execvp(prog[0], prog);
    _exit(127);
  }
  setpgid(pid, pid);   // also here, so the group exists before either side proceeds
  gChild = pid;

  if (!Pump(w, pid, timeout, true)) { printf("error=exited\n"); return 1; }
  if (!w.first) { KillChildGroup(); printf("error=no-map\n"); return 1; }
  double mapMs = (w.firstAt - t0) * 1000.0;

  if (!PumpUntilQuiet(w, pid, 0.25, timeout)) { printf("error=exited\n"); return 1; }
  // No damage seen at all (no XDamage, or drawn before the probe could watch): unknown.
  double settledMs = w.lastDamageAt > 0 ? (w.lastDamageAt - t0) * 1000.0 : -1;
  double left = w.firstAt + settle - Now();
  if (left > 0 && !Pump(w, pid, left, false)) { printf("error=exited\n"); return 1; }
  std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
  printf("map_ms=%.2f settled_ms=%.2f rss_kb=%ld hwm_kb=%ld threads=%ld", mapMs, settledMs,
         StatusField(status, "VmRSS"), StatusField(status, "VmHWM"), StatusField(status, "Threads"));

  if (idle > 0) {
    if (action) {
      w.countFrom = Now();
      setenv("ZC_WID", std::to_string(w.first).c_str(), 1);
      int rc = system(action);
      printf(" action_rc=%d", WIFEXITED(rc) ? WEXITSTATUS(rc) : -1);
      if (!Pump(w, pid, 1.0, false)) { printf(" error=exited\n"); return 1; }
      printf(" popup=%d", w.laterMaps > 0 ? 1 : 0);
    }
    Usage a = ReadUsage(pid);
    double ta = Now();
    if (!Pump(w, pid, idle, false)) { printf(" error=exited\n"); return 1; }
    Usage b = ReadUsage(pid);
    double tb = Now();
    printf(" idle_s=%.2f cpu_ms=%.0f vcsw=%ld ivcsw=%ld", tb - ta, b.cpuMs - a.cpuMs,
           b.voluntary - a.voluntary, b.involuntary - a.involuntary);
  }
  printf("\n");
  fflush(stdout);
  KillChildGroup();
  XCloseDisplay(w.dpy);
  return 0;
}
