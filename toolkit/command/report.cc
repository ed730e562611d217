// How the verbs speak and write.
#include "command/report.h"

#include <cstdio>

#include "model/file.h"

namespace portrait {

void Complain(const std::string& message) {
  std::fprintf(stderr, "portrait_forge: %s\n", message.c_str());
}

void ComplainAt(const std::string& file, std::string_view text,
                const Diagnostic& diagnostic) {
  std::fprintf(stderr, "%s\n", Format(file, text, diagnostic).c_str());
}

bool WriteOut(std::string_view text) {
  const bool wrote =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && wrote)
    return true;
  Complain("cannot write to standard output");
  return false;
}

bool ReadInput(const std::string& path, std::string* text) {
  std::string err;
  if (ReadFile(path, text, &err))
    return true;
  Complain(err);
  return false;
}

}  // namespace portrait
