// A directory held open by a descriptor: what it holds, measured, and the
// directory removed with all it holds wherever it has been moved.
#ifndef PORTRAIT_CHECK_DIRECTORY_H_
#define PORTRAIT_CHECK_DIRECTORY_H_

#include <cstddef>
#include <string>

namespace portrait {

/// What a directory holds: bytes of its regular files, and its entries,
/// the folders' own included.
struct Held {
  size_t bytes = 0;
  size_t entries = 0;
};

/// Adds what the directory open as `fd` holds, folders closed by their maker
/// included and links not followed, to `held`, stopping once past `bounds`.
void Measure(int fd, const Held& bounds, Held* held);

/// Removes all that the directory open as `fd` holds, folders closed by
/// their maker included, links not followed.
void Empty(int fd);

/// Removes the directory open as `fd`, made as `path`: emptied through the
/// descriptor, then removed where it now is (found through /proc); whatever
/// stands at `path` in its place goes too, a directory with all it holds.
void RemoveDirectory(int fd, const std::string& path);

}  // namespace portrait

#endif  // PORTRAIT_CHECK_DIRECTORY_H_
