// The processes a test started, found by where they run.
#ifndef PORTRAIT_TESTDATA_PROCESSES_H_
#define PORTRAIT_TESTDATA_PROCESSES_H_

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace portrait {

/// The processes whose working directory lies under `dir`, from /proc.
inline std::vector<pid_t> ProcessesIn(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const fs::path cwd = fs::read_symlink(entry.path() / "cwd", ec);
    if (!ec && cwd.string().starts_with(dir))
      found.push_back(std::stoi(name));
  }
  return found;
}

}  // namespace portrait

#endif  // PORTRAIT_TESTDATA_PROCESSES_H_
