// Reading whole files, and writing them so that no half-written file is
// ever left in place.
//
// Inputs are read up to kMaxInputBytes (16 MiB): a larger input, or an
// endless one such as /dev/zero, is refused once one byte past the limit has
// been read.
//
// Output goes where a shell's `>` would put it, without the half-written
// moment: a regular file, or the file at the end of a chain of symbolic
// links (made if the chain dangles), is replaced by renaming a finished
// temporary file over it, so the links stay links; a device, a FIFO or a
// socket is opened and written in place, never replaced (a FIFO that no
// process reads is refused, not waited on); a directory is refused. Messages
// name the path the caller gave, never a temporary. Several outputs can be
// written all or none (OutputSet): each is made ready in full before any takes
// its place.
#ifndef PORTRAIT_MODEL_FILE_H_
#define PORTRAIT_MODEL_FILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace portrait {

/// The largest input ReadFile accepts, in bytes.
inline constexpr size_t kMaxInputBytes = size_t{16} << 20;

/// The path that names standard input among the inputs: `-`. ReadFile and
/// ReadRegularFile read it as it comes (a pipe or a file), named "standard
/// input" in messages.
inline constexpr const char* kStandardInput = "-";

/// Reads the whole file at `path`, at most kMaxInputBytes, into `contents`.
[[nodiscard]] bool ReadFile(const std::string& path, std::string* contents,
                            std::string* err);

/// Reads the whole file at `path`, at most `limit` bytes, into `contents`.
[[nodiscard]] bool ReadFile(const std::string& path, std::string* contents,
                            std::string* err, size_t limit);

/// ReadFile, for inputs that must be regular files (images, masks): a FIFO,
/// a device or a socket is refused before anything is read from it, so
/// that a FIFO with no writer cannot keep the reader waiting.
[[nodiscard]] bool ReadRegularFile(const std::string& path,
                                   std::string* contents, std::string* err,
                                   size_t limit);

/// A file by its path, or by a descriptor already open, such as standard
/// input or output.
struct FileAt {
  std::string path;  ///< the path, when `fd` is -1
  int fd = -1;       ///< the descriptor, or -1
};

/// Whether `a` and `b` are one file: the same device and inode when both
/// are there (a path's links followed, /dev/stdin and /proc/self/fd/N to
/// the file open there), else, for two paths, the same path once made
/// absolute with its symbolic links followed as far as they lead.
bool SameFile(const FileAt& a, const FileAt& b);

/// SameFile of two paths.
bool SameFile(const std::string& a, const std::string& b);

/// The type of the file at `at`, links followed, as stat's S_IFMT bits
/// give it (S_IFREG, S_IFIFO, S_IFCHR, ...); 0 when none is there.
unsigned FileType(const FileAt& at);

/// Writes `contents` to `path` as the header comment says: readers of a
/// regular file see the old text or the new one, never a mix.
[[nodiscard]] bool WriteFileAtomically(const std::string& path,
                                       const std::string& contents,
                                       std::string* err);

/// Outputs written all or none, each as WriteFileAtomically writes it.
/// Prepare makes one ready: a regular file's new text written in full to a
/// temporary file beside it, a device, FIFO or socket opened. Commit then
/// puts them all in place. Until Commit, nothing that was there is touched;
/// the set's temporary files go with it.
class OutputSet {
 public:
  OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;
  /// Removes the temporary files not yet in place, closes what was opened.
  ~OutputSet();

  /// Makes `contents` ready to go to `path`; says why not in `err`.
  [[nodiscard]] bool Prepare(const std::string& path,
                             const std::string& contents, std::string* err);

  /// Puts every prepared output in place: the regular files renamed over
  /// theirs first, then the devices written. Says in `err` which failed.
  [[nodiscard]] bool Commit(std::string* err);

 private:
  struct Ready;
  std::vector<std::unique_ptr<Ready>> ready_;
};

/// The most temporary files that may exist at once in a process.
inline constexpr size_t kMaxTemporaryFiles = 8;

/// A file made to be renamed over another. While one exists, the ending
/// signals (SIGHUP, SIGINT, SIGPIPE, SIGTERM: model/signals.h) remove it
/// before they end the process; the handlers there before come back when
/// the last goes. Up to kMaxTemporaryFiles may exist at a time in a
/// process.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  /// Removes the file unless it was released, and puts the handlers back.
  ~TemporaryFile();

  /// Makes a new file named `pattern` with its trailing XXXXXX replaced, open
  /// for writing in `*fd`; a failure is told in `err` as about `shown`.
  [[nodiscard]] bool Create(const std::string& pattern,
                            const std::string& shown, int* fd,
                            std::string* err);

  /// The name the file was given.
  const char* path() const;

  /// The file was renamed away: there is nothing left to remove.
  void Release();

 private:
  int slot_ = -1;  // its place among the files a signal removes
};

}  // namespace portrait

#endif  // PORTRAIT_MODEL_FILE_H_
