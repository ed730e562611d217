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
// socket is opened and written in place, never replaced; a directory is
// refused. Messages name the path the caller gave, never a temporary.
#ifndef PORTRAIT_MODEL_FILE_H_
#define PORTRAIT_MODEL_FILE_H_

#include <cstddef>
#include <string>

namespace portrait {

/// The largest input ReadFile accepts, in bytes.
inline constexpr size_t kMaxInputBytes = size_t{16} << 20;

/// Reads the whole file at `path`, at most kMaxInputBytes, into `contents`.
[[nodiscard]] bool ReadFile(const std::string& path, std::string* contents, std::string* err);

/// Reads the whole file at `path`, at most `limit` bytes, into `contents`.
[[nodiscard]] bool ReadFile(const std::string& path, std::string* contents, std::string* err,
              size_t limit);

/// Writes `contents` to `path` as the header comment says: readers of a
/// regular file see the old text or the new one, never a mix.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string* err);

/// A file made to be renamed over another. While one exists, SIGINT and
/// SIGTERM remove it before they end the process; the handlers there before
/// come back when it goes. One may exist at a time in a process.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  /// Removes the file unless it was released, and puts the handlers back.
  ~TemporaryFile();

  /// Makes a new file named `pattern` with its trailing XXXXXX replaced, open
  /// for writing in `*fd`; a failure is told in `err` as about `shown`.
  [[nodiscard]] bool Create(const std::string& pattern, const std::string& shown, int* fd,
              std::string* err);

  /// The name the file was given.
  const char* path() const;

  /// The file was renamed away: there is nothing left to remove.
  void Release();

 private:
  bool live_ = false;
};

}  // namespace portrait

#endif  // PORTRAIT_MODEL_FILE_H_
