/*
 * Forks a child that runs the quilltop binary, another binary or a function of the test's, with
 * its three standard streams on pipes, while the parent feeds and drains those pipes in one poll
 * loop and then reaps the child. A run is over for the loop once both outputs reach end of file
 * and the input is closed. Runs that change user get their binary and their identity from the
 * helpers around it.
 */
#include "support/program_run.h"
#include "support/nobody.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace quilltop::testing {

std::string QuilltopBinary() { return QUILLTOP_BINARY; }

std::string ReachableQuilltopBinary() {
  // Declared before the copy, so that the directory exists when the copy is made and is removed at
  // process exit.
  static TempDir dir;
  static const std::string copy = [] {
    // TempDir leaves the directory to its owner alone, so other users need this to reach the copy.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    std::string path = dir / "quilltop";
    std::filesystem::copy_file(QuilltopBinary(), path);
    std::filesystem::permissions(path, std::filesystem::perms(0755));
    return path;
  }();
  return copy;
}

ProgramResult RunQuilltop(const std::string& dir, const ProgramOptions& options) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    setsid();  // no controlling terminal
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must not keep in[1]: while it held a write end itself, its standard input would
    // never end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // The directory comes first, so that inputFile and the steps after it work relative to it.
    // Exit status 120 means no directory, 121 no input file, 127 a failed exec.
    if (chdir(dir.c_str()) != 0) _exit(120);
    if (!options.inputFile.empty()) {
      const int fd = open(options.inputFile.c_str(), O_RDONLY);
      if (fd < 0 || dup2(fd, 0) < 0) _exit(121);
      if (fd != 0) close(fd);
    }
    if (options.inChild) options.inChild();
    if (options.entry) _exit(options.entry());
    std::string binary = options.binary.empty() ? QuilltopBinary() : options.binary;
    std::vector<char*> argv{binary.data()};
    std::vector<std::string> args = options.args;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // With these write ends still open here, the reads below would never see end of file.
  close(err[1]);
  // Feed the input and drain both outputs together, so no pipe fills up.
  std::size_t fed = 0;
  int inFd = in[1];
  if (options.input.empty()) {
    close(inFd);
    inFd = -1;
  } else {
    // A blocking write of a large input could stall here while the child waits for its own output
    // to be drained.
    fcntl(inFd, F_SETFL, O_NONBLOCK);
  }
  ProgramResult result;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen || inFd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (outOpen) fds[n++] = {out[0], POLLIN, 0};
    if (errOpen) fds[n++] = {err[0], POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    if (poll(fds, static_cast<nfds_t>(n), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inFd) {
        ssize_t w = write(inFd, options.input.data() + fed, options.input.size() - fed);
        if (w > 0) fed += static_cast<std::size_t>(w);
        if (w < 0 || fed == options.input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buf[65536];
      ssize_t r = read(fds[i].fd, buf, sizeof buf);
      bool isOut = fds[i].fd == out[0];
      if (r <= 0) {
        (isOut ? outOpen : errOpen) = false;
      } else {
        (isOut ? result.out : result.err).append(buf, static_cast<std::size_t>(r));
      }
    }
  }
  close(out[0]);
  close(err[0]);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  // An ended run sets just one of the two: after a signal, status stays -1.
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  return result;
}

Nobody::Nobody() {
  if (const passwd* pw = getpwnam("nobody")) {
    uid = pw->pw_uid;
    gid = pw->pw_gid;
  }
}

// The user goes last, since giving up root first would take away the right to change the groups.
bool Nobody::Become() const { return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0; }

}  // namespace quilltop::testing
