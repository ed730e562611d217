/*
 * Moves whole files between disk and strings, reporting failure as false plus a message that
 * starts with a path. Writing goes through a temporary file that takes the target's name only
 * after its contents, mode and sync have succeeded.
 */
#include "file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace portrait {

bool ReadFile(const std::string& path, std::string* contents,
              std::string* err) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *err = path + ": " + std::strerror(errno);
    return false;
  }
  contents->clear();
  char buf[1 << 16];
  size_t got;
  // A short count may mean end of file or an error; ferror tells them apart after the loop.
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
    contents->append(buf, got);
  const bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) {
    *err = path + ": read error";
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string* err) {
  // mkstemp replaces the X's in place, so `tmp` then holds the real name. Staying in the same
  // directory lets rename work within one file system.
  std::string tmp = path + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) {
    *err = tmp + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t wrote =
        write(fd, contents.data() + done, contents.size() - done);
    if (wrote < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    done += static_cast<size_t>(wrote);
  }
  const int saved = errno;
  // Keep the mode of the file replaced; a new one gets the usual mode.
  struct stat old;
  mode_t mode;
  if (stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  const bool ok =
      done == contents.size() && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!ok || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
    *err = path + ": " + std::strerror(ok && closed ? errno : saved);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace portrait
