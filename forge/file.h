// Reading whole files, and writing them so that no half-written file is
// ever left in place.
#ifndef PORTRAIT_FORGE_FILE_H_
#define PORTRAIT_FORGE_FILE_H_

#include <string>

namespace portrait {

/// Reads the whole file at `path` into `contents`.
bool ReadFile(const std::string& path, std::string* contents, std::string* err);

/// Writes `contents` to a temporary file beside `path`, then renames it into
/// place: readers see the old file or the new one, never a part.
bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string* err);

}  // namespace portrait

#endif  // PORTRAIT_FORGE_FILE_H_
