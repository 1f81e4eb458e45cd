// Where the session bus is, and the question to it when nobody answers.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/accessibility/A11yStatus.h"

using namespace zc;

namespace {

// Sets (or, with nullptr, unsets) an environment variable for one scope.
class TEnv {
 public:
  TEnv(const char* Name, const char* Value) : FName(Name) {
    if (const char* Old = std::getenv(Name)) FOld = Old, FHad = true;
    Value ? setenv(Name, Value, 1) : unsetenv(Name);
  }
  ~TEnv() { FHad ? setenv(FName, FOld.c_str(), 1) : unsetenv(FName); }

 private:
  const char* FName;
  std::string FOld;
  bool FHad = false;
};

TEST(A11yStatusTest, SessionBusAddressFromTheEnvironmentOrTheRuntimeDir) {
  char Dir[] = "/tmp/zc-a11y-XXXXXX";
  ASSERT_TRUE(mkdtemp(Dir));
  const std::string Bus = std::string(Dir) + "/bus";
  struct TCase {
    const char* Env;
    bool BusFile;
    std::string Expected;
  } const kCases[] = {
      {"unix:path=/run/user/1/bus", false, "unix:path=/run/user/1/bus"},
      {"disabled:", true, ""},  // the program's way of saying none (SDL path)
      {nullptr, true, "unix:path=" + Bus},
      {nullptr, false, ""},
      {"", false, ""},
  };
  for (const TCase& C : kCases) {
    if (C.BusFile) close(open(Bus.c_str(), O_CREAT | O_WRONLY, 0600));
    else unlink(Bus.c_str());
    TEnv A("DBUS_SESSION_BUS_ADDRESS", C.Env);
    TEnv R("XDG_RUNTIME_DIR", Dir);
    EXPECT_EQ(SessionBusAddress(), C.Expected) << (C.Env ? C.Env : "(unset)") << " file " << C.BusFile;
  }
  unlink(Bus.c_str());
  rmdir(Dir);
}

TEST(A11yStatusTest, ABusThatDoesNotAnswerIsNotReached) {
  // No socket there; then a socket that accepts and never speaks: the question gives up in time.
  EXPECT_FALSE(AskSessionBus("unix:path=/nonexistent/zc-bus", 200).Reached);
  EXPECT_FALSE(AskSessionBus("tcp:host=localhost,port=1", 200).Reached);
  const int L = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un A{};
  A.sun_family = AF_UNIX;
  const std::string Path = "/tmp/zc-a11y-silent-" + std::to_string(getpid());
  std::snprintf(A.sun_path, sizeof A.sun_path, "%s", Path.c_str());
  unlink(Path.c_str());
  ASSERT_EQ(bind(L, reinterpret_cast<sockaddr*>(&A), sizeof A), 0);
  ASSERT_EQ(listen(L, 1), 0);
  const TA11yBusAnswer Silent = AskSessionBus("unix:path=/nonexistent;unix:path=" + Path, 100);
  EXPECT_FALSE(Silent.Reached);
  EXPECT_TRUE(Silent.Address.empty());
  close(L);
  unlink(Path.c_str());
}

}  // namespace
