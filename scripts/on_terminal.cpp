// Runs a program on a fresh pseudo-terminal of a fixed size, as an operator
// at a console would: the terminal is its controlling terminal and its
// standard input, output and error. Every byte the program writes to the
// terminal is copied to a file; nothing is ever typed.
//
//   on_terminal COLUMNS ROWS CAPTURE PROGRAM [ARGUMENT...]
//
// The status is the program's, 128 + the signal that ended it, or 124 when
// it was still running after a minute (then it is killed). Used by
// scripts/same-output.sh.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(125);
}

pid_t child = -1;
volatile sig_atomic_t timedOut = 0;

void KillChild(int) {
  timedOut = 1;
  if (child > 0) ::kill(child, SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("usage: on_terminal COLUMNS ROWS CAPTURE PROGRAM [ARGUMENT...]\n", stderr);
    return 125;
  }
  winsize size{};
  size.ws_col = static_cast<unsigned short>(std::atoi(argv[1]));
  size.ws_row = static_cast<unsigned short>(std::atoi(argv[2]));
  int capture = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (capture < 0) Fail(argv[3]);

  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) Fail("pseudo-terminal");
  const char* slaveName = ::ptsname(master);
  if (slaveName == nullptr) Fail("ptsname");
  std::string slavePath = slaveName;
  if (::ioctl(master, TIOCSWINSZ, &size) != 0) Fail("window size");

  child = ::fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    // A new session whose controlling terminal is the new one.
    if (::setsid() < 0) Fail("setsid");
    int slave = ::open(slavePath.c_str(), O_RDWR);
    if (slave < 0) Fail(slavePath.c_str());
    if (::ioctl(slave, TIOCSCTTY, 0) != 0) Fail("controlling terminal");
    for (int fd = 0; fd <= 2; ++fd) {
      if (::dup2(slave, fd) < 0) Fail("dup2");
    }
    if (slave > 2) ::close(slave);
    ::execv(argv[4], argv + 4);
    Fail(argv[4]);
  }

  ::signal(SIGALRM, KillChild);
  ::alarm(60);
  // Until the last holder of the terminal's other side has closed it; the
  // bytes still buffered are read before the end is seen.
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once nobody holds the terminal
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(capture, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) Fail(argv[3]);
      done += put;
    }
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) Fail("waitpid");
  }
  if (::close(capture) != 0) Fail(argv[3]);
  if (timedOut) return 124;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
