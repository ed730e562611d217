// Enclosing a job: its program run by bubblewrap in PID, mount, network,
// user, IPC and UTS namespaces of its own, where it cannot see, signal or
// outlive the process that started it, sees the file system read-only but
// for one directory, reaches no network and, where asked, starts no
// process.
#ifndef PORTRAIT_CHECK_ENCLOSURE_H_
#define PORTRAIT_CHECK_ENCLOSURE_H_

#include <string>
#include <vector>

namespace portrait {

/// The command that runs `argv` enclosed by `bwrap` (a program name looked
/// up on PATH, or a path): the whole file system read-only, fresh /dev,
/// /proc, and empty /tmp and /run (their sockets out of reach), `dir`
/// alone writable and the working directory; no capability, no network,
/// and everything in it killed when bwrap or its parent ends. bwrap's
/// process 1 stays in the caller's process group and session (no
/// --new-session), so that a caller leading a session with no terminal, as
/// a Sandbox job's supervisor does, keeps the program off any terminal and
/// ends it all by ending its group. `filter_fd`, when not -1, is a descriptor
/// the enclosed program's seccomp filter is read from (see NoProcessFilter).
std::vector<std::string> EnclosedCommand(const std::string& bwrap,
                                         const std::string& dir, int filter_fd,
                                         const std::vector<std::string>& argv);

/// The read end of a pipe that holds `bpf`, close-on-exec, for a child to
/// hand bwrap as its filter_fd; -1 with errno set when there is none.
int FilterPipe(const std::string& bpf);

/// A seccomp filter, as the BPF program bwrap's --seccomp reads, under
/// which fork, vfork and clone fail with EAGAIN (clone3 with ENOSYS, so
/// that the C library falls back to clone) and a system call of another
/// architecture kills the process. Made once; false with a message when
/// libseccomp cannot make it.
[[nodiscard]] bool NoProcessFilter(std::string* bpf, std::string* err);

/// Why jobs cannot be enclosed by `bwrap` here, found by enclosing `true`
/// once a process for each `bwrap` (no bwrap, user namespaces refused by
/// the kernel, no seccomp); empty when they can.
std::string WhyNotEnclosed(const std::string& bwrap);

/// The wait status of an enclosed program from that of bwrap, which exits
/// with 128 + N when the program is killed by signal N: that exit told as
/// the signal.
int EnclosedStatus(int bwrap_status);

}  // namespace portrait

#endif  // PORTRAIT_CHECK_ENCLOSURE_H_
