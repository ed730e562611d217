// What every verb shares: its exit codes, how it speaks on standard error,
// and how it writes to standard output and reads its inputs.
#ifndef PORTRAIT_COMMAND_REPORT_H_
#define PORTRAIT_COMMAND_REPORT_H_

#include <string>
#include <string_view>
#include <vector>

#include "model/failure.h"
#include "model/location.h"

namespace portrait {

/// Exit codes, one meaning each across the verbs: what was asked cannot be
/// made or does not hold, of inputs that were read; or an input cannot be
/// read, an option is refused, or an output cannot be written.
constexpr int kExitRule = 1;
constexpr int kExitInput = 2;

/// The exit status of a command that fails with a failure of `kind`: the
/// one place a kind becomes a status. The toolkit's own error exits as
/// input that cannot be handled.
int ExitStatus(FailureKind kind);

/// What the exit codes mean, as --help and the manual page say it.
extern const char kExitStatusHelp[];

/// The path that names standard output, for the verbs that write files.
inline constexpr std::string_view kStandardOutput = "-";

/// Says `failure` once on standard error and returns the exit status of
/// its kind: how the command ends when something fails. A failure placed in
/// a file (Placed) is said as FILE:ROW:COL: what, as compilers say it; any
/// other under the tool's name.
[[nodiscard]] int Fail(const Failure& failure);

/// Writes `text` to standard output in full; `failure` says why when it
/// cannot.
[[nodiscard]] bool WriteOut(std::string_view text, Failure* failure);

/// A file the command reads or writes, under the option that names it.
struct NamedFile {
  std::string option;  ///< e.g. "-o", "--c"; empty for an argument
  std::string path;    ///< `-`: standard input or output; empty: built in
};

/// Whether every output is a file of its own: a regular file or none yet
/// (not a pipe, FIFO, device or socket, which only standard output may
/// be), and not one of the inputs or another output, by device and inode
/// with links, /dev/stdin and /proc/self/fd/N followed. `-` is standard
/// input among the inputs and standard output among the outputs, compared
/// as the files they are; a terminal or another device, a socket and a
/// built-in input are not compared. When not, `failure` says which.
[[nodiscard]] bool OutputsApart(const std::vector<NamedFile>& outputs,
                                const std::vector<NamedFile>& inputs,
                                Failure* failure);

/// Reads `path` into `text`; `failure` says why when it cannot.
[[nodiscard]] bool ReadInput(const std::string& path, std::string* text,
                             Failure* failure);

}  // namespace portrait

#endif  // PORTRAIT_COMMAND_REPORT_H_
