#include "check/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace portrait {

namespace {

// The names a directory open as `fd` holds, "." and ".." left out.
std::vector<std::string> Names(int fd) {
  std::vector<std::string> names;
  const int again = dup(fd);
  DIR* dir = again < 0 ? nullptr : fdopendir(again);
  if (!dir) {
    if (again >= 0)
      close(again);
    return names;
  }
  rewinddir(dir);
  while (const dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 &&
        std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

// The folder `name` in the directory open as `fd`, opened without following
// a link; a folder its maker closed to itself is opened again first. -1
// when it is no folder or cannot be opened.
int OpenFolder(int fd, const std::string& name) {
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int sub = openat(fd, name.c_str(), flags);
  if (sub < 0 && errno == EACCES) {
    struct stat st;
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode) && fchmodat(fd, name.c_str(), 0700, 0) == 0)
      sub = openat(fd, name.c_str(), flags);
  }
  return sub;
}

// True when `a` and `b` are the same file.
bool Same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void Empty(int fd) {
  for (int pass = 0; pass < 10; ++pass) {
    const std::vector<std::string> names = Names(fd);
    if (names.empty())
      return;
    for (const std::string& name : names) {
      if (unlinkat(fd, name.c_str(), 0) == 0)
        continue;
      const int sub = OpenFolder(fd, name);
      if (sub < 0)
        continue;
      Empty(sub);
      close(sub);
      unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
  }
}

void RemoveDirectory(int fd, const std::string& path) {
  Empty(fd);
  struct stat held, there;
  char link[64], where[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t got = readlink(link, where, sizeof where - 1);
  if (fstat(fd, &held) == 0 && got > 0) {
    where[got] = '\0';
    if (stat(where, &there) == 0 && Same(held, there))
      rmdir(where);
  }
  if (lstat(path.c_str(), &there) != 0)
    return;
  if (!S_ISDIR(there.st_mode)) {
    unlink(path.c_str());
    return;
  }
  // A directory of a job's making where this one was.
  const int other = OpenFolder(AT_FDCWD, path);
  if (other >= 0) {
    Empty(other);
    close(other);
  }
  rmdir(path.c_str());
}

void Measure(int fd, const Held& bounds, Held* held) {
  for (const std::string& name : Names(fd)) {
    if (held->entries > bounds.entries || held->bytes > bounds.bytes)
      break;
    ++held->entries;
    struct stat st;
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = OpenFolder(fd, name);
      if (sub >= 0) {
        Measure(sub, bounds, held);
        close(sub);
      }
    } else if (S_ISREG(st.st_mode)) {
      held->bytes += static_cast<size_t>(st.st_size);
    }
  }
}

}  // namespace portrait
