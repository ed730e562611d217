/*
 * Runs a program as a child process and returns its exit status, output and peak memory, with
 * small helpers for whole files and fresh directories. RunProgram forks, points the child's
 * standard streams at pipes or a sink, drains the pipes in the parent and only then waits for the
 * child.
 */
#include "run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace portrait_tests {

namespace {

// Reads both pipes to their ends, whichever fills first.
void Drain(int out_fd, int err_fd, std::string* out, std::string* err) {
  char buf[4096];
  bool out_open = out_fd >= 0, err_open = true;
  while (out_open || err_open) {
    fd_set set;
    FD_ZERO(&set);
    if (out_open)
      FD_SET(out_fd, &set);
    if (err_open)
      FD_SET(err_fd, &set);
    // Waiting on both pipes at once keeps the child from blocking on a full one while the parent
    // reads the other.
    if (select(std::max(out_fd, err_fd) + 1, &set, nullptr, nullptr, nullptr) <
        0)
      return;
    const int fds[2] = {out_fd, err_fd};
    bool* open[2] = {&out_open, &err_open};
    std::string* texts[2] = {out, err};
    for (int k = 0; k < 2; ++k) {
      if (!*open[k] || !FD_ISSET(fds[k], &set))
        continue;
      const ssize_t got = read(fds[k], buf, sizeof buf);
      if (got <= 0)
        *open[k] = false;
      else
        texts[k]->append(buf, static_cast<size_t>(got));
    }
  }
}

}  // namespace

Ran RunProgram(const std::vector<std::string>& argv, Stdout mode) {
  int out_pipe[2] = {-1, -1}, err_pipe[2];
  if (mode == Stdout::kCapture && pipe(out_pipe) != 0)
    return {};
  if (pipe(err_pipe) != 0)
    return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (mode == Stdout::kCapture) {
      dup2(out_pipe[1], 1);
    } else if (mode == Stdout::kDevFull || mode == Stdout::kDiscard) {
      const int sink =
          open(mode == Stdout::kDevFull ? "/dev/full" : "/dev/null", O_WRONLY);
      dup2(sink, 1);
    } else {
      close(1);
    }
    dup2(err_pipe[1], 2);
    // Descriptors up to 2 are the child's standard streams and stay open; the -1 of an unused pipe
    // is passed over too.
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      if (fd > 2)
        close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv[0] must be a path.
    execv(args[0], args.data());
    // Reached only when execv fails; _exit skips the parent's exit handlers and buffered output,
    // which the fork copied.
    _exit(127);
  }
  Ran ran;
  if (out_pipe[1] >= 0)
    close(out_pipe[1]);
  // While the parent holds a write end, the pipe never reaches its end and Drain would not return.
  close(err_pipe[1]);
  Drain(out_pipe[0], err_pipe[0], &ran.out, &ran.err);
  if (out_pipe[0] >= 0)
    close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  ran.peak_kib = usage.ru_maxrss;
  // A child killed by signal 11 gives 139.
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ran;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

void Spit(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::filesystem::path FreshDir(const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace portrait_tests
